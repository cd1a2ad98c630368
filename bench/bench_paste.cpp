// Pasting a stored clip into another program: the program's main window, its
// history database and its clipboard owner, on a display with a window
// manager, paste a clip of the history into the GTK text-field fixture 200
// times (the clip loaded from the database, put on the clipboard with the
// viewer-ignore marker, the paste keystroke sent), with Shift+Insert (the
// default) and with Ctrl+V. Prints p50/p99 from the request to the fixture
// holding the text, beside the floor measured in the same run: a bare XTest
// keystroke (one letter typed) to the same fixture. The runs alternate, so
// both see the same machine. Then the whole paste engine 100 times with
// "/Options/Sleep" at its default and at 0: the user's clipboard saved, the
// clip put and typed, the fetch awaited, the clipboard given back; with the
// share of the time that the engine's fixed pauses take.
//   tests/run-on-xvfb --wm -- build/bench/bench_paste
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Base/ClipboardFormats.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/SynthesizedInput.h"
#include "Core/UnicodeFunctions.h"
#include "FixtureProcess.h"
#include "Platform/WindowSizes.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int pastes = 200;
constexpr int enginePastes = 100;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Lets the program's window handle what came meanwhile (clipboard notices).
void HandleEvents()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
}

class Receiver
{
public:
    Receiver() : field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Paste benchmark"}) {}

    bool Start()
    {
        if (!field.WaitForLine(fixtures::StartsWith("ready "), 10s))
            return false;
        const std::string id = std::to_string(fixtures::ReadyWindow(field));
        return std::system(("xdotool windowactivate --sync " + id + " >/dev/null").c_str()) == 0;
    }

    // Empties the field and waits until it says so.
    bool Clear()
    {
        field.Poll();
        const size_t from = field.Lines().size();
        field.Send("clear");
        return field.WaitForLine([](const std::string& line) { return line == "text "; }, 5s,
                                 from) != nullptr;
    }

    // From now on, waits until the field holds `text`.
    bool WaitFor(const std::string& text, size_t from)
    {
        const std::string want = "text " + text;
        return field.WaitForLine([&want](const std::string& line) { return line == want; }, 5s,
                                 from) != nullptr;
    }

    size_t Lines()
    {
        field.Poll();
        return field.Lines().size();
    }

private:
    fixtures::FixtureProcess field;
};

struct Figures
{
    std::vector<double> ms;
    int missed = 0;

    void Print(const char* name) const
    {
        if (ms.empty()) {
            std::printf("  %-34s nothing arrived (%d missed)\n", name, missed);
            return;
        }
        std::printf("  %-34s p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms   (%zu, %d missed)\n", name,
                    Percentile(ms, 0.50), Percentile(ms, 0.99),
                    *std::max_element(ms.begin(), ms.end()), ms.size(), missed);
    }
};

int Paste(const std::filesystem::path& folder);

int Run(const std::filesystem::path& folder)
{
    const int rc = Paste(folder);
    CloseConfigStore(true);
    return rc;
}

int Paste(const std::filesystem::path& folder)
{
    RegisterUnicodeExtension();
    dataDir = wxString::FromUTF8(folder.string()) + "/";
    programDir = dataDir;
    {
        wxLogNull noBackupYet;
        InstallConfigStore(OpenConfigStore(wxString::FromUTF8((folder / "kestrilog.cfg").string()),
                                           "Kestrilog", "QuellmarDorvent"));
    }
    // After the first run: the window starts hidden, as it is when the user
    // pastes from the keyboard, and the history is in the folder.
    wxConfigBase::Get()->Write("/Stat/Wizard", 1L);
    wxConfigBase::Get()->Write("/Options/MinimizeOnRun", true);

    Receiver receiver;
    if (!receiver.Start()) {
        std::fprintf(stderr, "bench_paste: the text-field fixture did not start\n");
        return 1;
    }
    mainFrame = new MainFrame();
    // The window goes however the run ends.
    struct WindowGoes
    {
        ~WindowGoes()
        {
            if (!mainFrame)
                return;
            mainFrame->Destroy();
            for (int turn = 0; mainFrame && turn < 1000; ++turn) {
                HandleEvents();
                wxTheApp->ProcessIdle();
            }
        }
    } windowGoes;
    if (!mainFrame->Create(nullptr)) {
        std::fprintf(stderr, "bench_paste: no main window\n");
        return 1;
    }
    HandleEvents();
    auto* history = dynamic_cast<MyDataProvider*>(mainFrame->GetHistoryTab()->GetDataProvider());
    if (!history || !history->IsOpen()) {
        std::fprintf(stderr, "bench_paste: no history database\n");
        return 1;
    }
    const std::string text = "A clip pasted from the history, Grüße ✓";
    MCContentData record;
    record.formats = MakeTextContent(wxString::FromUTF8(text))->formats;
    record.title = wxString::FromUTF8(text);
    record.type = 1;
    DuplicateCheckList duplicates(0, history);
    const int id = history->AddNewLogEntry(record, &duplicates, false);
    if (id <= 0) {
        std::fprintf(stderr, "bench_paste: the clip was not stored\n");
        return 1;
    }

    Figures shiftInsert, ctrlV, keystroke;
    for (int i = 0; i < pastes; ++i) {
        for (int kind = 0; kind < 3; ++kind) {
            HandleEvents();
            if (!receiver.Clear()) {
                std::fprintf(stderr, "bench_paste: the field did not clear\n");
                return 1;
            }
            const size_t from = receiver.Lines();
            Figures& figures = kind == 0 ? shiftInsert : kind == 1 ? ctrlV : keystroke;
            const auto start = Clock::now();
            std::optional<CaptureGate::Hold> gate;
            if (kind == 2) {
                SendKeyPress('X');
            } else {
                // As a paste does: the gate closed while the program writes.
                gate.emplace(mainFrame->Gate());
                gate->NoteOwnWrite();
                const MCContentDataBasePtr clip = history->GetClipboardContentDataBase(id);
                {
                    MyClipboardBase clipboard(mainFrame, true);
                    if (!clip || !clip->PutToClipboard(&clipboard, true))
                        std::fprintf(stderr, "bench_paste: the clip was not put\n");
                }
                mainFrame->pasteWithCtrlV = kind == 1;
                mainFrame->Paste().SendPasteKeystroke();
            }
            if (receiver.WaitFor(kind == 2 ? "x" : text, from))
                figures.ms.push_back(Ms(Clock::now() - start));
            else
                ++figures.missed;
        }
    }
    std::printf("Pasting a stored clip into a GTK text field, %d times each:\n", pastes);
    shiftInsert.Print("paste with Shift+Insert");
    ctrlV.Print("paste with Ctrl+V");
    keystroke.Print("bare XTest keystroke (the floor)");

    // The whole paste engine, as a hot key or Enter in the list runs it: the
    // user's clipboard saved, the clip read and put, the keystroke typed,
    // the target's fetch awaited, the clipboard given back (the engine
    // returns only then). Measured from the call until it has returned and
    // the field holds the clip, with "/Options/Sleep" at its default and at 0.
    auto* tab = dynamic_cast<CHFrame*>(mainFrame->FindWindow(MainFrame::ID_HISTORY_TAB));
    if (!tab) {
        std::fprintf(stderr, "bench_paste: no history tab\n");
        return 1;
    }
    mainFrame->pasteWithCtrlV = false;
    mainFrame->restoreClipboard = true;
    std::printf("The paste engine (clipboard saved and given back), %d times each:\n",
                enginePastes);
    for (const long sleep : {100L, 0L}) {
        mainFrame->pasteSleep = sleep;
        Figures engine;
        int notRestored = 0;
        const wxString userClipboard = "the user's own clipboard";
        for (int i = 0; i < enginePastes; ++i) {
            HandleEvents();
            if (!receiver.Clear() || !PutTextOnClipboard(userClipboard)) {
                std::fprintf(stderr, "bench_paste: the field or the clipboard was not ready\n");
                return 1;
            }
            const size_t from = receiver.Lines();
            const auto start = Clock::now();
            const bool pasted =
                tab->PasteClip(history->GetClipboardContentDataBase(id), true, nullptr);
            if (pasted && receiver.WaitFor(text, from))
                engine.ms.push_back(Ms(Clock::now() - start));
            else
                ++engine.missed;
            MyClipboardBase clipboard(nullptr, true);
            const MCFormatDataPtr restored = clipboard.GetClipboardFormatData(CF_UNICODETEXT);
            const MCFormatDataPtr expected = MakeTextContent(userClipboard)->formats.front();
            if (!restored || restored->data.GetDataLen() != expected->data.GetDataLen() ||
                std::memcmp(restored->data.GetData(), expected->data.GetData(),
                            expected->data.GetDataLen()) != 0)
                ++notRestored;
        }
        const std::string name = "engine, Sleep " + std::to_string(sleep) + " ms";
        engine.Print(name.c_str());
        if (!engine.ms.empty()) {
            // The engine's own fixed pauses: "/Options/Sleep" before and
            // after the keystroke.
            const double fixed = 2.0 * static_cast<double>(sleep);
            std::printf("  %-34s fixed sleeps %.0f ms = %.0f%% of p50; clipboard not given back "
                        "%d times\n",
                        "", fixed, 100.0 * fixed / Percentile(engine.ms, 0.50), notRestored);
        }
    }

    return 0;
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override
    {
        // As the program does: no window laid out at a placeholder size.
        platform::CreateTopLevelWindowsAtTheirSize();
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY")) {
        std::fprintf(stderr,
                     "bench_paste needs a display with a window manager:\n"
                     "  tests/run-on-xvfb --wm -- %s\n",
                     argv[0]);
        return 2;
    }
    wxApp::SetInstance(new BenchApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxSetAssertHandler(nullptr);
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_paste.XXXXXX";
    std::string pattern = folder.string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    folder = pattern;
    int rc = 1;
    try {
        rc = Run(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_paste: %s\n", e.what());
    }
    std::filesystem::remove_all(folder);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
