#include "App/MyApp.h"

#include "App/MainWindow/FlagScope.h"
#include "App/MainWindow/MainFrame.h"
#include "Base/EscapedExceptions.h"
#include "Base/FatalSignals.h"
#include "Core/UnicodeFunctions.h"
#include "Platform/MessageBoxTitles.h"
#include "Platform/ModalActivation.h"
#include "Platform/SessionSignals.h"
#include "Platform/WindowSizes.h"
#include "Platform/XConnection.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"
#include "Utility/Helpers.h"
#include "Utility/LocalizationHelper.h"
#include "Utility/SingleInstance.h"
#include "Utility/TestHooks.h"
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
#include <functional>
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
// How often the running instance looks whether its lock and channel are still
// where a later start looks for them.
constexpr int instanceWatchMs = 2000;
// How long a later start waits for the channel of an instance that runs
// without one: one that is starting makes it at once, and one whose socket
// was removed makes it again at its next look, which a busy machine may hold
// up for a few seconds.
constexpr std::chrono::milliseconds channelWaitTimeout{5 * instanceWatchMs};
// The file of the data folder's lock, beside the settings.
const char* const dataLockName = "kestrilog.lock";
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

// What the end of the session says goes to standard error as well, as soon
// as it is said: the session may have no screen left for a box.
class StandardErrorEcho : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            std::fprintf(stderr, "Kestrilog: %s\n", message.utf8_string().c_str());
    }
};

} // namespace

MyApp::MyApp()
{
    // Failed preconditions return their failure value silently, and debug
    // messages are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    platform::SetEscapedExceptionHandler(&AnswerEscapedException);
    instanceWatch.SetOwner(this);
    Bind(wxEVT_TIMER, &MyApp::OnInstanceWatch, this, instanceWatch.GetId());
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
    platform::ActivateModalWindows();
    // The user started the program: what it asks before its window comes up
    // (the language, another instance that does not answer) comes with the
    // keyboard.
    const platform::UserRequestScope startedByTheUser;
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
    FixFolders();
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

void MyApp::FixFolders()
{
    programDir = wxFileName(wxStandardPaths::Get().GetExecutablePath())
                     .GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    dataDir = portableMode ? programDir : GetUserDataFolder(GetAppName());
    resourceZipUrl =
        wxFileSystem::FileNameToURL(wxFileName(FindProgramFile(programDir, "resource.bin")));
}

void MyApp::InitFolders()
{
    FixFolders();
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
    std::vector<UnusableFolder> passedOver;
    instanceFolder = GetInstanceFolder(appName, &passedOver);
    for (const UnusableFolder& folder : passedOver) {
        // Without a folder of the user's alone there is no lock that another
        // user could not take or fake: the user is told once the language is
        // known. A runtime folder passed over for the one in /tmp only on
        // standard error: all works.
        if (instanceFolder.empty())
            instanceTrouble.push_back(
                {InstanceTrouble::Kind::Folder, folder.path, folder.error, folder.fault});
        else
            std::fprintf(stderr,
                         "Kestrilog: the runtime folder %s (XDG_RUNTIME_DIR) is not used: %s. "
                         "The lock and the socket of the instance are in %s.\n",
                         folder.path.utf8_string().c_str(), folder.Reason().utf8_string().c_str(),
                         instanceFolder.utf8_string().c_str());
    }

    const wxString lockPath = instanceFolder + GetInstanceName(appName);
    const wxString serviceName = GetInstanceServiceName(instanceFolder, appName);
    // A later start on another display does not toggle a window that its
    // user cannot see.
    const wxString display = wxString::FromUTF8(platform::DisplayName());
    wxString instanceDisplay;
    const std::chrono::milliseconds answerTimeout = WaitForOtherPrograms(instanceAnswerTimeout);
    const auto ask = [&] {
        return stClient::Execute(serviceName, appName, text, answerTimeout, display,
                                 &instanceDisplay);
    };
    using Clock = std::chrono::steady_clock;
    const Clock::time_point channelDeadline = Clock::now() + channelWaitTimeout;
    const Clock::time_point restartDeadline =
        Clock::now() + WaitForOtherPrograms(restartWaitTimeout);
    std::optional<InstanceTrouble> lockTrouble;
    for (;;) {
        if (!instanceFolder.empty()) {
            instanceChecker = std::make_unique<InstanceLock>();
            const InstanceLock::State lock = instanceChecker->Acquire(lockPath);
            if (lock == InstanceLock::State::HeldByAnother) {
                instanceChecker.reset();
                // The instance that restarts us after its crash is still
                // ending: it waits for its crash reporter, which started us.
                if (restartMode && Clock::now() < restartDeadline) {
                    wxMilliSleep(instanceRetryMs);
                    continue;
                }
                const InstanceAnswer answer = ask();
                // An instance that has its lock but not its channel is
                // starting (two starts at once) or makes its channel again;
                // one that has neither any more has ended.
                if (answer == InstanceAnswer::NoServer && Clock::now() < channelDeadline) {
                    wxMilliSleep(instanceRetryMs);
                    continue;
                }
                return HandOver(answer, instanceDisplay);
            }
            lockTrouble.reset();
            if (lock == InstanceLock::State::Unavailable) {
                lockTrouble = InstanceTrouble{InstanceTrouble::Kind::Lock, lockPath,
                                              instanceChecker->Error(), FolderFault()};
                instanceChecker.reset();
            }
            // The channel has the last word: an instance answers there also
            // when its lock file was taken away from under it (a clean-up of
            // the folder), and without a lock it is all there is to ask.
            // An instance that ends closes its channel before its lock.
            const InstanceAnswer answer = ask();
            if (answer != InstanceAnswer::NoServer) {
                instanceChecker.reset();
                return HandOver(answer, instanceDisplay);
            }
        }
        // Nobody answers at the channel: this process is the instance, unless
        // one runs on the same data that this start cannot reach (its lock
        // and socket removed, or none to be had). Such an instance makes its
        // channel again at its next look; a restarted process waits for the
        // one that restarted it to end.
        if (LockDataFolder())
            break;
        instanceChecker.reset();
        if ((restartMode && Clock::now() < restartDeadline) ||
            (!instanceFolder.empty() && Clock::now() < channelDeadline)) {
            wxMilliSleep(instanceRetryMs);
            continue;
        }
        return TellAndEnd([] {
            return wxString::Format(
                _("Kestrilog already runs with the data in %s, and this start cannot reach it: "
                  "the same data is never opened twice.\nUse the hot key or the tray icon of the "
                  "running Kestrilog, or end it and start again."),
                dataDir);
        });
    }
    if (lockTrouble)
        instanceTrouble.push_back(*lockTrouble);
    if (instanceFolder.empty())
        return true;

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
    ipcServer->SetDisplay(display);
    // The program runs all the same, and the server tries again at each
    // look; meanwhile later starts end at the lock.
    if (const int error = ipcServer->Create(serviceName))
        instanceTrouble.push_back(
            {InstanceTrouble::Kind::Channel, serviceName, error, FolderFault()});
    instanceWatch.Start(instanceWatchMs);
    return true;
}

bool MyApp::HandOver(InstanceAnswer answer, const wxString& instanceDisplay)
{
    switch (answer) {
    case InstanceAnswer::Delivered:
        // This start did what the user wanted: it ends without error.
        otherInstanceResult = 0;
        return false;
    case InstanceAnswer::OtherDisplay:
        return TellAndEnd([&instanceDisplay] {
            return wxString::Format(
                _("Kestrilog already runs for this user on the display %s, not on this one (%s): "
                  "its window there was neither shown nor hidden.\nTo use Kestrilog on this "
                  "display, end that one first, or start this one with a data folder and a "
                  "runtime folder of its own (XDG_DATA_HOME and XDG_RUNTIME_DIR)."),
                instanceDisplay, wxString::FromUTF8(platform::DisplayName()));
        });
    case InstanceAnswer::Refused:
    case InstanceAnswer::NoAnswer:
    case InstanceAnswer::NoServer:
        break;
    }
    // Also heard from a display nobody looks at (that of scripts/run).
    std::fputs("Kestrilog: the running instance does not answer.\n", stderr);
    // Both texts as they stand, untranslated.
    wxMessageBox("Sorry, the existing instance may be too busy too respond.\nPlease close any "
                 "open dialogs and retry.",
                 "Message", wxOK | wxICON_INFORMATION | wxCENTRE);
    otherInstanceResult = 1;
    return false;
}

bool MyApp::LockDataFolder()
{
    if (!portableMode)
        MakeFolderPrivate(dataDir);
    dataLock = std::make_unique<InstanceLock>();
    const wxString path = dataDir + dataLockName;
    switch (dataLock->Acquire(path)) {
    case InstanceLock::State::Held:
        return true;
    case InstanceLock::State::HeldByAnother:
        dataLock.reset();
        return false;
    case InstanceLock::State::Unavailable:
        break;
    }
    // A folder that takes no file at all (read-only) takes no clip either.
    std::fprintf(
        stderr,
        "Kestrilog: cannot lock %s: %s. Another start of Kestrilog on the same data "
        "may not find this one and open the data beside it.\n",
        path.utf8_string().c_str(),
        wxSysErrorMsgStr(static_cast<unsigned long>(dataLock->Error())).utf8_string().c_str());
    dataLock.reset();
    return true;
}

bool MyApp::TellAndEnd(const std::function<wxString()>& say)
{
    // In the language of the settings, read without opening them: another
    // process may hold them.
    localizationHelper = std::make_unique<CLocalizationHelper>(dataDir + configFileName);
    const wxString text = say();
    // Also heard from a display nobody looks at (that of scripts/run).
    std::fprintf(stderr, "Kestrilog: %s\n", text.utf8_string().c_str());
    wxMessageBox(text, GetAppName(), wxOK | wxICON_INFORMATION | wxCENTRE);
    otherInstanceResult = 1;
    return false;
}

void MyApp::OnInstanceWatch(wxTimerEvent& WXUNUSED(event))
{
    // A cleaner of temporary files removes what it finds old: the folder in
    // /tmp, the lock file, the socket.
    if (!RestoreInstanceFolder(instanceFolder))
        return;
    if (!instanceChecker || !instanceChecker->StillHeld()) {
        auto lock = std::make_unique<InstanceLock>();
        if (lock->Acquire(instanceFolder + GetInstanceName(GetAppName())) ==
            InstanceLock::State::Held)
            instanceChecker = std::move(lock);
    }
    // Never in place of another instance's channel.
    if (ipcServer)
        ipcServer->KeepListening();
}

void MyApp::ReportInstanceTrouble()
{
    for (const InstanceTrouble& trouble : instanceTrouble) {
        const wxString reason = wxSysErrorMsgStr(static_cast<unsigned long>(trouble.error));
        switch (trouble.kind) {
        case InstanceTrouble::Kind::Lock:
            wxLogWarning(_("Kestrilog cannot lock %s: %s.\nAnother start of Kestrilog may not "
                           "find this one and run beside it."),
                         trouble.path, reason);
            break;
        case InstanceTrouble::Kind::Channel:
            wxLogWarning(_("Kestrilog cannot listen at %s: %s.\nStarting Kestrilog again cannot "
                           "show this window: use its hot key or tray icon."),
                         trouble.path, reason);
            break;
        case InstanceTrouble::Kind::Folder:
            wxLogWarning(_("Kestrilog cannot keep its lock and socket in %s: %s.\nStarting "
                           "Kestrilog again cannot show this window: use its hot key or tray "
                           "icon."),
                         trouble.path,
                         UnusableFolder{trouble.path, trouble.folderFault, trouble.error}.Reason());
            break;
        }
    }
    instanceTrouble.clear();
}

void MyApp::ReleaseSingleInstance()
{
    // The channel first: a start that finds the lock free must find no
    // server of ours either.
    instanceWatch.Stop();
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
    CloseConfigStore(false);
    // Once the settings are written: a start that opens them now reads what
    // this one saved.
    dataLock.reset();
    if (endOfSessionHeldMessages) {
        // The window and its files are closed: the box that says what the
        // end could not do holds up nothing but the end itself.
        endOfSessionHeldMessages = false;
        wxLog::Resume();
        wxLog::FlushActive();
    }
    localizationHelper.reset();
    wxApp::OnExit();
    return 0;
}

void MyApp::OnQueryEndSession(wxCloseEvent& WXUNUSED(event))
{
    if (!wxConfigBase::Get(false))
        return;
    // The end may run inside the loop of a box that is up now, whose log
    // holds back what is said meanwhile until the box returns, and the quit
    // below ends that box and every other running loop: a box shown before
    // the window has gone would be ended with them, or would keep the window
    // and its files open until the end's time is up. What the end says is
    // shown once the window has gone, the same with a box up or not.
    if (!endOfSessionHeldMessages) {
        endOfSessionHeldMessages = true;
        // The toolkit's target of boxes, made if nothing was said yet: the
        // chain passes every message on to it.
        wxLog::GetActiveTarget();
        new wxLogChain(new StandardErrorEcho);
        wxLog::Suspend();
    }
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
    dataLock.reset();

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
