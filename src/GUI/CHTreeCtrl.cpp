#include "GUI/CHTreeCtrl.h"

#include "Core/ClipDragData.h"
#include "Core/ClipType.h"
#include "Core/DatabaseTab.h"
#include "Core/HistoryHost.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Utility/Helpers.h"

#include <wx/dnd.h>
#include <wx/imaglist.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

namespace {

constexpr int imageSize = 16;

// Picture names of the image list, by index (type + 10 for a starred clip).
// Indexes 6 to 9 fill the gap so that the starred pictures start at 10.
constexpr const char* imageNames[CHTreeCtrl::imageCount] = {
    "unknown", "text",    "rtf",       "html",   "file",  "bitmap", "unknown", "unknown",
    "unknown", "unknown", "s-unknown", "s-text", "s-rtf", "s-html", "s-file",  "s-bitmap",
};

// The UTF-8 text that starts at `bytes` with its length.
wxString ReadCompactText(const char* bytes)
{
    size_t length = 0;
    size_t prefix = 0;
    unsigned char byte = 0;
    do {
        byte = static_cast<unsigned char>(bytes[prefix]);
        length |= static_cast<size_t>(byte & 0x7f) << (7 * prefix);
        ++prefix;
    } while (byte & 0x80);
    return wxString::FromUTF8(bytes + prefix, length);
}

} // namespace

CHTreeCtrl::CompactText& CHTreeCtrl::CompactText::operator=(const wxString& text)
{
    if (text.empty()) {
        block.reset();
        return *this;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Assign(utf8.data(), utf8.length());
    return *this;
}

void CHTreeCtrl::CompactText::Assign(const char* utf8, size_t length)
{
    if (!utf8 || length == 0) {
        block.reset();
        return;
    }
    size_t prefix = 1;
    while (length >> (7 * prefix))
        ++prefix;
    constexpr size_t room = sizeof(MyItemData);
    block.reset(new char[room + prefix + length]);
    for (size_t i = 0; i < prefix; ++i)
        block[room + i] =
            static_cast<char>(((length >> (7 * i)) & 0x7f) | (i + 1 < prefix ? 0x80 : 0));
    std::memcpy(block.get() + room + prefix, utf8, length);
}

wxString CHTreeCtrl::CompactText::ToString() const
{
    return block ? ReadCompactText(block.get() + sizeof(MyItemData)) : wxString();
}

void CHTreeCtrl::ClipRows::AddClipRow(int id, const char* title, size_t titleLength, int type,
                                      int starred, const char* url, size_t urlLength)
{
    ClipRow row;
    row.id = id;
    row.title.Assign(title, titleLength);
    row.type = type;
    row.starred = starred;
    row.url.Assign(url, urlLength);
    rows.push_back(std::move(row));
}

CHTreeCtrl::MyItemData::MyItemData(int id, int type, int starred, const wxString& url)
    : id(id), starred(starred), url(url), type(type)
{}

void* CHTreeCtrl::MyItemData::operator new(size_t size)
{
    return new char[size];
}

void CHTreeCtrl::MyItemData::operator delete(void* data) noexcept
{
    delete[] static_cast<char*>(data);
}

wxIMPLEMENT_CLASS(CHTreeCtrl, FixedRowTreeCtrl);

wxBEGIN_EVENT_TABLE(CHTreeCtrl, FixedRowTreeCtrl)
    EVT_TREE_BEGIN_DRAG(wxID_ANY, CHTreeCtrl::OnBeginDrag)
    EVT_KEY_DOWN(CHTreeCtrl::OnKeyDown)
    EVT_PAINT(CHTreeCtrl::OnPaint)
wxEND_EVENT_TABLE()

CHTreeCtrl::CHTreeCtrl(wxWindow* parent, HistoryHost& host, wxWindowID id, const wxPoint& pos,
                       const wxSize& size, long style)
    : FixedRowTreeCtrl(parent, id, pos, size, style, wxDefaultValidator, "treeCtrl"), host(host)
{
    CreateImageList();
}

void CHTreeCtrl::CreateImageList()
{
    AssignImageList(LoadClipTypeImageList(imageNames, imageCount, imageSize));
}

void CHTreeCtrl::DeleteAllItems()
{
    ClearFocusedItem();
    wxTreeCtrl::DeleteAllItems();
}

int CHTreeCtrl::ImageFor(int type, int starred)
{
    // A type outside the known ones would pick a picture of another kind, or
    // none at all: show it as unknown.
    if (type < CT_UNKNOWN || type > CT_BITMAP)
        type = CT_UNKNOWN;
    return type + (starred ? starredImageOffset : 0);
}

wxTreeItemId CHTreeCtrl::AddRootItem(const wxString& text, int id)
{
    return AddRoot(text, -1, -1, new MyItemData(id, CT_UNKNOWN, 0, wxString()));
}

wxTreeItemId CHTreeCtrl::AddClipItem(const wxString& title, int id, int type, int starred,
                                     const wxString& url)
{
    return AddClipItem(CompactText(title), id, type, starred, url, newestAtTop);
}

CHTreeCtrl::MyItemData* CHTreeCtrl::MakeItemData(CompactText& title, int id, int type, int starred,
                                                 const wxString& url)
{
    if (title.empty())
        return new MyItemData(id, type, starred, url);
    // Built in the room in front of the title; the block is the data's from
    // then on.
    auto* data = ::new (title.block.get()) MyItemData(id, type, starred, url);
    title.block.release();
    data->titlePending = true;
    return data;
}

wxTreeItemId CHTreeCtrl::AddClipItem(CompactText title, int id, int type, int starred,
                                     const wxString& url, bool append)
{
    MyItemData* data = MakeItemData(title, id, type, starred, url);
    const int image = ImageFor(type, starred);
    if (append)
        return AppendItem(GetRootItem(), wxString(), image, -1, data);
    return PrependItem(GetRootItem(), wxString(), image, -1, data);
}

void CHTreeCtrl::InsertClipItems(std::vector<ClipRow>& rows, size_t index)
{
    const wxTreeItemId root = GetRootItem();
    wxCHECK_RET(root.IsOk(), "InsertClipItems: the tree has no root");
    const size_t count = GetChildrenCount(root, false);
    // Appending spares the toolkit moving the items after the place.
    const bool append = index >= count;
    size_t at = index;
    for (ClipRow& row : rows) {
        MyItemData* data =
            MakeItemData(row.title, row.id, row.type, row.starred, row.url.ToString());
        const int image = ImageFor(row.type, row.starred);
        if (append)
            AppendItem(root, wxString(), image, -1, data);
        else
            InsertItem(root, at++, wxString(), image, -1, data);
    }
}

void CHTreeCtrl::AddClipItems(std::vector<ClipRow>& rowsNewestFirst)
{
    const auto add = [this](ClipRow& row, bool append) {
        AddClipItem(std::move(row.title), row.id, row.type, row.starred, row.url.ToString(),
                    append);
    };
    // Inserting before the first child moves every child after it; with the
    // oldest clips at the top, an empty list is filled from its end instead.
    if (!newestAtTop && GetChildrenCount(GetRootItem(), false) == 0) {
        for (auto row = rowsNewestFirst.rbegin(); row != rowsNewestFirst.rend(); ++row)
            add(*row, true);
        return;
    }
    for (ClipRow& row : rowsNewestFirst)
        add(row, newestAtTop);
}

bool CHTreeCtrl::ListClips(MyDataProvider& provider, FilterHelperPtr filter, int limit)
{
    wxCHECK_MSG(provider.IsOpen(), false, "Database should be opened");
    AddRootItem("Clip List", 0);
    ClipRows read;
    const bool listed = provider.ListClips(read, std::move(filter), limit);
    AddClipItems(read.rows);
    return listed;
}

bool CHTreeCtrl::ListClipsNear(MyDataProvider& provider, FilterHelperPtr filter, int id, bool newer,
                               int limit)
{
    ClipRows read;
    const bool listed = provider.ListClipsNear(read, std::move(filter), id, newer, limit);
    AddClipItems(read.rows);
    return listed;
}

int CHTreeCtrl::ListClipSlice(MyDataProvider& provider, FilterHelperPtr filter, wxInt64 fromId,
                              wxInt64 toId, bool newestFirst, size_t index)
{
    ClipRows read;
    const int count = provider.ListClipSlice(read, std::move(filter), fromId, toId, newestFirst);
    InsertClipItems(read.rows, index);
    return count;
}

unsigned int CHTreeCtrl::GetCount() const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return 0;
    const size_t clips = GetChildrenCount(root, false);
    return static_cast<unsigned int>(HasFlag(wxTR_HIDE_ROOT) ? clips : clips + 1);
}

wxString CHTreeCtrl::GetItemText(const wxTreeItemId& item) const
{
    const MyItemData* data = item.IsOk() ? GetMyItemData(item) : nullptr;
    if (data && data->titlePending)
        return ReadCompactText(reinterpret_cast<const char*>(data + 1));
    return FixedRowTreeCtrl::GetItemText(item);
}

void CHTreeCtrl::SetItemText(const wxTreeItemId& item, const wxString& text)
{
    if (MyItemData* data = item.IsOk() ? GetMyItemData(item) : nullptr)
        data->titlePending = false;
    FixedRowTreeCtrl::SetItemText(item, text);
}

void CHTreeCtrl::HandOverTitlesInView()
{
    const wxTreeItemId root = GetRootItem();
    const int rowHeight = GetItemHeight();
    if (!root.IsOk() || rowHeight <= 0)
        return;
    wxTreeItemIdValue cookie;
    wxTreeItemId item = GetFirstChild(root, cookie);
    wxRect first;
    if (!item.IsOk() || !GetBoundingRect(item, first))
        return;
    // Every clip item is one row of the same height, one below the other.
    const int page = GetClientSize().y / rowHeight + 1;
    const int top = first.y < 0 ? -first.y / rowHeight : 0;
    const int from = std::max(0, top - page);
    const int to = top + 2 * page + 1;
    for (int index = 0; item.IsOk() && index < to; ++index, item = GetNextChild(root, cookie)) {
        if (index < from)
            continue;
        const MyItemData* data = GetMyItemData(item);
        if (data && data->titlePending)
            SetItemText(item, GetItemText(item));
    }
    // Measuring a text may make the toolkit's rows higher: lay them out again.
    if (GetItemHeight() != rowHeight)
        m_dirty = true;
}

void CHTreeCtrl::OnPaint(wxPaintEvent& event)
{
    HandOverTitlesInView();
    event.Skip();
}

CHTreeCtrl::MyItemData* CHTreeCtrl::GetMyItemData(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return nullptr;
    return static_cast<MyItemData*>(GetItemData(item));
}

wxTreeItemId CHTreeCtrl::FindItemById(int id) const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = GetFirstChild(root, cookie); item.IsOk();
         item = GetNextChild(root, cookie)) {
        const MyItemData* data = GetMyItemData(item);
        if (data && data->id == id)
            return item;
    }
    return wxTreeItemId();
}

int CHTreeCtrl::GetMyItemId(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return 0;
    const MyItemData* data = GetMyItemData(item);
    wxCHECK_MSG(data, 0, "GetMyItemId: item data is NULL");
    return data->id;
}

int CHTreeCtrl::GetMyItemType(const wxTreeItemId& item) const
{
    wxCHECK_MSG(item.IsOk(), CT_UNKNOWN, "GetMyItemType: current item is not OK");
    const MyItemData* data = GetMyItemData(item);
    wxCHECK_MSG(data, CT_UNKNOWN, "GetMyItemType: item data is NULL");
    return data->type;
}

std::vector<MultiplePastingTextBuilder::Clip>
CHTreeCtrl::GetClips(const wxArrayTreeItemIds& items) const
{
    std::vector<MultiplePastingTextBuilder::Clip> clips;
    clips.reserve(items.size());
    for (const wxTreeItemId item : items)
        clips.push_back({GetMyItemId(item), GetMyItemType(item)});
    return clips;
}

std::vector<MultiplePastingTextBuilder::Clip> CHTreeCtrl::GetSelectedClips() const
{
    wxArrayTreeItemIds selection;
    GetSelections(selection);
    return GetClips(selection);
}

wxTreeItemId CHTreeCtrl::GetNewestItem() const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    if (newestAtTop) {
        wxTreeItemIdValue cookie;
        return GetFirstChild(root, cookie);
    }
    return GetLastChild(root);
}

wxTreeItemId CHTreeCtrl::GetOldestItem() const
{
    const wxTreeItemId root = GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    if (newestAtTop)
        return GetLastChild(root);
    wxTreeItemIdValue cookie;
    return GetFirstChild(root, cookie);
}

bool CHTreeCtrl::SelectNewestItem()
{
    const wxTreeItemId newest = GetNewestItem();
    if (!newest.IsOk())
        return false;
    SelectAndShowItem(newest, true);
    return true;
}

void CHTreeCtrl::SelectAndShowItem(const wxTreeItemId& item, bool unselectOthers)
{
    wxCHECK_RET(item.IsOk(), "SelectAndShowItem: item is not OK");
    if (unselectOthers)
        UnselectAll();
    SelectItem(item, true);
    SetFocusedItem(item);
    // Scrolls only when the row is not wholly in view.
    EnsureVisible(item);
}

void CHTreeCtrl::SetStarredFlag(const wxTreeItemId& item, bool starred)
{
    wxCHECK_RET(item.IsOk(), "SetStarredFlag: current item is not OK");
    MyItemData* data = GetMyItemData(item);
    wxCHECK_RET(data, "SetStarredFlag: item data is NULL");
    data->starred = starred ? 1 : 0;
    SetItemImage(item, ImageFor(data->type, data->starred));
}

void CHTreeCtrl::SwapItems(const wxTreeItemId& first, const wxTreeItemId& second)
{
    wxCHECK_RET(first.IsOk() && second.IsOk(), "SwapItems: item is not OK");
    const wxString text = GetItemText(first);
    const bool bold = IsBold(first);
    const wxColour textColour = GetItemTextColour(first);
    const wxColour background = GetItemBackgroundColour(first);
    const int image = GetItemImage(first);
    wxTreeItemData* data = GetItemData(first);

    SetItemText(first, GetItemText(second));
    SetItemBold(first, IsBold(second));
    SetItemTextColour(first, GetItemTextColour(second));
    SetItemBackgroundColour(first, GetItemBackgroundColour(second));
    SetItemImage(first, GetItemImage(second));
    SetItemData(first, GetItemData(second));

    SetItemText(second, text);
    SetItemBold(second, bold);
    SetItemTextColour(second, textColour);
    SetItemBackgroundColour(second, background);
    SetItemImage(second, image);
    SetItemData(second, data);
}

MyDataProvider* CHTreeCtrl::GetDataProvider() const
{
    auto* tab = dynamic_cast<DatabaseTab*>(GetParent());
    return tab ? dynamic_cast<MyDataProvider*>(tab->GetDataProvider()) : nullptr;
}

void CHTreeCtrl::OnBeginDrag(wxTreeEvent& event)
{
    try {
        MCContentDataBasePtr clip;
        wxArrayTreeItemIds selection;
        if (GetSelections(selection) == 1) {
            if (MyDataProvider* provider = GetDataProvider())
                clip = provider->GetClipboardContentDataBase(GetMyItemId(event.GetItem()));
        } else {
            MultiplePastingTextBuilder builder(GetDataProvider(), GetClips(selection));
            builder.isTexts = true;
            builder.isImages = false;
            builder.isFiles = false;
            builder.isReverse = false;
            builder.separator = "\r\n\r\n";
            clip = MakeTextContent(builder.Build());
        }
        wxCHECK_RET(clip, "Clipboard Content Data is empty");

        std::unique_ptr<wxDataObjectComposite> data = MakeClipDragData(*clip);
        wxCHECK_RET(data && data->GetFormatCount() > 0, "Clip has no format to drag");

        // The clip's tooltip would stand over the drop targets. The clips
        // go to another program as a paste would take them there.
        host.HideTooltip();
        host.IncreaseUseCounter(false);

        wxDropSource source(*data, this);
        source.DoDragDrop(wxDrag_CopyOnly);
        // The button went up inside the drag, where the tree never saw it:
        // start counting afresh so that the next drag begins like this one.
        m_dragCount = 0;
    } catch (const std::exception& e) {
        wxLogError("Can't drag the clip: %s", wxString::FromUTF8(e.what()));
    }
}

void CHTreeCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_TAB) {
        event.Skip();
        return;
    }
    Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                               : wxNavigationKeyEvent::IsForward);
}
