#pragma once

#include <wx/app.h>
#include <wx/debugrpt.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLocalizationHelper;
class InstanceLock;
class stServer;
enum class FolderFault;
enum class InstanceAnswer;

namespace platform {
class EndOfSessionWatch;
}

// The application object: owns the process from the command line to the
// last clean-up, fixes the folders, opens the configuration store, creates the
// main window, and handles the end of the session, crashes and restarts.
class MyApp : public wxApp
{
public:
    MyApp();
    ~MyApp() override;

    bool OnInit() override;
    // The event loop, unless start-up ended for another instance.
    int OnRun() override;
    // Before the settings store closes, a main window still there (the
    // event loop ended under it) goes as at a quit, storing what waits.
    int OnExit() override;
    void OnFatalException() override;

    // An exception that escapes an event handler, a call queued for the
    // event loop, or the toolkit's handling of an event: it is reported (on
    // standard error with what was being done, and to the user once), what
    // waits to be saved is saved at once, and the program runs on.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                          wxEvent& event) const override;
    void ProcessPendingEvents() override;
    bool OnExceptionInMainLoop() override;
    // One that went on through the event loop's own code, which cannot be
    // trusted afterwards: the loop has ended and the main window has gone,
    // storing what waited (OnExit). It is reported, and the program ends.
    void OnUnhandledException() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    // Answers a command line that asks for the usage (printed on standard
    // output, status 0) or holds a switch the program does not know (the
    // error and the usage on standard error, a failure status) before the
    // toolkit needs a display; nothing for one that starts the program.
    static std::optional<int> AnswerWithoutDisplay(int argc, char** argv);
    // The user's session ends (SIGTERM or SIGHUP): save, close the store,
    // destroy the main window without asking. Never vetoed.
    virtual void OnQueryEndSession(wxCloseEvent& event);

    void CreateCrashReport(wxDebugReport::Context context);
    // Starts the executable again (with "--restart"); does not wait for it.
    void Restart();
    // In portable mode a path inside the program folder becomes relative to
    // it; any other path, and every path outside portable mode, is unchanged.
    wxString MakePortablePath(const wxString& path) const;
    void CreateMainFrame();
    // Counts this start and sets the addresses of the maker's web pages.
    void InitUsageStats();

    bool portableMode = false;
    bool restartMode = false;
    // This process only reports the crash of the process that started it.
    bool crashReportMode = false;
    // Whether this process is the user's one instance of the program. When
    // another one runs, it has been asked to show or hide its main window
    // (with `text` as the request's data), or the user has been told that it
    // does not answer; start-up then ends.
    bool CheckForSingleInstance(const wxString& text);

    // Set when another instance runs: the process then ends at once with it,
    // 0 when that instance took the request, 1 when it did not answer.
    std::optional<int> otherInstanceResult;

    // The lock of the one instance and its channel; released in this order's
    // reverse at exit, and before a restart so that the new process passes.
    std::unique_ptr<InstanceLock> instanceChecker;
    std::unique_ptr<stServer> ipcServer;
    std::unique_ptr<CLocalizationHelper> localizationHelper;
    // The lock of the data folder, in the folder itself: whatever becomes of
    // the instance's lock and channel (another user's folder in their way, a
    // cleaner of temporary files), two processes never open one history.
    // Held from before the settings are read until they are written at exit.
    std::unique_ptr<InstanceLock> dataLock;

private:
    // The switches of the command line, on `parser`.
    static void DescribeSwitches(wxCmdLineParser& parser);
    // The command that the fatal-signal handler starts to report a crash.
    std::vector<std::string> CrashReporterCommand() const;
    // Sets the program and data folders (`programDir`, `dataDir`) and the
    // address of the resource archive; makes nothing.
    void FixFolders();
    void InitFolders();
    void CreateConfig();
    // The single-instance check's end for a later start: the request went to
    // the running instance (status 0), or the user is told why not (1).
    bool HandOver(InstanceAnswer answer, const wxString& instanceDisplay);
    // Takes the lock of the data folder (made first when missing); false when
    // another process holds it.
    bool LockDataFolder();
    // Tells the user the text that `say` makes, on standard error and in a
    // box, in the language of the settings in the data folder; the start then
    // ends with status 1.
    bool TellAndEnd(const std::function<wxString()>& say);
    // Makes the instance's folder, lock and channel again where they are
    // gone: a later start must find this instance, not run beside it.
    void OnInstanceWatch(wxTimerEvent& event);
    void ReleaseSingleInstance();
    // Tells the user what kept this instance from its lock or its channel.
    void ReportInstanceTrouble();

    std::unique_ptr<platform::EndOfSessionWatch> endOfSessionWatch;
    // The session's end holds back the boxes of what it says (which goes to
    // standard error at once) until the main window has gone.
    bool endOfSessionHeldMessages = false;
    // The close request came before the main window was made.
    bool closeRequested = false;
    // What the single-instance check could not make or use: the lock, the
    // channel, or a folder for both; its path and the system's error number
    // (the reason of a folder).
    struct InstanceTrouble
    {
        enum class Kind
        {
            Lock,
            Channel,
            Folder,
        };
        Kind kind;
        wxString path;
        int error;
        FolderFault folderFault;
    };
    std::vector<InstanceTrouble> instanceTrouble;
    // The folder of the instance's lock and channel (empty without one) and
    // the timer that keeps them there.
    wxString instanceFolder;
    wxTimer instanceWatch;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(MyApp);

// Whether the program runs in portable mode (never outside the program).
bool IsPortableMode();
