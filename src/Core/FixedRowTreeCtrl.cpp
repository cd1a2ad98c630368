#include "Core/FixedRowTreeCtrl.h"

wxIMPLEMENT_CLASS(FixedRowTreeCtrl, wxTreeCtrl);

FixedRowTreeCtrl::FixedRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
    : wxTreeCtrl(parent, id, pos, size, style, validator, name)
{}

int FixedRowTreeCtrl::GetItemHeight() const
{
    return m_lineHeight;
}

void FixedRowTreeCtrl::SetItemHeight(int height)
{
    fixedItemHeight = height > 0 ? height : 0;
    if (fixedItemHeight == 0) {
        // Let the toolkit compute the height from the font and pictures again.
        CalculateLineHeight();
        m_dirty = true;
        Refresh();
        return;
    }
    ApplyItemHeight();
}

void FixedRowTreeCtrl::ApplyItemHeight()
{
    if (fixedItemHeight <= 0 || m_lineHeight == fixedItemHeight)
        return;
    m_lineHeight = fixedItemHeight;
    m_dirty = true;
    Refresh();
}

bool FixedRowTreeCtrl::SetFont(const wxFont& font)
{
    // The toolkit recomputes the row height from the new font.
    const bool changed = wxTreeCtrl::SetFont(font);
    ApplyItemHeight();
    return changed;
}

void FixedRowTreeCtrl::OnImagesChanged()
{
    wxTreeCtrl::OnImagesChanged();
    ApplyItemHeight();
}
