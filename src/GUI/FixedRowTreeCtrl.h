#pragma once

// A tree whose row height can be set, and which keeps the row the keyboard
// is on in view. This toolkit's tree is the generic one, which draws its
// rows itself and computes their height from its font and pictures, with no
// setter of its own; a height set here stays in force across later font and
// picture changes. The history and snippets trees derive from it so that
// both take the user's look (ApplyTreeLook) and follow the keyboard alike.

#include <wx/treectrl.h>

class FixedRowTreeCtrl : public wxTreeCtrl
{
public:
    FixedRowTreeCtrl() = default;
    FixedRowTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxTreeCtrlNameStr);
    // The tree is never laid out lower than its scroll bars need while it
    // shows: a tab is laid out at its own size until the notebook gives it
    // its place, and the toolkit lays the window out at that size once
    // before; rows counted by then (an empty tree's own size is a few pixels)
    // show a scroll bar, which that layout would squeeze below its length. A
    // hidden tree (a locked file) takes no room: a sizer counts only what
    // shows.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxTreeCtrlNameStr);

    // The height of one row in pixels.
    int GetItemHeight() const;
    // 0 gives the computed height back.
    void SetItemHeight(int height);
    bool SetFont(const wxFont& font) override;

    // Scrolls as little as needed for the whole row of `item` to be in view
    // (EnsureVisible ends here too). A tree with no view to measure yet (not
    // on screen, not yet given its size, or frozen) brings its focused row
    // into view as soon as it has one.
    void ScrollTo(const wxTreeItemId& item) override;
    void OnInternalIdle() override;

protected:
    void OnImagesChanged() override;

private:
    void ApplyItemHeight();

    bool HasViewToMeasure() const;
    // Places the rows where they are drawn, if anything changed since.
    void LayOut();
    // The row the keyboard moves from: the moving end of a range being
    // selected with Shift, else the focused row.
    wxTreeItemId KeyboardRow() const;
    // Rows as they are shown, top down: the children of expanded items only.
    wxTreeItemId FirstRow() const;
    wxTreeItemId LastRow() const;
    wxTreeItemId RowAbove(const wxTreeItemId& item) const;
    wxTreeItemId RowBelow(const wxTreeItemId& item) const;
    // Where Page Down (Up) goes from `item`: the last (first) whole row in
    // view, or a page further when it is there already.
    wxTreeItemId PageFrom(const wxTreeItemId& item, bool down);
    void OnChar(wxKeyEvent& event);

    int fixedItemHeight = 0; // 0: the toolkit's own height
    // The focused row is to come into view once the tree has a view.
    bool showFocusedRow = false;
    // The view when a row was last brought into view. The rows may grow
    // taller afterwards (a text measured only when drawn, a new font) and
    // the view smaller (the window laid out anew), which moves that row out
    // of it: unless the view was scrolled since, the focused row is brought
    // into view again. A row height of 0: none to keep.
    struct ShownView
    {
        int rowHeight = 0;
        int height = 0;
        int top = 0;
    } shown;

    wxDECLARE_CLASS(FixedRowTreeCtrl);
    wxDECLARE_EVENT_TABLE();
};
