#include "GUI/SNTreeCtrl.h"

#include "Core/ClipDragData.h"
#include "Core/SNDataProvider.h"
#include "GUI/SnippetsTab.h"
#include "Utility/Helpers.h"

#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

namespace {

constexpr int imageSize = 16;

// The image index of an item is its snippet type.
constexpr const char* imageNames[] = {"file", "unknown", "text", "unknown", "clip"};

// The picture of a type; types without one of their own show as unknown.
int ImageOf(int type)
{
    return type == SNDataBase::SNT_FOLDER || type == SNDataBase::SNT_TEXT ||
                   type == SNDataBase::SNT_CLIP
               ? type
               : 1;
}

// The tab ignores the tree's selection changes while it is rebuilt.
class IgnoreTreeEvents
{
public:
    explicit IgnoreTreeEvents(SnippetsTab* tab) : tab(tab)
    {
        if (tab)
            tab->SetIgnoreTreeEvents(true);
    }
    ~IgnoreTreeEvents()
    {
        if (tab)
            tab->SetIgnoreTreeEvents(false);
    }
    IgnoreTreeEvents(const IgnoreTreeEvents&) = delete;
    IgnoreTreeEvents& operator=(const IgnoreTreeEvents&) = delete;

private:
    SnippetsTab* tab;
};

} // namespace

// The file-list format, whose drags are copy-only: a program that receives
// such a list may copy what it names, never move it.
constexpr int fileListFormat = 15;

const char* const SNTreeCtrl::itemFormatName = "KestrilogSNTreeItemFormat";

wxIMPLEMENT_ABSTRACT_CLASS(SNTreeCtrl, FixedRowTreeCtrl);

wxBEGIN_EVENT_TABLE(SNTreeCtrl, FixedRowTreeCtrl)
    EVT_TREE_BEGIN_DRAG(wxID_ANY, SNTreeCtrl::OnBeginDrag)
wxEND_EVENT_TABLE()

SNTreeCtrl::SNTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style)
{
    Create(parent, id, pos, size, style);
}

bool SNTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                        long style)
{
    if (!FixedRowTreeCtrl::Create(parent, id, pos, size, style, wxDefaultValidator, "treeCtrl"))
        return false;
    SetDropTarget(new KestrilogSNTreeDropTarget(this));
    CreateImageList();
    return true;
}

void SNTreeCtrl::CreateImageList()
{
    AssignImageList(LoadClipTypeImageList(imageNames, WXSIZEOF(imageNames), imageSize));
}

void SNTreeCtrl::DeleteAllItems()
{
    ClearFocusedItem();
    wxTreeCtrl::DeleteAllItems();
}

bool SNTreeCtrl::Fill(SNDataProvider& provider, const wxString& filter)
{
    wxCHECK_MSG(provider.IsOpen(), false, "Database should be opened");
    wxWindowUpdateLocker frozen(GetParent());
    IgnoreTreeEvents ignoring(GetTab());
    DeleteAllItems();
    const wxTreeItemId root = AddRoot("root", -1, -1, new MyItemData(0, SNDataBase::SNT_FOLDER));
    std::vector<SnippetRow> rows;
    const bool listed = provider.ListSnippets(filter, rows);
    AddRows(rows, root, wxTreeItemId());
    if (!listed)
        return false;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(root, cookie);
    if (first.IsOk())
        SelectItem(first);
    return true;
}

wxTreeItemId SNTreeCtrl::InsertSnippet(SNDataProvider& provider, int id, wxTreeItemId parent,
                                       wxTreeItemId previous)
{
    std::vector<SnippetRow> rows;
    if (!provider.ListSnippet(id, rows))
        return wxTreeItemId();
    return AddRows(rows, parent, previous);
}

wxTreeItemId SNTreeCtrl::AddRows(const std::vector<SnippetRow>& rows, const wxTreeItemId& parent,
                                 const wxTreeItemId& previous)
{
    wxTreeItemId first;
    // The folder each level goes into: `parent`, then the last folder of
    // each level above the row.
    std::vector<wxTreeItemId> folders{parent};
    for (const SnippetRow& row : rows) {
        if (row.level < 0 || static_cast<size_t>(row.level) >= folders.size())
            continue;
        folders.resize(static_cast<size_t>(row.level) + 1);
        auto* data = new MyItemData(row.id, row.type);
        const bool atPlace = row.level == 0 && previous.IsOk() && !first.IsOk();
        const wxTreeItemId item =
            atPlace ? InsertItem(folders.back(), previous, row.title, ImageOf(row.type), -1, data)
                    : AppendItem(folders.back(), row.title, ImageOf(row.type), -1, data);
        if (row.level == 0 && !first.IsOk())
            first = item;
        folders.push_back(item);
    }
    return first;
}

std::vector<int> SNTreeCtrl::ChildIds(const wxTreeItemId& parent) const
{
    std::vector<int> ids;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        const MyItemData* data = GetMyItemData(child);
        if (data && data->id > 0)
            ids.push_back(data->id);
    }
    return ids;
}

SNTreeCtrl::MyItemData* SNTreeCtrl::GetMyItemData(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    auto* data = static_cast<MyItemData*>(GetItemData(item));
    wxCHECK_MSG(data, nullptr, "GetMyItemData: item data is NULL");
    return data;
}

wxTreeItemId SNTreeCtrl::FindItemById(int id, wxTreeItemId below) const
{
    if (!below.IsOk()) {
        below = GetRootItem();
        if (!below.IsOk())
            return wxTreeItemId();
        if (id == 0)
            return below;
    }
    return FindBelow(id, below);
}

wxTreeItemId SNTreeCtrl::FindBelow(int id, const wxTreeItemId& parent) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        const auto* data = static_cast<const MyItemData*>(GetItemData(child));
        if (data && data->id == id)
            return child;
        if (ItemHasChildren(child)) {
            const wxTreeItemId found = FindBelow(id, child);
            if (found.IsOk())
                return found;
        }
    }
    return wxTreeItemId();
}

wxTreeItemId SNTreeCtrl::FindFirstSnippet(wxTreeItemId below) const
{
    if (!below.IsOk())
        below = GetRootItem();
    return below.IsOk() ? FindSnippetBelow(below) : wxTreeItemId();
}

wxTreeItemId SNTreeCtrl::FindSnippetBelow(const wxTreeItemId& parent) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk();
         child = GetNextChild(parent, cookie)) {
        const auto* data = static_cast<const MyItemData*>(GetItemData(child));
        if (data && data->type != SNDataBase::SNT_FOLDER)
            return child;
        if (ItemHasChildren(child)) {
            const wxTreeItemId found = FindSnippetBelow(child);
            if (found.IsOk())
                return found;
        }
    }
    return wxTreeItemId();
}

SnippetsTab* SNTreeCtrl::GetTab() const
{
    return dynamic_cast<SnippetsTab*>(GetParent());
}

SNDataProvider* SNTreeCtrl::GetProvider() const
{
    SnippetsTab* tab = GetTab();
    return tab ? tab->GetSnippetsProvider() : nullptr;
}

wxTreeItemId SNTreeCtrl::MoveOrCopySnippet(wxTreeItemId item, wxTreeItemId parent,
                                           wxTreeItemId after, bool move)
{
    wxWindowUpdateLocker frozen(this);
    SNDataProvider* provider = GetProvider();
    const MyItemData* itemData = GetMyItemData(item);
    const MyItemData* parentData = GetMyItemData(parent);
    if (!provider || !provider->IsOpen() || !itemData || !parentData || itemData->id <= 0)
        return wxTreeItemId();
    const int id = itemData->id;
    const wxTreeItemId oldParent = GetItemParent(item);
    if (move) {
        if (!provider->SetParentID(id, parentData->id))
            return wxTreeItemId();
        Delete(item);
        const wxTreeItemId moved = InsertSnippet(*provider, id, parent, after);
        provider->UpdateFolderPositions(ChildIds(parent));
        if (oldParent.IsOk() && oldParent != parent)
            provider->UpdateFolderPositions(ChildIds(oldParent));
        return moved;
    }
    const int copy = provider->CopySnippet(id, parentData->id);
    wxTreeItemId copied;
    if (copy > 0)
        copied = InsertSnippet(*provider, copy, parent, after);
    provider->UpdateFolderPositions(ChildIds(parent));
    return copied;
}

void SNTreeCtrl::OnBeginDrag(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    const MyItemData* itemData = GetMyItemData(item);
    if (!itemData || itemData->id <= 0)
        return;
    try {
        SnippetsTab* tab = GetTab();
        wxDataObjectComposite data;
        // Filtered, the tree shows a part of each folder: an item dropped
        // back into it could not be numbered among siblings it does not
        // show, so the drag may only leave the tree.
        if (!tab || tab->GetFilterText().empty()) {
            const std::int32_t id = itemData->id;
            auto* own = new wxCustomDataObject(wxDataFormat(itemFormatName));
            own->SetData(sizeof id, &id);
            data.Add(own, true);
        }
        bool copyOnly = false;
        SNDataProvider* provider = GetProvider();
        if (itemData->type != SNDataBase::SNT_FOLDER && provider && provider->IsOpen()) {
            if (SNDataBasePtr snippet = provider->GetSnippetData(itemData->id)) {
                if (MCContentDataBasePtr content = snippet->GetMCContentDataBase()) {
                    AddClipDragFormats(data, *content);
                    copyOnly = content->GetFormat(fileListFormat) != nullptr;
                }
            }
        }
        if (data.GetFormatCount() == 0)
            return;

        if (tab)
            tab->SnippetDragStarting();
        auto* target = dynamic_cast<KestrilogSNTreeDropTarget*>(GetDropTarget());
        if (target)
            target->draggedItem = item;
        wxDropSource source(data, this);
        source.DoDragDrop(copyOnly ? wxDrag_CopyOnly : wxDrag_AllowMove);
        if (target) {
            target->draggedItem = wxTreeItemId();
            target->dropItem = wxTreeItemId();
            target->dropParent = wxTreeItemId();
        }
        // The button went up inside the drag, where the tree never saw it:
        // start counting afresh so that the next drag begins like this one.
        m_dragCount = 0;
    } catch (const std::exception& e) {
        wxLogError("Can't drag the snippet: %s", wxString::FromUTF8(e.what()));
    }
}

KestrilogSNTreeDropTarget::KestrilogSNTreeDropTarget(SNTreeCtrl* tree)
    : pTree(tree), pItemData(new wxCustomDataObject(wxDataFormat(SNTreeCtrl::itemFormatName)))
{
    auto* composite = new wxDataObjectComposite;
    composite->Add(pItemData, true);
    SetDataObject(composite);
}

void KestrilogSNTreeDropTarget::UpdateDropPosition(wxCoord x, wxCoord y, bool expandOnButton)
{
    dropParent = wxTreeItemId();
    int flags = 0;
    dropItem = pTree->HitTest(wxPoint(x, y), flags);
    if (expandOnButton && dropItem.IsOk() && (flags & wxTREE_HITTEST_ONITEMBUTTON) &&
        pTree->ItemHasChildren(dropItem) && dropItem != draggedItem)
        pTree->Expand(dropItem);
    if (!dropItem.IsOk()) {
        const wxTreeItemId root = pTree->GetRootItem();
        dropItem = root.IsOk() ? pTree->GetLastChild(root) : wxTreeItemId();
    }
    if (dropItem.IsOk() && pTree->ItemHasChildren(dropItem) && pTree->IsExpanded(dropItem) &&
        !(flags & wxTREE_HITTEST_NOWHERE)) {
        dropItem = pTree->GetLastChild(dropItem);
    } else if (dropItem.IsOk() && wxGetKeyState(WXK_SHIFT)) {
        if (pTree->ItemHasChildren(dropItem)) {
            dropItem = pTree->GetLastChild(dropItem);
        } else {
            dropParent = dropItem;
            dropItem = wxTreeItemId();
        }
    }
    if (!dropParent.IsOk() && dropItem.IsOk())
        dropParent = pTree->GetItemParent(dropItem);
}

bool KestrilogSNTreeDropTarget::IsDropAllowed(wxTreeItemId dragged)
{
    // Only this tree's own running drag is taken.
    if (!dragged.IsOk())
        return false;
    if (!dropParent.IsOk() && !dropItem.IsOk())
        return false;
    if (dragged == dropItem)
        return false;
    if (dropItem.IsOk() && pTree->GetNextSibling(dropItem) == dragged)
        return false;
    if (!dropItem.IsOk() && dragged == dropParent)
        return false;
    for (wxTreeItemId up = dropItem.IsOk() ? dropItem : dropParent; up.IsOk();
         up = pTree->GetItemParent(up))
        if (up == dragged)
            return false;
    const SNTreeCtrl::MyItemData* parentData = pTree->GetMyItemData(dropParent);
    const SNDataProvider* provider = pTree->GetProvider();
    return parentData && parentData->type == SNDataBase::SNT_FOLDER && provider &&
           !provider->readOnly;
}

wxTreeItemId KestrilogSNTreeDropTarget::MarkedItem() const
{
    return dropItem.IsOk() ? dropItem : dropParent;
}

void KestrilogSNTreeDropTarget::Unmark()
{
    const wxTreeItemId marked = MarkedItem();
    if (marked.IsOk() && marked != pTree->GetRootItem())
        pTree->SetItemDropHighlight(marked, false);
}

wxDragResult KestrilogSNTreeDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult suggested)
{
    return OnDragOver(x, y, suggested);
}

wxDragResult KestrilogSNTreeDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested)
{
    Unmark();
    UpdateDropPosition(x, y, true);
    if (!IsDropAllowed(draggedItem))
        return wxDragNone;
    const wxTreeItemId marked = MarkedItem();
    if (marked != pTree->GetRootItem())
        pTree->SetItemDropHighlight(marked, true);
    return suggested;
}

void KestrilogSNTreeDropTarget::OnLeave()
{
    Unmark();
}

wxDragResult KestrilogSNTreeDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult)
{
    const bool copy = wxGetKeyState(WXK_CONTROL);
    Unmark();
    if (!GetData())
        return wxDragNone;
    UpdateDropPosition(x, y, false);
    std::int32_t id = 0;
    if (pItemData->GetSize() != sizeof id)
        return wxDragNone;
    std::memcpy(&id, pItemData->GetData(), sizeof id);
    // The payload must name the item that this tree is dragging: a drag of
    // another tree, or of another process, is never taken.
    const SNTreeCtrl::MyItemData* draggedData = pTree->GetMyItemData(draggedItem);
    if (id <= 0 || !draggedData || draggedData->id != id)
        return wxDragNone;
    if (!IsDropAllowed(draggedItem))
        return wxDragNone;
    const wxTreeItemId placed = pTree->MoveOrCopySnippet(draggedItem, dropParent, dropItem, !copy);
    dropItem = wxTreeItemId();
    dropParent = wxTreeItemId();
    if (!placed.IsOk())
        return wxDragNone;
    if (!copy)
        draggedItem = placed;
    pTree->SelectItem(placed);
    return copy ? wxDragCopy : wxDragMove;
}
