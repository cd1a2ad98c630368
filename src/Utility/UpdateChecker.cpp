#include "Utility/UpdateChecker.h"

#include "Base/HttpGet.h"
#include "Utility/LocalDates.h"
#include "Utility/UsageStats.h"
#include "Utility/WholeNumber.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The counters stay within what a settings file can hold and a user can read.
constexpr long counterMax = INT_MAX - 1;
// Each network operation, and the whole check with its redirections.
constexpr std::chrono::seconds operationTimeout{15};
constexpr std::chrono::seconds checkTimeout{60};
// A longer reply is no update reply; five redirections are followed.
constexpr std::size_t maxReplyBytes = 64 * 1024;
constexpr int maxRedirections = 5;
// What a message box shows of the reply's texts, in characters.
constexpr size_t maxShownField = 100;
constexpr size_t maxShownDescription = 2000;
constexpr size_t maxShownLines = 30;

wxString AppDisplayName()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppDisplayName() : wxString("Kestrilog");
}

wxString UserAgent()
{
    return AppDisplayName() + " Check New Version";
}

wxConfigBase* Config()
{
    return wxConfigBase::Get(false);
}

long ReadCounter(const char* key)
{
    const wxConfigBase* config = Config();
    return config ? ReadWholeNumber(*config, key, {0, 0, counterMax}) : 0;
}

void WriteCounter(const char* key, long value)
{
    if (wxConfigBase* config = Config()) {
        config->Write(key, value);
        config->Flush();
    }
}

// A text from the network as a message box may show it: without control
// characters other than line breaks and tabs, without the characters that
// reorder text, and not longer than `maxChars` characters and `maxLines`
// lines.
wxString AsShownText(const wxString& text, size_t maxChars, size_t maxLines)
{
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    wxString shown;
    size_t lines = 1;
    for (wxUniChar c : text) {
        const auto value = c.GetValue();
        const bool control = value < 0x20 || (value >= 0x7F && value < 0xA0);
        const bool reordering =
            (value >= 0x202A && value <= 0x202E) || (value >= 0x2066 && value <= 0x2069);
        if ((control && value != '\n' && value != '\t') || reordering)
            continue;
        if (shown.length() == maxChars || (value == '\n' && lines == maxLines)) {
            shown << ellipsis;
            break;
        }
        lines += value == '\n' ? 1 : 0;
        shown << c;
    }
    return shown;
}

} // namespace

UpdateChecker::~UpdateChecker()
{
    if (!failed)
        return;
    const long count = std::min(GetUpdateErrorCount() + 1, counterMax);
    SetUpdateErrorCount(count);
    if (count > 2)
        MarkUpdateChecked();
}

bool UpdateChecker::CheckForUpdates(const wxString& address, double currentVersion,
                                    const wxString& currentVersionText, const wxString& webSite,
                                    bool silent)
{
    return Announce(Retrieve(address, currentVersion, true), currentVersionText, webSite, silent);
}

int UpdateChecker::Retrieve(const wxString& address, double currentVersion, bool mark)
{
    if (!Fetch(address))
        return -1;
    return ReadReply(currentVersion, mark);
}

bool UpdateChecker::Fetch(const wxString& address)
{
    return TakeDownload(DownloadReply(address.utf8_string(), UserAgent().utf8_string()));
}

UpdateChecker::Download UpdateChecker::DownloadReply(const std::string& address,
                                                     const std::string& userAgent)
{
    const platform::HttpHeaders headers = {
        {"Accept", "text/*"},
        {"Content-type", "text/html; charset=utf-8"},
        {"User-Agent", userAgent},
    };
    const auto end = Clock::now() + checkTimeout;
    Download download;
    std::string current = address;
    for (;;) {
        const auto where = platform::ParseHttpAddress(current);
        if (!where) {
            download.error = "not a plain HTTP address: " + current;
            return download;
        }
        platform::HttpLimits limits;
        limits.operationTimeout = operationTimeout;
        limits.totalTimeout =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        limits.maxBodyBytes = maxReplyBytes;
        if (limits.totalTimeout.count() <= 0) {
            download.error = "no reply in time";
            return download;
        }
        const platform::HttpReply reply = platform::HttpGet(*where, headers, limits);
        if (!reply.ok) {
            download.error = reply.error;
            return download;
        }
        if (reply.status == 301 || reply.status == 302 || reply.status == 307) {
            if (++download.redirectCount > maxRedirections) {
                download.error = "too many redirections";
                return download;
            }
            if (reply.location.empty()) {
                download.error = "a redirection that leads nowhere";
                return download;
            }
            current = platform::ResolveHttpLocation(*where, reply.location);
            continue;
        }
        // An error page is the server's, not an answer to the question.
        if (reply.status < 200 || reply.status > 299) {
            download.error = "HTTP status " + std::to_string(reply.status);
            return download;
        }
        download.ok = true;
        download.body = reply.body;
        return download;
    }
}

bool UpdateChecker::TakeDownload(const Download& download)
{
    redirectCount = download.redirectCount;
    reply.clear();
    if (download.ok) {
        reply = wxString::FromUTF8(download.body.data(), download.body.size());
        // Bytes that are no UTF-8 text are no answer either.
        if (reply.empty() && !download.body.empty()) {
            failed = true;
            wxLogDebug("update check: the reply is not UTF-8 text");
            return false;
        }
        return true;
    }
    failed = true;
    wxLogDebug("update check: %s", wxString::FromUTF8(download.error));
    return false;
}

int UpdateChecker::ReadReply(double currentVersion, bool mark)
{
    wxString text = reply;
    text.Trim(true).Trim(false);
    if (text.length() < 2)
        return 0;
    separator = text[0];

    // Fields 1 to 4, each ended by the next separator; a missing one is empty.
    wxString fields[4];
    size_t start = 1;
    for (wxString& field : fields) {
        if (start > text.length())
            break;
        const size_t end = text.find(separator, start);
        field = text.substr(start, end == wxString::npos ? wxString::npos : end - start);
        start = end == wxString::npos ? text.length() + 1 : end + 1;
    }

    if (!ParseVersionNumber(fields[0], latestVersion)) {
        failed = true;
        return -1;
    }
    if (mark)
        MarkUpdateChecked();
    if (latestVersion > currentVersion) {
        newVersionAvailable = true;
        versionText = fields[1];
        releaseDate = fields[2];
        description = fields[3];
        return 1;
    }
    return 0;
}

wxString UpdateChecker::GetMessage(const wxString& currentVersionText) const
{
    const wxString appName = AppDisplayName();
    if (failed)
        return wxString::Format(_("Error while getting information about new version of %s"),
                                appName);
    if (newVersionAvailable)
        return wxString::Format(_("New version of %s is available.\n\n   Current version:  %s\n  "
                                  " New version:  %s\n   Release date:  %s\n\n%s"),
                                appName, currentVersionText,
                                AsShownText(versionText, maxShownField, 1),
                                AsShownText(releaseDate, maxShownField, 1),
                                AsShownText(description, maxShownDescription, maxShownLines));
    return wxString::Format(_("You are using the latest version of %s"), appName);
}

bool UpdateChecker::Announce(int result, const wxString& currentVersionText,
                             const wxString& webSite, bool silent)
{
    const wxString appName = AppDisplayName();
    if (result < 0) {
        wxMessageBox(GetMessage(currentVersionText), appName + ": " + _("Error"),
                     wxOK | wxICON_ERROR);
        return false;
    }
    if (result == 0) {
        if (!silent)
            wxMessageBox(GetMessage(currentVersionText), appName + _(" Check for new version"),
                         wxOK);
        return false;
    }
    // Nobody asked for the automatic check's question: a Return meant for
    // the window it comes over must not open a web page.
    if (wxMessageBox(GetMessage(currentVersionText) +
                         _("\n\nDo you want to open website for an update?"),
                     appName, wxYES_NO | wxICON_INFORMATION | (silent ? wxNO_DEFAULT : 0)) == wxYES)
        OpenWebPage(webSite);
    return true;
}

bool ParseVersionNumber(const wxString& text, double& version)
{
    // Digits, with one point between digits: no signs, blanks, exponents,
    // hexadecimal numbers or infinities.
    const auto isDigit = [](wxUniChar c) {
        return c >= '0' && c <= '9';
    };
    if (text.empty() || !isDigit(text[0]) || !isDigit(text.Last()))
        return false;
    size_t points = 0;
    for (const wxUniChar c : text) {
        if (c == '.')
            ++points;
        else if (!isDigit(c))
            return false;
    }
    return points <= 1 && text.ToCDouble(&version);
}

bool IsAutoUpdateCheckEnabled(bool enabledDefault)
{
    const wxConfigBase* config = Config();
    return config ? config->ReadBool("/updates/CCheckForUpdates", enabledDefault) : enabledDefault;
}

bool IsUpdateCheckDue(bool enabledDefault, long periodDefault, const wxDateTime& now)
{
    if (!IsAutoUpdateCheckEnabled(enabledDefault))
        return false;
    const wxConfigBase* config = Config();
    if (!config)
        return false;
    wxString stored;
    long long last = 0;
    if (config->Read("/updates/LastUpdate", &stored))
        stored.ToLongLong(&last);
    const auto days = last == 0 ? std::nullopt : CalendarDaysBetween(last, now);
    if (!days) {
        // No check yet (or nothing a clock could have written): the first
        // comes a full period from today.
        MarkUpdateChecked(now);
        return false;
    }
    return *days >= GetUpdatePeriodicity(periodDefault);
}

void MarkUpdateChecked(const wxDateTime& now)
{
    wxConfigBase* config = Config();
    if (!config)
        return;
    config->Write("/updates/LastUpdate", static_cast<long>(LocalMidnightSeconds(now)));
    SetUpdateNumber(std::min(GetUpdateNumber() + 1, counterMax));
    SetUpdateErrorCount(0);
}

long GetUpdateErrorCount()
{
    return ReadCounter("/updates/ErrorCount");
}

void SetUpdateErrorCount(long count)
{
    WriteCounter("/updates/ErrorCount", count);
}

long GetUpdateNumber()
{
    return ReadCounter("/updates/UpdateNumber");
}

void SetUpdateNumber(long number)
{
    WriteCounter("/updates/UpdateNumber", number);
}

long GetUpdatePeriodicity(long periodDefault)
{
    const wxConfigBase* config = Config();
    // The program never writes the period; a hand-edited one is held to
    // between a day and ten years.
    const WholeNumber period{std::clamp(periodDefault, 1L, 3650L), 1, 3650};
    return config ? ReadWholeNumber(*config, "/updates/UpdatePeriodicity", period) : period.value;
}

struct BackgroundUpdateCheck::Channel
{
    std::mutex mutex;
    // Null once the check's owner is gone: the thread then reports to nobody.
    wxEvtHandler* receiver = nullptr;
};

BackgroundUpdateCheck::BackgroundUpdateCheck(Done done)
    : done(std::move(done)), channel(std::make_shared<Channel>())
{
    channel->receiver = this;
    Bind(wxEVT_THREAD, &BackgroundUpdateCheck::OnFinished, this);
}

BackgroundUpdateCheck::~BackgroundUpdateCheck()
{
    std::lock_guard<std::mutex> lock(channel->mutex);
    channel->receiver = nullptr;
}

bool BackgroundUpdateCheck::Start(const wxString& address)
{
    if (running)
        return false;
    running = true;
    // The thread touches nothing of the toolkit: it gets plain copies.
    const std::string target = address.utf8_string();
    const std::string userAgent = UserAgent().utf8_string();
    std::shared_ptr<Channel> shared = channel;
    try {
        std::thread([shared, target, userAgent] {
            const UpdateChecker::Download download =
                UpdateChecker::DownloadReply(target, userAgent);
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->receiver) {
                auto* event = new wxThreadEvent();
                event->SetPayload(download);
                wxQueueEvent(shared->receiver, event);
            }
        }).detach();
    } catch (const std::system_error& error) {
        UpdateChecker::Download failed;
        failed.error = std::string("cannot start the check: ") + error.what();
        auto* event = new wxThreadEvent();
        event->SetPayload(failed);
        QueueEvent(event);
    }
    return true;
}

void BackgroundUpdateCheck::OnFinished(wxThreadEvent& event)
{
    running = false;
    const auto download = event.GetPayload<UpdateChecker::Download>();
    try {
        done(download);
    } catch (const std::exception& error) {
        wxLogError("update check: %s", error.what());
    }
}
