// Clipboard access over the system clipboard (the X11 one in the program, an
// in-memory one in tests). "Opening" starts a read session (the owner's
// formats are taken once, when first needed, and each format's bytes once).
// Emptying takes the clipboard for us at once, as on Windows; the formats
// written after it are collected and handed over when the clipboard is
// closed, and other programs' requests wait until then, so none of them sees
// a clip half written (its marker missing, say).
#include "Core/MyClipboardBase.h"

#include "Base/ClipboardMapping.h"
#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBaseFormatFilter.h"
#include "Platform/SystemClipboard.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <new>

namespace {

// Waiting for a busy clipboard: 76 pauses of 5 ms at most.
constexpr int openRetries = 76;
constexpr int openRetryPauseMs = 5;

int filterOutBigTextClipsKB = 300;

// Only one clipboard object of the program holds the clipboard open at a time.
MyClipboardBase* openHolder = nullptr;

} // namespace

struct MyClipboardBase::PendingWrite
{
    // The offer that took the clipboard when it was emptied.
    uint64_t serial = 0;
    std::vector<platform::ClipboardFormatBytes> formats;
};

int GetFilterOutBigTextClipsKB()
{
    return filterOutBigTextClipsKB;
}

void SetFilterOutBigTextClipsKB(int kilobytes)
{
    filterOutBigTextClipsKB = kilobytes;
}

MyClipboardBase::MyClipboardBase(wxWindow* ownerWindow, bool openNow,
                                 MyClipboardBaseFormatFilter* filter)
    : owner(ownerWindow), formatFilter(filter)
{
    if (openNow)
        Open();
}

MyClipboardBase::~MyClipboardBase()
{
    if (opened)
        Close();
    if (opened && openHolder == this)
        openHolder = nullptr; // a failed close still lets the clipboard go
}

MyClipboardBase::OpenState MyClipboardBase::TryOpen()
{
    if (openHolder != nullptr && openHolder != this)
        return OpenState::Busy;
    platform::SystemClipboard& system = platform::SystemClipboard::Get();
    if (!system.IsAvailable())
        return OpenState::Unavailable;
    session = system.Read();
    readFormats.clear();
    openHolder = this;
    return OpenState::Opened;
}

bool MyClipboardBase::Open()
{
    wxCHECK_MSG(!opened, true, "clipboard already opened");
    for (int retry = 0;; ++retry) {
        const OpenState state = TryOpen();
        if (state != OpenState::Busy || retry == openRetries) {
            opened = state == OpenState::Opened;
            break;
        }
        wxMilliSleep(openRetryPauseMs);
    }
    return opened;
}

bool MyClipboardBase::Close()
{
    wxCHECK_MSG(opened, false, "clipboard is not opened");
    bool written = true;
    if (pending) {
        const std::unique_ptr<PendingWrite> write = std::move(pending);
        using Result = platform::SystemClipboard::SealResult;
        const Result result =
            platform::SystemClipboard::Get().Seal(write->serial, std::move(write->formats));
        if (result == Result::Failed)
            wxLogError(_("Failed to close the clipboard."));
        else if (result == Result::Lost)
            wxLogDebug("Another program took the clipboard before our contents were complete.");
        written = result == Result::Served;
        if (written)
            writtenSerial = write->serial;
    }
    session.reset();
    readFormats.clear();
    opened = false;
    if (openHolder == this)
        openHolder = nullptr;
    return written;
}

bool MyClipboardBase::Empty()
{
    wxCHECK_MSG(opened, false, "clipboard must be open");
    platform::SystemClipboard& system = platform::SystemClipboard::Get();
    if (pending && system.Owns(pending->serial)) {
        pending->formats.clear();
        return true;
    }
    // What the session read belongs to the contents now given up.
    session.reset();
    readFormats.clear();
    pending.reset();
    takenSerial = 0;
    uint64_t serial = 0;
    if (system.CanPublish())
        serial = replaceOnlyOffer != 0 ? system.TakeOver(replaceOnlyOffer) : system.Take();
    if (serial == 0) {
        if (replaceOnlyOffer != 0 && !system.Owns(replaceOnlyOffer)) {
            wxLogDebug("Another program's contents are on the clipboard: they stay.");
            return false;
        }
        wxLogError(_("Failed to empty the clipboard."));
        return false;
    }
    pending = std::make_unique<PendingWrite>();
    pending->serial = serial;
    takenSerial = serial;
    return true;
}

std::vector<int> MyClipboardBase::EnumFormats()
{
    if (pending) {
        std::vector<int> formats;
        for (const auto& item : pending->formats)
            formats.push_back(item.format);
        return formats;
    }
    return session ? session->Formats() : std::vector<int>();
}

const std::string* MyClipboardBase::FormatBytes(int format)
{
    if (pending) {
        for (const auto& item : pending->formats) {
            if (item.format == format)
                return item.hasData ? &item.bytes : nullptr;
        }
        return nullptr;
    }
    return session ? session->Data(format) : nullptr;
}

bool MyClipboardBase::GetClipboardContent(MCContentDataBase* content, wxString* appname,
                                          wxString* apptitle, wxString* url)
{
    content->formats.clear();
    ownerChangedWhileReading = false;
    givenUp = {};

    // The program is that of the owner whose formats are read: on X another
    // program may take the clipboard at any moment, also between a look at
    // the owner and the opening of the session that reads it.
    const bool wantsInfo =
        appname || apptitle || (formatFilter && formatFilter->WantsApplicationInfo());
    platform::XWindowId infoOwner = 0;
    wxString name;
    auto sourceAllowed = [&](platform::XWindowId owner) {
        wxString title;
        infoOwner = owner;
        if (wantsInfo) {
            platform::SystemClipboard::Get().DescribeOwner(owner, name, title);
            if (appname)
                *appname = name;
            if (apptitle)
                *apptitle = title;
        }
        return !formatFilter || formatFilter->IsApplicationAllowed(name);
    };
    if (!sourceAllowed(opened && session ? session->Owner()
                                         : platform::SystemClipboard::Get().Owner()))
        return false;

    if (!opened)
        Open();
    if (session && session->Owner() != infoOwner && !sourceAllowed(session->Owner()))
        return false;

    // Too much text refuses the whole change, whatever else it holds. The
    // size is that of the text as Windows would keep it (UTF-16, NUL ended).
    // The reader stops a text transfer as soon as it can only be too long.
    const long limit = limitTextSize ? GetFilterOutBigTextClipsKB() : 0;
    if (limit > 0) {
        const size_t maxBytes = static_cast<size_t>(limit) * 1024;
        if (session)
            session->LimitText(maxBytes);
        const std::vector<int> offered = EnumFormats();
        if (std::find(offered.begin(), offered.end(), CF_UNICODETEXT) != offered.end()) {
            const std::string* text = FormatBytes(CF_UNICODETEXT);
            if (text ? text->size() > maxBytes : session && session->TextTooLarge())
                return false;
        }
    }

    if (formatFilter)
        formatFilter->Begin(content, this);
    const int htmlFormat = GetFormatIdByName("HTML Format");
    for (int format : EnumFormats()) {
        if (formatFilter && !formatFilter->IsFormatAllowed(format))
            continue;
        MCFormatDataPtr data = GetClipboardFormatData(format);
        if (!data)
            continue;
        content->AddFormat(data);
        if (url && format == htmlFormat)
            *url = ExtractSourceUrl(static_cast<const char*>(data->data.GetData()),
                                    data->data.GetDataLen());
    }
    if (formatFilter)
        formatFilter->End();
    // The owner changed or went away while we read: what came is not its
    // whole offer (an HTML clip would be stored as plain text, a picture
    // without its picture). A new owner's change comes with its own notice.
    if (session && session->OwnerLost()) {
        ownerChangedWhileReading = true;
        content->formats.clear();
        if (url)
            url->clear();
        return false;
    }
    if (session)
        givenUp = session->GaveUp();
    return !content->formats.empty();
}

MCFormatDataPtr MyClipboardBase::GetClipboardFormatData(int format)
{
    wxCHECK_MSG(opened, nullptr, "Clipboard must be open");
    if (!pending) {
        const auto found = readFormats.find(format);
        if (found != readFormats.end())
            return found->second;
    }
    auto data = std::make_shared<MCFormatData>();
    if (_GetClipboardFormatData(format, *data))
        data->SetFormat(format);
    else
        data.reset();
    if (!pending)
        readFormats[format] = data;
    return data;
}

bool MyClipboardBase::_GetClipboardFormatData(int format, MCFormatData& target)
{
    wxCHECK_MSG(opened, false, "Clipboard must be open");
    target.data.SetDataLen(0);
    if (pending) {
        const std::string* bytes = FormatBytes(format);
        if (!bytes || bytes->empty())
            return false;
        target.data.AppendData(bytes->data(), bytes->size());
        return true;
    }
    // Read straight into the format, without a second copy in the session:
    // a text of megabytes is converted once, into the buffer that keeps it.
    return session && session->TakeData(format, target.data) && target.data.GetDataLen() > 0;
}

bool MyClipboardBase::SetClipboardContent(MCContentDataBase* clip)
{
    wxCHECK_MSG(opened, false, "Clipboard must be open");
    // Without the clipboard nothing written below would reach anyone: a
    // caller that went on to paste would paste what another program holds.
    if (!Empty())
        return false;
    wxCHECK_MSG(clip, false, "Clipboard Content Data is empty");
    for (const MCFormatDataPtr& format : clip->formats)
        SetClipboardData(format->format, format->data.GetData(), format->data.GetDataLen());
    // Another program that took the clipboard back at once has it now.
    if (!platform::SystemClipboard::Get().Owns(pending->serial)) {
        wxLogDebug("Another program took the clipboard while a clip was put on it.");
        return false;
    }
    return true;
}

bool MyClipboardBase::SetClipboardData(int format, const void* bytes, size_t size)
{
    wxCHECK_MSG(opened, false, "Clipboard must be open");
    if (!pending) {
        // Like Windows: only the program that emptied the clipboard may fill it.
        wxFAIL_MSG(wxString::Format("Failed to set clipboard data for %i - %s, error - %i", format,
                                    GetFormatName(format), 0));
        return false;
    }
    platform::ClipboardFormatBytes item;
    item.format = format;
    if (bytes == nullptr) {
        item.hasData = false; // the marker form: a format without data
    } else {
        try {
            item.bytes.assign(static_cast<const char*>(bytes), size);
        } catch (const std::bad_alloc&) {
            wxFAIL_MSG("Can't obtain memory");
            return false;
        }
    }
    // Setting a format again replaces its data, in its first place.
    auto& formats = pending->formats;
    auto existing = std::find_if(formats.begin(), formats.end(),
                                 [format](const auto& entry) { return entry.format == format; });
    if (existing != formats.end())
        *existing = std::move(item);
    else
        formats.push_back(std::move(item));
    return true;
}

void MyClipboardBase::AddViewerIgnoreMarker()
{
    SetClipboardData(GetFormatIdByName(platform::viewerIgnoreFormatName), nullptr, 0);
}

uint64_t ClipboardFetchCount(uint64_t serial)
{
    return serial != 0 ? platform::SystemClipboard::Get().FetchCount(serial) : 0;
}

bool WaitForClipboardFetch(uint64_t serial, uint64_t after, std::chrono::milliseconds timeout)
{
    return serial != 0 && platform::SystemClipboard::Get().WaitForFetch(serial, after, timeout);
}

bool OwnsClipboard(uint64_t serial)
{
    return serial != 0 && platform::SystemClipboard::Get().Owns(serial);
}

bool IsClipboardFormatAvailable(int format)
{
    return platform::SystemClipboard::Get().HasFormat(format);
}

void GetAppInfo(unsigned long window, wxString& appname, wxString& apptitle)
{
    platform::SystemClipboard::Get().DescribeOwner(window, appname, apptitle);
}

bool PutTextOnClipboard(const wxString& text)
{
    MyClipboardBase clipboard(nullptr);
    if (!clipboard.Open())
        return false;
    if (!clipboard.Empty())
        return false;
    wxMemoryBuffer units;
    platform::AppendUtf16Le(units, text, true);
    const bool set =
        clipboard.SetClipboardData(CF_UNICODETEXT, units.GetData(), units.GetDataLen());
    // The text reaches the clipboard only when it is closed: a failure there
    // is a failure of the whole call.
    const bool closed = clipboard.Close();
    return set && closed;
}

bool MCContentDataBase::ReadFromClipboard(MyClipboardBase* clipboard)
{
    return clipboard->GetClipboardContent(this, nullptr, nullptr, nullptr);
}

bool MCContentDataBase::PutToClipboard(MyClipboardBase* clipboard, bool addViewerIgnore)
{
    const bool put = clipboard->SetClipboardContent(this);
    // Without the clipboard there is nothing to mark.
    if (put && addViewerIgnore)
        clipboard->AddViewerIgnoreMarker();
    return put;
}

bool MCContentData::ReadFromClipboard(MyClipboardBase* clipboard)
{
    if (!clipboard->GetClipboardContent(this, &appname, &apptitle, &url))
        return false;
    DetermineType();
    MakeDescription();
    return true;
}
