#pragma once

// The program's only door to the system clipboard: a short-lived object that
// a caller creates on its stack for one exchange (read or write) and lets go,
// closing the clipboard, before any database work or wait.

#include "Core/MCContentDataBase.h"
#include "Platform/SystemClipboard.h"

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class MyClipboardBaseFormatFilter;
class wxWindow;

class MyClipboardBase
{
public:
    // `formatFilter` decides what the reads take; null takes everything. It
    // must outlive the object.
    explicit MyClipboardBase(wxWindow* owner, bool openNow = false,
                             MyClipboardBaseFormatFilter* formatFilter = nullptr);
    ~MyClipboardBase();
    MyClipboardBase(const MyClipboardBase&) = delete;
    MyClipboardBase& operator=(const MyClipboardBase&) = delete;

    // Opens the clipboard, retrying while it is busy; returns `opened`.
    bool Open();
    bool Close();
    bool Empty();

    // Replaces the clip's formats with the clipboard's formats that the
    // filter allows (none when it refuses the source program); the
    // non-null strings receive the source program's name, its window title
    // and the source URL. True when at least one format was read.
    bool GetClipboardContent(MCContentDataBase* content, wxString* appname, wxString* apptitle,
                             wxString* url);
    // The formats the open clipboard offers, in the owner's order.
    std::vector<int> GetClipboardFormats() { return EnumFormats(); }
    // The bytes of one format as a new format object, or null.
    MCFormatDataPtr GetClipboardFormatData(int format);
    bool _GetClipboardFormatData(int format, MCFormatData& target);

    // Writing: the clip's formats become the clipboard's contents.
    bool SetClipboardContent(MCContentDataBase* clip);
    bool SetClipboardData(int format, const void* bytes, size_t size);
    void AddViewerIgnoreMarker();

    wxWindow* owner = nullptr;
    MyClipboardBaseFormatFilter* const formatFilter;
    bool opened = false;
    // Whether a read refuses a change whose text is above the size limit
    // (GetFilterOutBigTextClipsKB). Reading what must be given back to the
    // user (the clipboard saved around a paste) turns it off.
    bool limitTextSize = true;
    // The offer that the last Close put on the clipboard (0: none), for
    // waiting until another program has fetched it.
    uint64_t writtenSerial = 0;
    // The offer with which the last Empty took the clipboard (0: none),
    // whether or not its formats reached it on Close: while it holds the
    // clipboard, nobody else's contents are there.
    uint64_t takenSerial = 0;
    // Set before writing: the write takes the clipboard only from our offer
    // with this serial, while that offer still holds it; what another
    // program put there since stays, and the write fails. 0: from anyone.
    uint64_t replaceOnlyOffer = 0;
    // The last GetClipboardContent gave nothing because another owner took
    // the clipboard (or its owner went away) while it read.
    bool ownerChangedWhileReading = false;
    // The read that the last GetClipboardContent gave up, the owner's offer
    // being too big for one look at the clipboard (in time or in bytes): the
    // clip lacks that format and those the owner offered after it.
    platform::ClipboardContents::GivenUp givenUp;

private:
    enum class OpenState
    {
        Opened,
        Busy,        // another clipboard object of this program has it open
        Unavailable, // no clipboard at all (no display)
    };
    struct PendingWrite;

    OpenState TryOpen();
    // The formats the open clipboard offers, in order (what it would hold
    // after a write in progress, once written).
    std::vector<int> EnumFormats();
    // The bytes of a format of the open clipboard; null when it has none.
    const std::string* FormatBytes(int format);

    // The contents as they were when first looked at; fetched lazily.
    std::unique_ptr<platform::ClipboardContents> session;
    // The formats of that look handed out so far (null: no data): a format
    // is never changed once read, so asking again (the filters look at the
    // text before the clip takes it) gives the same one, read once.
    std::map<int, MCFormatDataPtr> readFormats;
    // Contents being written: published when the clipboard is closed.
    std::unique_ptr<PendingWrite> pending;
};

// The text size limit of every clipboard read, in kilobytes (0: no limit):
// a change whose Unicode text is larger is not read at all. The main window
// sets it from its options; 300 until then.
int GetFilterOutBigTextClipsKB();
void SetFilterOutBigTextClipsKB(int kilobytes);

// How many data transfers other programs have fetched of our offer `serial`.
uint64_t ClipboardFetchCount(uint64_t serial);
// Waits until other programs have fetched more than `after` transfers of our
// offer `serial` (the paste's target has read what was put for it), for at
// most `timeout`. False on timeout, or at once when the offer is no longer
// on the clipboard.
bool WaitForClipboardFetch(uint64_t serial, uint64_t after, std::chrono::milliseconds timeout);

// Whether the offer `serial` of ours still holds the clipboard.
bool OwnsClipboard(uint64_t serial);

// Whether the clipboard offers a format, without opening it.
bool IsClipboardFormatAvailable(int format);

// The program owning `window` (its executable's name without ".exe") and the
// title of its top-level window; both empty when it cannot be told.
void GetAppInfo(unsigned long window, wxString& appname, wxString& apptitle);

// The source address in "HTML Format" data: the text after "SourceURL:" up to
// the next white space, read as UTF-8; empty when there is none. The data ends
// at its first NUL byte; the second form never reads beyond `size` bytes.
wxString ExtractSourceUrl(const char* htmlData);
wxString ExtractSourceUrl(const char* htmlData, size_t size);

// Puts one text on the clipboard by itself.
bool PutTextOnClipboard(const wxString& text);
// A clip of exactly one Unicode text format.
MCContentDataBasePtr MakeTextContent(const wxString& text);
// Turns a clip into a plain-text clip in place.
void ToPlainText(MCContentDataBasePtr& clip);
