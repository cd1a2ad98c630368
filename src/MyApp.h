#pragma once

#include <wx/app.h>
#include <wx/debugrpt.h>

#include <memory>
#include <string>
#include <vector>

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
    int OnExit() override;
    void OnFatalException() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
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

private:
    // The command that the fatal-signal handler starts to report a crash.
    std::vector<std::string> CrashReporterCommand() const;
    void InitFolders();
    void CreateConfig();

    std::unique_ptr<platform::EndOfSessionWatch> endOfSessionWatch;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(MyApp);

// Whether the program runs in portable mode (never outside the program).
bool IsPortableMode();
