#pragma once

// The tree of the snippets tab: one item per row of the snippets table below
// a hidden root, each carrying its row's id and type, with a picture per
// type, made from the rows SNDataProvider lists (ListSnippets, ListSnippet).
// Its rows take the user's look as the history tree's do. A snippet dragged
// out of it offers its clipboard formats to any program; an item dragged
// inside it is moved, or copied with Ctrl, to the place under the pointer.

#include "Core/SNDataProvider.h"
#include "GUI/FixedRowTreeCtrl.h"

#include <wx/dnd.h>

#include <vector>

class SnippetsTab;

class SNTreeCtrl : public FixedRowTreeCtrl
{
public:
    // The row an item stands for; the hidden root has id 0 and type 0 (a
    // folder).
    class MyItemData : public wxTreeItemData
    {
    public:
        MyItemData(int id, int type) : id(id), type(type) {}
        int id;
        int type;
    };

    // The private format of items dragged inside the tree. Its payload is the
    // snippet id (4 bytes, native order): the same snippet found again in
    // this tree, never a handle that only one process could read.
    static const char* const itemFormatName;

    SNTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize,
               long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                            wxTR_FULL_ROW_HIGHLIGHT);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    // Forgets the focused item before the items go.
    void DeleteAllItems() override;
    // Empties the tree and fills it from the open `provider`, below a new
    // hidden root, as its ListSnippets lists the items for `filter`, then
    // selects the first item. The tab ignores the selection changes
    // meanwhile.
    bool Fill(SNDataProvider& provider, const wxString& filter);
    // Adds the item of row `id` under `parent`, after `previous` when that is
    // valid, else last; a folder comes with its whole subtree. Invalid when
    // there is no such row or on a failure.
    wxTreeItemId InsertSnippet(SNDataProvider& provider, int id, wxTreeItemId parent,
                               wxTreeItemId previous);
    // The ids of the children of `parent`, top to bottom.
    std::vector<int> ChildIds(const wxTreeItemId& parent) const;
    // The item's data; null for an invalid item or one without data.
    MyItemData* GetMyItemData(const wxTreeItemId& item) const;
    // The first item with that snippet id, depth first below `below` (the
    // root when invalid; id 0 is the root itself); invalid when none.
    wxTreeItemId FindItemById(int id, wxTreeItemId below = wxTreeItemId()) const;
    // The first text or clip snippet, depth first below `below` (the root
    // when invalid); invalid when none.
    wxTreeItemId FindFirstSnippet(wxTreeItemId below = wxTreeItemId()) const;
    // Moves (or copies) `item` with its subtree into the folder `parent`,
    // right after `after` (last when invalid), in the database and in the
    // tree; both folders are numbered anew. The item at its new place;
    // invalid when nothing changed.
    wxTreeItemId MoveOrCopySnippet(wxTreeItemId item, wxTreeItemId parent, wxTreeItemId after,
                                   bool move);
    // The snippets database of the tab around the tree; null without one.
    SNDataProvider* GetProvider() const;

private:
    // Pictures by snippet type: folder, (unused), text, (unused), clip.
    void CreateImageList();
    // Items for the rows below `parent`, those of level 0 after `previous`
    // when that is valid (else last); the first of level 0.
    wxTreeItemId AddRows(const std::vector<SnippetRow>& rows, const wxTreeItemId& parent,
                         const wxTreeItemId& previous);
    wxTreeItemId FindBelow(int id, const wxTreeItemId& parent) const;
    wxTreeItemId FindSnippetBelow(const wxTreeItemId& parent) const;
    SnippetsTab* GetTab() const;
    void OnBeginDrag(wxTreeEvent& event);

    wxDECLARE_ABSTRACT_CLASS(SNTreeCtrl);
    wxDECLARE_EVENT_TABLE();
};

// The drop target of the snippets tree: it takes only items of the same
// tree's running drag, in the private format, and puts them where the
// pointer is: right after the item under it, at the end of an open folder,
// or (Shift held) inside the folder under it.
class KestrilogSNTreeDropTarget : public wxDropTarget
{
public:
    explicit KestrilogSNTreeDropTarget(SNTreeCtrl* tree);

    // Where a drop at (x, y) of the tree's client area would go; with
    // `expandOnButton` a folder whose button is under the pointer opens.
    void UpdateDropPosition(wxCoord x, wxCoord y, bool expandOnButton);
    // Whether `dragged` may go to the place last computed.
    bool IsDropAllowed(wxTreeItemId dragged);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult suggested) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;

    SNTreeCtrl* pTree;
    // The item after which a drop inserts; invalid: at the end of dropParent.
    wxTreeItemId dropItem;
    // The folder that receives the drop.
    wxTreeItemId dropParent;
    // The item this tree is dragging now; invalid when no drag of it runs.
    wxTreeItemId draggedItem;

private:
    // The item that shows where a drop goes.
    wxTreeItemId MarkedItem() const;
    void Unmark();
    wxCustomDataObject* pItemData;
};
