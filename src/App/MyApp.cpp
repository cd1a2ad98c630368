#include "App/MyApp.h"

#include "App/MainWindow/FlagScope.h"
#include "App/MainWindow/MainFrame.h"
#include "Base/EscapedExceptions.h"
#include "Base/FatalSignals.h"
#include "Core/UnicodeFunctions.h"
#include "Platform/MessageBoxTitles.h"
#include "Platform/SessionSignals.h"
#include "Platform/WindowSizes.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"
#include "Utility/Helpers.h"
#include "Utility/LocalizationHelper.h"
#include "Utility/SingleInstance.h"
#include "Utility/UsageStats.h"

#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

wxBEGIN_EVENT_TABLE(MyApp, wxApp)
    EVT_QUERY_END_SESSION(MyApp::OnQueryEndSession)
wxEND_EVENT_TABLE()

namespace {

const char* const configFileName = "kestrilog.cfg";

// How long a later start waits for the running instance to take its request:
// one that does not answer by then is hung or ending.
constexpr std::chrono::milliseconds instanceAnswerTimeout{2000};
// How long a restarted program waits for the instance that restarted it to
// end and let go of the lock.
constexpr std::chrono::milliseconds restartWaitTimeout{10000};
constexpr int instanceRetryMs = 50;

// The archive holds the settings and the program's state: the user's alone.
// Only the archive is written under the narrowed umask; the programs started
// afterwards (a file manager, the restarted program) keep the user's.
bool WriteReportArchive(wxDebugReport& report)
{
    wxCHANGE_UMASK(0077);
    return report.Process();
}

// After the report on standard error: the user learns of the first fault,
// and what waits in memory is stored now, while the program still can.
void AnswerEscapedException(const std::string&, const std::string& what)
{
    static bool told = false;
    if (!told) {
        told = true;
        wxLogError(_("Kestrilog met an unexpected error and stopped what it was doing:\n%s\nIt "
                     "keeps running."),
                   wxString::FromUTF8(what));
    }
    // A fault while it saves is reported without saving again.
    static bool saving = false;
    if (mainFrame && !saving) {
        const FlagScope scope(saving);
        mainFrame->SaveWhatWaits();
    }
}

// What was being done when a handler let an exception escape: the event's
// class, type and id, and the class of the object that handled it.
std::string DescribeHandling(const wxEvtHandler* handler, const wxEvent& event)
{
    std::string text = "handling " + platform::ReadableTypeName(typeid(event)) + " (type " +
                       std::to_string(event.GetEventType()) + ", id " +
                       std::to_string(event.GetId()) + ")";
    if (handler)
        text += " in " + platform::ReadableTypeName(typeid(*handler));
    return text;
}

} // namespace

MyApp::MyApp()
{
    // Failed preconditions return their failure value silently, and debug
    // messages are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    platform::SetEscapedExceptionHandler(&AnswerEscapedException);
}

MyApp::~MyApp()
{
    platform::SetEscapedExceptionHandler(nullptr);
}

void MyApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    DescribeSwitches(parser);
}

std::optional<int> MyApp::AnswerWithoutDisplay(int argc, char** argv)
{
    // There is no application object yet to say where messages go.
    wxMessageOutputStderr errors;
    wxMessageOutput* previous = wxMessageOutput::Set(&errors);
    wxCmdLineParser parser(argc, argv);
    DescribeSwitches(parser);
    std::optional<int> status;
    const int result = parser.Parse(false);
    if (result == -1) {
        const wxString usage = parser.GetUsageString();
        std::fputs(usage.utf8_str().data(), stdout);
        status = EXIT_SUCCESS;
    } else if (result != 0) {
        // The parser has said what is wrong.
        parser.Usage();
        status = EXIT_FAILURE;
    }
    wxMessageOutput::Set(previous);
    return status;
}

void MyApp::DescribeSwitches(wxCmdLineParser& parser)
{
    // The descriptions are shown as they stand; no default switches of the
    // toolkit are added.
    static const wxCmdLineEntryDesc switches[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "Show this message", wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "p", "portable",
         "Portable mode: keep the data (kestri.db, kestrilog.cfg etc) in the program's folder",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "restart", "Restart Kestrilog, for internal use",
         wxCMD_LINE_VAL_NONE, 0},
        // Started by a process of ours that dies of a fault, to report it.
        {wxCMD_LINE_SWITCH, nullptr, "crash-report", "", wxCMD_LINE_VAL_NONE, wxCMD_LINE_HIDDEN},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
    };
    parser.SetDesc(switches);
    parser.SetSwitchChars("-");
}

bool MyApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    const wxString exeName = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetFullName();
    portableMode = parser.Found("p") || IsPortableExecutableName(exeName);
    restartMode = parser.Found("restart");
    crashReportMode = parser.Found("crash-report");
    if (restartMode) {
        // Let the instance that asked for the restart end first.
        wxMilliSleep(2000);
    }
    return true;
}

bool MyApp::OnInit()
{
#ifdef __GLIBC__
    // Clips of megabytes come and go in buffers of their size. With a fixed
    // threshold each of them is mapped on its own and given back to the
    // system once freed; the allocator's own threshold would rise after the
    // first and serve the next ones from its heap, whose pages stay with
    // the process after the clip is stored.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Under the "C" locale, non-ASCII conversions to wxString silently fail.
    wxUILocale::UseDefault();
    // Boxes may come before the main window (another instance that does not
    // answer).
    platform::TitleUntitledMessageBoxes();
    // Before anything can ask for it: the store is never made on demand.
    wxConfigBase::DontCreateOnDemand();

    if (!wxApp::OnInit())
        return false;
    platform::CreateTopLevelWindowsAtTheirSize();
    mainFrame = nullptr;
    if (!crashReportMode)
        platform::InstallFatalSignalHandlers(CrashReporterCommand());
    SetAppName("Kestrilog");
    SetVendorName("QuellmarDorvent");

    // The process ends without running the event loop; its exit status says
    // whether the running instance took the request. A crash reporter runs
    // beside the instance whose crash it reports, which still holds the lock.
    if (!crashReportMode && !CheckForSingleInstance(wxString()))
        return true;

    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);
    wxImage::AddHandler(new wxXPMHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

    // Before any database opens: every connection gets the Unicode functions.
    RegisterUnicodeExtension();

    InitFolders();
    if (crashReportMode) {
        // The report of the process that started us, its questions, and
        // nothing else: no settings of our own, no window, no event loop.
        OnFatalException();
        return false;
    }
    // Asked to end while it asked for the language: the program ends as a
    // quit would, with nothing more made.
    if (closeRequested)
        return true;
    // In the user's language, now that it is known.
    ReportInstanceTrouble();

    InitUsageStats();

    endOfSessionWatch = std::make_unique<platform::EndOfSessionWatch>([this] {
        wxCloseEvent event(wxEVT_QUERY_END_SESSION);
        event.SetCanVeto(false);
        ProcessEvent(event);
    });

    CreateMainFrame();
    if (!mainFrame)
        return false;
    SetTopWindow(mainFrame);
    return true;
}

int MyApp::OnRun()
{
    if (otherInstanceResult)
        return *otherInstanceResult;
    if (closeRequested)
        return 0;
    return wxApp::OnRun();
}

void MyApp::InitFolders()
{
    programDir = wxFileName(wxStandardPaths::Get().GetExecutablePath())
                     .GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    dataDir = portableMode ? programDir : GetUserDataFolder(GetAppName());
    resourceZipUrl =
        wxFileSystem::FileNameToURL(wxFileName(FindProgramFile(programDir, "resource.bin")));
    if (!portableMode) {
        // The folder holds the clip history: private to the user, as the XDG
        // base-directory rules ask for the folders they create, also when an
        // earlier run or a copy left it open. The program folder of a
        // portable copy is the user's to arrange: only our files in it are
        // made private.
        MakeFolderPrivate(dataDir);
    }
    // A crash reporter takes the settings into the report as a file; the
    // store stays with the process that owns it.
    if (crashReportMode)
        return;
    CreateConfig();

    localizationHelper = std::make_unique<CLocalizationHelper>();
}

void MyApp::InitUsageStats()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    UsageCounters counters;
    wxString language;
    if (config) {
        counters = UpdateUsageCounters(*config, wxDateTime::Now());
        language = config->Read("/Options/Localization/LanguageStr", wxString());
    }
    SetWebPageAddresses(BuildUsageQuery(programVersionText, counters.days, counters.runs, language),
                        HasCyrillicKeyboardLayout());
    // The counters survive an abrupt end.
    if (config)
        config->Flush();
}

void MyApp::CreateConfig()
{
    // A missing file or backup is normal here; nothing is reported.
    wxLogNull quiet;
    InstallConfigStore(OpenConfigStore(dataDir + configFileName, GetAppName(), GetVendorName()));
}

void MyApp::CreateMainFrame()
{
    mainFrame = new MainFrame();
    if (!mainFrame->Create(nullptr, MainFrame::ID_MAIN_FRAME, "Kestrilog", wxDefaultPosition,
                           wxSize(450, 730),
                           wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                               wxRESIZE_BORDER | wxCLIP_CHILDREN | wxWANTS_CHARS)) {
        delete mainFrame;
        mainFrame = nullptr;
    }
}

bool MyApp::CheckForSingleInstance(const wxString& text)
{
    const wxString appName = GetAppName();
    const wxString folder = GetInstanceFolder(appName);
    // Without a folder of the user's alone there is no lock that another
    // user could not take or fake: this process runs as the first instance.
    if (folder.empty())
        return true;

    const wxString lockPath = folder + GetInstanceName(appName);
    const wxString serviceName = GetInstanceServiceName(folder, appName);
    const auto busy = [this] {
        // Both texts as they stand, untranslated.
        wxMessageBox("Sorry, the existing instance may be too busy too respond.\nPlease close any "
                     "open dialogs and retry.",
                     "Message", wxOK | wxICON_INFORMATION | wxCENTRE);
        otherInstanceResult = 1;
        return false;
    };
    using Clock = std::chrono::steady_clock;
    const Clock::time_point answerDeadline = Clock::now() + instanceAnswerTimeout;
    const Clock::time_point restartDeadline = Clock::now() + restartWaitTimeout;
    for (;;) {
        instanceChecker = std::make_unique<InstanceLock>();
        const InstanceLock::State lock = instanceChecker->Acquire(lockPath);
        if (lock != InstanceLock::State::HeldByAnother) {
            // The channel has the last word: an instance answers there also
            // when its lock file was taken away from under it (a clean-up of
            // the folder), and without a lock it is all there is to ask.
            // An instance that ends closes its channel before its lock.
            if (lock == InstanceLock::State::Unavailable) {
                instanceTrouble.push_back({lockPath, instanceChecker->Error(), true});
                instanceChecker.reset();
            }
            const InstanceAnswer answer =
                stClient::Execute(serviceName, appName, text, instanceAnswerTimeout);
            if (answer == InstanceAnswer::NoServer)
                break;
            instanceChecker.reset();
            instanceTrouble.clear();
            if (answer == InstanceAnswer::Delivered) {
                otherInstanceResult = 0;
                return false;
            }
            return busy();
        }
        // The instance that restarts us after its crash is still ending: it
        // waits for its crash reporter, which started us.
        if (restartMode && Clock::now() < restartDeadline) {
            wxMilliSleep(instanceRetryMs);
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(answerDeadline - Clock::now());
        const InstanceAnswer answer = stClient::Execute(
            serviceName, appName, text, std::max(left, std::chrono::milliseconds(instanceRetryMs)));
        if (answer == InstanceAnswer::Delivered) {
            // This start did what the user wanted: it ends without error.
            otherInstanceResult = 0;
            return false;
        }
        // An instance that has its lock but not yet its channel is starting
        // (two starts at once); one that has neither any more has ended.
        if (answer == InstanceAnswer::NoServer && Clock::now() < answerDeadline) {
            wxMilliSleep(instanceRetryMs);
            continue;
        }
        return busy();
    }

    ipcServer = std::make_unique<stServer>(
        appName,
        [] {
            if (mainFrame)
                mainFrame->ToggleMainWindow();
        },
        [this] {
            if (mainFrame) {
                mainFrame->PostCloseRequest();
                return;
            }
            // Before the main window: the questions of the start (the
            // language) end, and start-up ends after them.
            closeRequested = true;
            EndModalLoops();
        });
    if (const int error = ipcServer->Create(serviceName)) {
        // The program runs all the same; later starts end at the lock.
        instanceTrouble.push_back({serviceName, error, false});
        ipcServer.reset();
    }
    return true;
}

void MyApp::ReportInstanceTrouble()
{
    for (const InstanceTrouble& trouble : instanceTrouble) {
        const wxString reason = wxSysErrorMsgStr(static_cast<unsigned long>(trouble.error));
        if (trouble.lock)
            wxLogWarning(_("Kestrilog cannot lock %s: %s.\nAnother start of Kestrilog may not "
                           "find this one and run beside it."),
                         trouble.path, reason);
        else
            wxLogWarning(_("Kestrilog cannot listen at %s: %s.\nStarting Kestrilog again cannot "
                           "show this window: use its hot key or tray icon."),
                         trouble.path, reason);
    }
    instanceTrouble.clear();
}

void MyApp::ReleaseSingleInstance()
{
    // The channel first: a start that finds the lock free must find no
    // server of ours either.
    ipcServer.reset();
    instanceChecker.reset();
}

int MyApp::OnExit()
{
    // Only a fault that went through the event loop ends it while the main
    // window is there.
    delete mainFrame;
    // The server removes its socket.
    ReleaseSingleInstance();
    localizationHelper.reset();
    CloseConfigStore(false);
    wxApp::OnExit();
    return 0;
}

void MyApp::OnQueryEndSession(wxCloseEvent& WXUNUSED(event))
{
    if (!wxConfigBase::Get(false))
        return;
    if (mainFrame) {
        mainFrame->SaveState();
        mainFrame->Quit(true);
    } else {
        ExitMainLoop();
    }
    CloseConfigStore(true);
}

void MyApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    try {
        wxApp::CallEventHandler(handler, functor, event);
    } catch (...) {
        platform::ReportEscapedException(DescribeHandling(handler, event));
    }
}

void MyApp::ProcessPendingEvents()
{
    // A call queued with CallAfter runs in here without passing
    // CallEventHandler. Each fault has taken its call off the queue: the
    // calls after it still get their turn.
    for (;;) {
        try {
            wxApp::ProcessPendingEvents();
            return;
        } catch (...) {
            platform::ReportEscapedException("running a call queued for the event loop");
        }
    }
}

bool MyApp::OnExceptionInMainLoop()
{
    platform::ReportEscapedException("handling an event of the toolkit");
    return true;
}

void MyApp::OnUnhandledException()
{
    // Nothing is left to save or to carry on: the report, and a word to the
    // user that no message of the ended loop would bring.
    platform::SetEscapedExceptionHandler(nullptr);
    platform::ReportEscapedException("running the event loop");
    const wxString what = wxString::FromUTF8(platform::DescribeCurrentException());
    platform::RunGuarded("saying that the program ends", [&] {
        wxMessageBox(
            wxString::Format(_("Kestrilog met an unexpected error and has to end:\n%s"), what),
            GetAppName(), wxOK | wxICON_ERROR | wxCENTRE);
    });
}

void MyApp::OnFatalException()
{
    CreateCrashReport(wxDebugReport::Context_Exception);
}

void MyApp::CreateCrashReport(wxDebugReport::Context context)
{
    const wxString outputDir = dataDir + "CrashReport";
    MakeFolderPrivate(outputDir);

    auto report = std::make_unique<wxDebugReportCompress>();
    report->SetCompressedFileDirectory(outputDir);
    if (context == wxDebugReport::Context_Exception) {
        // The fault is another process's, our parent's: what the toolkit
        // gathers here would describe this one. The dying process handed its
        // signal and stack over on our standard input, and waits.
        report->AddText(GetAppName() + ".xml",
                        wxString::FromUTF8(platform::FaultDescriptionXml(
                            platform::ReadFaultDescription(STDIN_FILENO, getppid()))),
                        "process context description");
    } else {
        report->AddAll(context);
    }
    report->AddFile(dataDir + configFileName, "programm settings");

    // The archive goes to the output folder; the report's temporary folder,
    // with its copy of the settings, is removed with the report object.
    if (wxDebugReportPreviewStd().Show(*report) && WriteReportArchive(*report)) {
        wxLaunchDefaultApplication(outputDir);
        wxMessageBox("Please, send us this archive file with crash report. Thanks in advance.",
                     GetAppName(), wxOK | wxICON_INFORMATION | wxCENTRE);
    }
    if (wxMessageBox("Restart program?", GetAppName(), wxYES_NO | wxICON_QUESTION) == wxYES)
        Restart();
}

std::vector<std::string> MyApp::CrashReporterCommand() const
{
    std::vector<std::string> command = {wxStandardPaths::Get().GetExecutablePath().utf8_string(),
                                        "--crash-report"};
    if (portableMode)
        command.push_back("--portable");
    return command;
}

void MyApp::Restart()
{
    // So that the new instance passes its check.
    ReleaseSingleInstance();

    // An argument list, never a command line: the path may hold spaces.
    std::vector<wxString> args = {wxStandardPaths::Get().GetExecutablePath(), "--restart"};
    if (portableMode)
        args.push_back("--portable");
    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args)
        argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    wxExecute(argv.data(), wxEXEC_ASYNC);
}

bool IsPortableMode()
{
    const auto* app = dynamic_cast<MyApp*>(wxTheApp);
    return app && app->portableMode;
}

wxString MyApp::MakePortablePath(const wxString& path) const
{
    return portableMode ? MakePathRelativeTo(path, programDir) : path;
}
