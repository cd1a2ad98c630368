#pragma once

// The list of clips on the history tab: a tree whose hidden root has one item
// per clip, showing its title with a picture of its type and star. Besides
// the tree's own behaviour it drags clips out into other programs, lets Tab
// leave the list, and keeps the pictures in step with the star flag.

#include "Core/ClipRowSink.h"
#include "Core/FilterHelper.h"
#include "Core/MultiplePastingTextBuilder.h"
#include "GUI/FixedRowTreeCtrl.h"

#include <memory>
#include <vector>

class HistoryHost;
class MyDataProvider;

class CHTreeCtrl : public FixedRowTreeCtrl
{
public:
    class MyItemData;

    // A clip's title held as UTF-8 in one allocation of its own size, with
    // room in front for the data of the item that will show it: a long list
    // keeps its titles in a quarter of the room of the toolkit's wide
    // strings, and the item's data is built in that room, so the title
    // never moves and costs no allocation of its own. (A row's URL, which
    // no item is built for, leaves the room unused while the row lives.)
    class CompactText
    {
    public:
        CompactText() = default;
        CompactText(const wxString& text) { *this = text; } // NOLINT: rows assign wxStrings
        CompactText& operator=(const wxString& text);
        // The text from its UTF-8 bytes, as the database gives them.
        void Assign(const char* utf8, size_t length);

        bool empty() const { return !block; }
        wxString ToString() const;

    private:
        friend class CHTreeCtrl;
        // The room, then the length (seven bits to a byte, lowest first,
        // the top bit set while more follow), then the UTF-8 bytes; null
        // when empty.
        std::unique_ptr<char[]> block;
    };

    // What every item carries, the hidden root included (id 0).
    class MyItemData : public wxTreeItemData
    {
    public:
        MyItemData(int id, int type, int starred, const wxString& url);

        int id;
        int starred; // 1 starred, 0 not
        wxString url;
        int type; // ClipType

        // Allocated as the blocks of CompactText are, so that one built in
        // such a block is freed as any other.
        static void* operator new(size_t size);
        static void operator delete(void* data) noexcept;

    private:
        friend class CHTreeCtrl;
        // The item's title waits right behind this data (in the block it
        // was built in) while the toolkit holds an empty text in its place:
        // the toolkit measures every text it holds, which for a long list
        // costs far more than the rows in view are worth.
        bool titlePending = false;
    };

    // One clip as the tree shows it.
    struct ClipRow
    {
        CompactText title;
        int id = 0;
        int type = 0;
        int starred = 0;
        CompactText url;
    };

    // The clips the database lists, held until they become items.
    class ClipRows final : public ClipRowSink
    {
    public:
        void AddClipRow(int id, const char* title, size_t titleLength, int type, int starred,
                        const char* url, size_t urlLength) override;
        std::vector<ClipRow> rows;
    };

    static constexpr long defaultStyle =
        wxTR_NO_LINES | wxTR_MULTIPLE | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxWANTS_CHARS;
    // Pictures of the clip types; a starred clip's picture is starredImageOffset further on.
    static constexpr int starredImageOffset = 10;
    static constexpr int imageCount = 16;

    // The parent must be the history tab (a DatabaseTab): a drag reads the
    // clips through its data provider. A drag hides the host's tooltips.
    CHTreeCtrl(wxWindow* parent, HistoryHost& host, wxWindowID id = wxID_ANY,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = defaultStyle);

    // Drops the focused item first, so that the toolkit never refers to a
    // deleted one.
    void DeleteAllItems() override;

    wxTreeItemId AddRootItem(const wxString& text, int id);
    // A clip item under the root: after the last child when newestAtTop, else
    // before the first, so that clips given newest first end up in time order
    // with the newest at the chosen end.
    wxTreeItemId AddClipItem(const wxString& title, int id, int type, int starred,
                             const wxString& url);
    // The same for many clips given newest first, as AddClipItem one by one
    // would place them, without moving the existing items once per clip. The
    // rows' titles move into the items.
    void AddClipItems(std::vector<ClipRow>& rowsNewestFirst);
    // Clip items for the rows in the order given, the first of them at
    // `index` among the root's children (their count: after the last). A
    // long list is filled a slice at a time this way. The rows' titles move
    // into the items.
    void InsertClipItems(std::vector<ClipRow>& rows, size_t index);

    // Gives the empty tree its root "Clip List" and then the newest clips of
    // the open `provider` matching the filter, at most `limit` of them (all
    // when below 1). On a failure (logged by the provider) the clips read
    // before it are listed.
    bool ListClips(MyDataProvider& provider, FilterHelperPtr filter, int limit);
    // Adds up to `limit` matching clips with ids above `id` (`newer`, the
    // newest of them) or below it (the nearest ones), as AddClipItems does.
    bool ListClipsNear(MyDataProvider& provider, FilterHelperPtr filter, int id, bool newer,
                       int limit);
    // One slice of a long list (TreeFiller): the clips matching the filter
    // with ids from `fromId` up to below `toId`, newest or oldest first,
    // put one after the other from the place `index` among the clip items
    // on. Their number, or -1 on a failure (the rows read before it are
    // listed).
    int ListClipSlice(MyDataProvider& provider, FilterHelperPtr filter, wxInt64 fromId,
                      wxInt64 toId, bool newestFirst, size_t index);

    // The clip items are the root's only descendants: counted without
    // visiting each (the toolkit's count walks the whole tree, and the
    // commands' enabled states ask for it again and again).
    unsigned int GetCount() const override;

    // An item's text is its clip's title, also while the toolkit has not
    // been handed it yet.
    wxString GetItemText(const wxTreeItemId& item) const override;
    void SetItemText(const wxTreeItemId& item, const wxString& text) override;

    // The clip item with this id; invalid when there is none.
    wxTreeItemId FindItemById(int id) const;
    // The item's clip id; 0 for an invalid item or one without data.
    int GetMyItemId(const wxTreeItemId& item) const;
    // The item's ClipType; 0 for an invalid item or one without data.
    int GetMyItemType(const wxTreeItemId& item) const;
    // The item's data; null for an invalid item or one without data.
    MyItemData* GetMyItemData(const wxTreeItemId& item) const;

    // The clips of `items` (a selection, top to bottom), as the text builder
    // takes them.
    std::vector<MultiplePastingTextBuilder::Clip> GetClips(const wxArrayTreeItemIds& items) const;
    // The selected clips, top to bottom, as the text builder takes them.
    std::vector<MultiplePastingTextBuilder::Clip> GetSelectedClips() const;

    wxTreeItemId GetNewestItem() const;
    wxTreeItemId GetOldestItem() const;
    // Selects only the newest item, focuses it and scrolls it into view;
    // false (nothing changed) when the list is empty.
    bool SelectNewestItem();
    void SelectAndShowItem(const wxTreeItemId& item, bool unselectOthers);
    // Mirrors a changed star flag in the item's data and picture.
    void SetStarredFlag(const wxTreeItemId& item, bool starred);
    // Exchanges everything the two items show and carry, so that each clip's
    // data moves with it.
    void SwapItems(const wxTreeItemId& first, const wxTreeItemId& second);

    // The clip database of the history tab this tree belongs to; null while
    // there is none.
    MyDataProvider* GetDataProvider() const;

    // True: the newest clip is the first child of the root; false: the last.
    bool newestAtTop = true;

private:
    void CreateImageList();
    static int ImageFor(int type, int starred);
    wxTreeItemId AddClipItem(CompactText title, int id, int type, int starred, const wxString& url,
                             bool append);
    // The item's data, built in the title's room when there is a title.
    static MyItemData* MakeItemData(CompactText& title, int id, int type, int starred,
                                    const wxString& url);
    // Hands the toolkit the titles of the rows in view and a page either
    // side, so that it measures and draws only those.
    void HandOverTitlesInView();

    void OnPaint(wxPaintEvent& event);

    void OnBeginDrag(wxTreeEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    HistoryHost& host;

    wxDECLARE_CLASS(CHTreeCtrl);
    wxDECLARE_EVENT_TABLE();
};
