#pragma once

// A tree whose row height can be set. This toolkit's tree is the generic one,
// which draws its rows itself and computes their height from its font and
// pictures, with no setter of its own; a height set here stays in force
// across later font and picture changes. The history and snippets trees
// derive from it so that both can take the user's look (ApplyTreeLook).

#include <wx/treectrl.h>

class FixedRowTreeCtrl : public wxTreeCtrl
{
public:
    FixedRowTreeCtrl() = default;
    FixedRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxTreeCtrlNameStr);

    // The height of one row in pixels.
    int GetItemHeight() const;
    // 0 gives the computed height back.
    void SetItemHeight(int height);
    bool SetFont(const wxFont& font) override;

protected:
    void OnImagesChanged() override;

private:
    void ApplyItemHeight();

    int fixedItemHeight = 0; // 0: the toolkit's own height

    wxDECLARE_CLASS(FixedRowTreeCtrl);
};
