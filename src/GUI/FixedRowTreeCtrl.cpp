#include "GUI/FixedRowTreeCtrl.h"

#include "Platform/WindowSizes.h"

#include <algorithm>

wxIMPLEMENT_CLASS(FixedRowTreeCtrl, wxTreeCtrl);

// The toolkit's own keys select without scrolling in a tree of several
// selected rows, and Page Up and Page Down only scroll the view, leaving
// the selection behind: the tree moves over its rows itself.
wxBEGIN_EVENT_TABLE(FixedRowTreeCtrl, wxTreeCtrl)
    EVT_CHAR(FixedRowTreeCtrl::OnChar)
wxEND_EVENT_TABLE()

FixedRowTreeCtrl::FixedRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size, long style, const wxValidator& validator,
                                   const wxString& name)
{
    Create(parent, id, pos, size, style, validator, name);
}

bool FixedRowTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                              const wxSize& size, long style, const wxValidator& validator,
                              const wxString& name)
{
    if (!wxTreeCtrl::Create(parent, id, pos, size, style, validator, name))
        return false;
    wxSize minimum = GetMinSize();
    minimum.IncTo(platform::ScrollingMinimumSize(*this));
    SetMinSize(minimum);
    return true;
}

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

bool FixedRowTreeCtrl::HasViewToMeasure() const
{
    return IsShownOnScreen() && !IsFrozen() && GetClientSize().y > 0;
}

void FixedRowTreeCtrl::LayOut()
{
    // Measuring a row whose text is taller than the rows makes the toolkit's
    // rows higher part way through, with the rows before it placed at the
    // old height: they are placed again at the new one.
    for (int pass = 0; pass < 2 && m_dirty; ++pass) {
        const int height = m_lineHeight;
        DoDirtyProcessing();
        if (m_lineHeight != height)
            m_dirty = true;
    }
}

void FixedRowTreeCtrl::ScrollTo(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return;
    // A hidden or frozen tree is not laid out, and one shown a moment ago
    // may not have its size yet: a view measured now would be the wrong one.
    if (!HasViewToMeasure()) {
        showFocusedRow = true;
        return;
    }
    showFocusedRow = false;
    LayOut();
    int unit = 0;
    GetScrollPixelsPerUnit(nullptr, &unit);
    wxRect row;
    if (unit <= 0 || !GetBoundingRect(item, row))
        return;
    int topUnits = 0;
    GetViewStart(nullptr, &topUnits);
    const int top = topUnits * unit;
    const int viewHeight = GetClientSize().y;
    // The view moves in whole units: rounded so that the whole row shows.
    if (row.y < 0 || row.height > viewHeight)
        Scroll(-1, (top + row.y) / unit);
    else if (row.GetBottom() >= viewHeight)
        Scroll(-1, (top + row.GetBottom() + 1 - viewHeight + unit - 1) / unit);
    shown.rowHeight = m_lineHeight;
    shown.height = viewHeight;
    GetViewStart(nullptr, &shown.top);
}

void FixedRowTreeCtrl::OnInternalIdle()
{
    LayOut();
    wxTreeCtrl::OnInternalIdle();
    if (!showFocusedRow && shown.rowHeight != 0 && HasViewToMeasure()) {
        int top = 0;
        GetViewStart(nullptr, &top);
        if (top != shown.top)
            shown.rowHeight = 0; // scrolled since: the view is the user's
        else
            showFocusedRow = m_lineHeight != shown.rowHeight || GetClientSize().y != shown.height;
    }
    if (showFocusedRow && HasViewToMeasure()) {
        const wxTreeItemId focused = GetFocusedItem();
        showFocusedRow = false;
        if (focused.IsOk())
            ScrollTo(focused);
    }
}

wxTreeItemId FixedRowTreeCtrl::KeyboardRow() const
{
    return wxTreeItemId(m_key_current ? m_key_current : m_current);
}

wxTreeItemId FixedRowTreeCtrl::FirstRow() const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk() || !HasFlag(wxTR_HIDE_ROOT))
        return root;
    wxTreeItemIdValue cookie;
    return GetFirstChild(root, cookie);
}

wxTreeItemId FixedRowTreeCtrl::LastRow() const
{
    const wxTreeItemId root = GetRootItem();
    wxTreeItemId last = root;
    while (last.IsOk() && IsExpanded(last)) {
        const wxTreeItemId child = GetLastChild(last);
        if (!child.IsOk())
            break;
        last = child;
    }
    return last == root && HasFlag(wxTR_HIDE_ROOT) ? wxTreeItemId() : last;
}

wxTreeItemId FixedRowTreeCtrl::RowAbove(const wxTreeItemId& item) const
{
    wxTreeItemId above = GetPrevSibling(item);
    if (!above.IsOk()) {
        const wxTreeItemId parent = GetItemParent(item);
        return parent == GetRootItem() && HasFlag(wxTR_HIDE_ROOT) ? wxTreeItemId() : parent;
    }
    while (IsExpanded(above)) {
        const wxTreeItemId child = GetLastChild(above);
        if (!child.IsOk())
            break;
        above = child;
    }
    return above;
}

wxTreeItemId FixedRowTreeCtrl::RowBelow(const wxTreeItemId& item) const
{
    if (IsExpanded(item)) {
        wxTreeItemIdValue cookie;
        const wxTreeItemId child = GetFirstChild(item, cookie);
        if (child.IsOk())
            return child;
    }
    for (wxTreeItemId at = item; at.IsOk() && at != GetRootItem(); at = GetItemParent(at)) {
        const wxTreeItemId next = GetNextSibling(at);
        if (next.IsOk())
            return next;
    }
    return wxTreeItemId();
}

wxTreeItemId FixedRowTreeCtrl::PageFrom(const wxTreeItemId& item, bool down)
{
    LayOut();
    const int height = std::max(1, m_lineHeight);
    const int viewHeight = GetClientSize().y;
    // A page is the whole rows in view less the one that stays in view.
    int steps = std::max(1, viewHeight / height - 1);
    wxRect row;
    if (GetBoundingRect(item, row) && row.y >= 0 && row.GetBottom() < viewHeight) {
        // Within the view, the first press goes to its edge, as in a
        // native list.
        const int toEdge = down ? (viewHeight - row.GetBottom() - 1) / height : row.y / height;
        if (toEdge > 0)
            steps = toEdge;
    }
    wxTreeItemId target = item;
    for (int step = 0; step < steps; ++step) {
        const wxTreeItemId next = down ? RowBelow(target) : RowAbove(target);
        if (!next.IsOk())
            break;
        target = next;
    }
    return target;
}

void FixedRowTreeCtrl::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxTreeItemId from = KeyboardRow();
    if (!from.IsOk()) {
        event.Skip();
        return;
    }
    // Shift ranges are taken from where the rows stand.
    LayOut();
    wxTreeItemId to;
    switch (key) {
    case WXK_UP:
        to = RowAbove(from);
        break;
    case WXK_DOWN:
        to = RowBelow(from);
        break;
    case WXK_HOME:
        to = FirstRow();
        break;
    case WXK_END:
        to = LastRow();
        break;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        to = PageFrom(from, key == WXK_PAGEDOWN);
        break;
    default:
        event.Skip();
        return;
    }
    if (to.IsOk() && to != from) {
        // Selected as the toolkit selects on its own keys: Shift extends a
        // range from the focused row, Ctrl toggles the row it reaches.
        const bool multiple = HasFlag(wxTR_MULTIPLE);
        const bool extend = multiple && event.ShiftDown();
        DoSelectItem(to, !extend && !(multiple && event.CmdDown()), extend);
        // Unless a handler refused the change.
        if (extend || GetFocusedItem() == to)
            m_key_current = static_cast<wxGenericTreeItem*>(to.GetID());
    }
    ScrollTo(KeyboardRow());
}
