#pragma once

// The tree of the snippets tab: one item per row of the snippets table below
// a hidden root, each carrying its row's id and type, with a picture per
// type. Its items are made by SNDataProvider (FillTree, InsertItemInTree).
// Its rows take the user's look as the history tree's do.

#include "Core/FixedRowTreeCtrl.h"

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

    SNTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize,
               long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                            wxTR_FULL_ROW_HIGHLIGHT);

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                long style);
    // Forgets the focused item before the items go.
    void DeleteAllItems() override;
    // The item's data; null for an invalid item or one without data.
    MyItemData* GetMyItemData(const wxTreeItemId& item) const;
    // The first item with that snippet id, depth first below `below` (the
    // root when invalid; id 0 is the root itself); invalid when none.
    wxTreeItemId FindItemById(int id, wxTreeItemId below = wxTreeItemId()) const;

private:
    // Pictures by snippet type: folder, (unused), text, (unused), clip.
    void CreateImageList();
    wxTreeItemId FindBelow(int id, const wxTreeItemId& parent) const;

    wxDECLARE_ABSTRACT_CLASS(SNTreeCtrl);
};
