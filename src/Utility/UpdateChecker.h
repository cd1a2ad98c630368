#pragma once

// Whether the maker offers a newer version: the check's settings (period,
// failure count), one check's request and reply, and its message to the user.
//
// The reply is a short text: its first character is the separator, then
// fields each ended by the next separator: (1) the version as a decimal
// number with "." as decimal point, (2) the version as shown, (3) its release
// date, (4) a description. A reply of fewer than two characters names no
// newer version.

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

// One check, made by the code that starts it and destroyed at its end.
// Destroying a check that failed counts the failure: after the third failure
// in a row the period counts as checked, so that an unreachable server is not
// asked at every start.
class UpdateChecker
{
public:
    UpdateChecker() = default;
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Retrieves the reply at `address`, and tells the user (below). True when
    // a newer version was announced. Waits for the server on the calling
    // thread: the program runs it on a worker thread (BackgroundUpdateCheck)
    // and then only the announcement here (Announce).
    bool CheckForUpdates(const wxString& address, double currentVersion,
                         const wxString& currentVersionText, const wxString& webSite, bool silent);
    // -1 failed, 0 no newer version, 1 a newer version.
    int Retrieve(const wxString& address, double currentVersion, bool mark);
    // Fills `reply` from the address; false (and `failed`) when there is no
    // usable reply.
    bool Fetch(const wxString& address);
    wxString GetMessage(const wxString& currentVersionText) const;

    // The network half of Fetch: no toolkit state, so any thread may run it.
    struct Download
    {
        bool ok = false;
        std::string body;
        int redirectCount = 0;
        std::string error;
    };
    // Follows up to five redirections; sends `userAgent` as the program's name.
    static Download DownloadReply(const std::string& address, const std::string& userAgent);
    // Takes a finished download as Fetch would.
    bool TakeDownload(const Download& download);
    // What Retrieve does once the reply is there.
    int ReadReply(double currentVersion, bool mark);
    // Tells the user the outcome `result` of ReadReply: errors always, "no
    // newer version" unless silent, a newer version with the offer to open
    // `webSite`. True when a newer version was announced.
    bool Announce(int result, const wxString& currentVersionText, const wxString& webSite,
                  bool silent);

    bool newVersionAvailable = false;
    double latestVersion = 0;
    wxString reply;
    wxString versionText;
    wxString releaseDate;
    wxString description;
    wxChar separator = 0;
    bool failed = false;
    int redirectCount = 0;
};

// Reads "/updates/CCheckForUpdates" with the caller's default.
bool IsAutoUpdateCheckEnabled(bool enabledDefault);
// Whether the automatic check is due at `now`: on, and at least the period's
// calendar days after the last completed check. The first call ever stores
// today and says no, so that the first check comes a period after the first
// start.
bool IsUpdateCheckDue(bool enabledDefault, long periodDefault,
                      const wxDateTime& now = wxDateTime::Now());
// The period is checked: "/updates/LastUpdate" = today, one more completed
// check, no failures.
void MarkUpdateChecked(const wxDateTime& now = wxDateTime::Now());
long GetUpdateErrorCount();
void SetUpdateErrorCount(long count);
long GetUpdateNumber();
void SetUpdateNumber(long number);
long GetUpdatePeriodicity(long periodDefault);

// The version field of a reply as a number: digits with at most one "."
// between digits. False for anything else.
bool ParseVersionNumber(const wxString& text, double& version);

// Runs the network half of one check at a time on a worker thread, so that
// the user interface, hot keys and clipboard capture stay live however slow
// the server is; the download comes back to `done` on the user-interface
// thread. A request still running when this object goes is abandoned: its
// thread ends on its own and reports to nobody, so the program never waits
// for a silent server.
class BackgroundUpdateCheck : public wxEvtHandler
{
public:
    using Done = std::function<void(const UpdateChecker::Download& download)>;

    explicit BackgroundUpdateCheck(Done done);
    ~BackgroundUpdateCheck() override;

    // False, and nothing started, while a check runs.
    bool Start(const wxString& address);
    bool IsRunning() const { return running; }

private:
    struct Channel;

    void OnFinished(wxThreadEvent& event);

    Done done;
    std::shared_ptr<Channel> channel;
    bool running = false;
};
