// The history as the user feels it, at 10,000, 100,000 and 1,000,000 clips,
// each on a plain and on an encrypted database, through the real main window
// and history tab: opening the history with the newest 100 shown (the first
// opening, which makes the list indexes, apart), one incremental-search
// keystroke with a common, a rare and an absent term, switching to the
// starred view, and deleting 1,000 selected clips; then the program started
// afresh in a process of its own on the same history: the time until its
// window is shown, every row shown (and the longest the window did not answer
// meanwhile; BENCH_TREE_ONE_STEP=1 lists them in one step for comparison),
// its memory after the start and with
// every row shown, and the bytes on disk per clip. Each figure stands beside
// the same operation done with plain SQL on the same file (the floor). Then
// the older figures: filling the tree from 100,000 clips, the newest 100, the
// newest 1,000 and all of them, and the search filter, for the query with
// the items added and for the layout and first paint that follow.
//   tests/run-on-xvfb -- build/bench/bench_tree [--sizes=10000,100000]
//                        [--interactive-only] [folder]
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Core/FilterHelper.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlTransaction.h"
#include "Core/UnicodeFunctions.h"
#include "GUI/CHTreeCtrl.h"
#include "Platform/WindowSizes.h"
#include "StubHosts.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/config.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int clipCount = 100000;
constexpr int runs = 5;
// One clip in rareEvery carries the rare term.
constexpr int rareEvery = 10000;

const char* const commonTerm = "clipboard";
const char* const rareTerm = "zanzibar";
const char* const absentTerm = "qwertyuiop";

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Words as people copy them; "clipboard" is one of them, so most clips hold it.
std::string Words(size_t count, std::mt19937& random)
{
    static const char* const words[] = {
        "the",  "clipboard", "history", "keeps",  "every", "copied", "text",     "and",
        "so",   "that",      "nothing", "is",     "lost",  "when",   "another",  "copy",
        "it",   "function",  "return",  "value",  "const", "struct", "database", "row",
        "file", "picture",   "window",  "search", "label", "star",   "paste",    "title",
    };
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += words[pick(random)];
    }
    return text;
}

wxMemoryBuffer CompressedText(const std::string& text)
{
    return MakeClipBlob(*MakeTextContent(wxString::FromUTF8(text)));
}

// Writes the history in one transaction: distinct descriptions and titles,
// blobs of a few hundred bytes to a few kilobytes from a pool (the list never
// reads them, but they make the rows as long as real ones).
void FillHistory(SqlDatabase& db, int count)
{
    std::mt19937 random(7);
    std::vector<wxMemoryBuffer> blobs;
    std::uniform_int_distribution<size_t> length(40, 400);
    for (int i = 0; i < 64; ++i)
        blobs.push_back(CompressedText(Words(length(random), random)));
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<size_t> descriptionWords(8, 60);

    SqlTransaction transaction(db);
    SqlStatement insert = db.PrepareStatement(
        "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, "
        "starred) VALUES (datetime('2020-01-01', ? || ' minutes'), ?, ?, ?, ?, ?, ?, ?, ?);");
    for (int n = 1; n <= count; ++n) {
        std::string description = Words(descriptionWords(random), random);
        if (n % rareEvery == 0)
            description += std::string(" ") + rareTerm;
        const int k = kind(random);
        const int type = k < 70 ? 1 : k < 80 ? 3 : k < 85 ? 2 : k < 95 ? 5 : 4;
        const wxMemoryBuffer& blob = blobs[static_cast<size_t>(n) % blobs.size()];
        insert.Bind(1, wxString::Format("%d", n));
        insert.Bind(2, wxString::FromUTF8(description.substr(0, 70)));
        insert.Bind(3, type);
        insert.Bind(4, wxString::FromUTF8(description));
        insert.Bind(5, blob);
        insert.Bind(6, static_cast<int>(blob.GetDataLen()));
        insert.Bind(7, n % 3 ? "gedit" : "firefox");
        insert.Bind(8, "a window");
        insert.Bind(9, n % 50 == 0 ? 1 : 0);
        insert.ExecuteUpdate();
        insert.Reset();
    }
    transaction.Commit();
}

// The history tab as the tree sees it: a tab that hands out its provider.
class BenchTab : public MyTabFrameBase
{
public:
    BenchTab(wxWindow* parent, MyDataProvider* provider) : provider(provider)
    {
        Create(parent, wxID_ANY);
    }
    MyDataProviderBase* GetDataProvider() override { return provider; }

private:
    MyDataProvider* provider;
};

struct Timing
{
    double fill = 0;   // the query and the items added
    double layout = 0; // the tree's layout and paint that follow
    size_t items = 0;
};

Timing FillOnce(MyDataProvider& provider, CHTreeCtrl& tree, const FilterHelperPtr& filter,
                int limit)
{
    tree.DeleteAllItems();
    wxTheApp->ProcessIdle();
    tree.Update();
    Timing timing;
    const auto start = Clock::now();
    tree.ListClips(provider, filter, limit);
    const auto filled = Clock::now();
    wxTheApp->ProcessIdle();
    tree.Update();
    const auto shown = Clock::now();
    timing.fill = Milliseconds(filled - start);
    timing.layout = Milliseconds(shown - filled);
    timing.items = tree.GetChildrenCount(tree.GetRootItem(), false);
    return timing;
}

Timing Measure(MyDataProvider& provider, CHTreeCtrl& tree, const FilterHelperPtr& filter, int limit)
{
    std::vector<double> fills;
    std::vector<double> layouts;
    size_t items = 0;
    for (int run = 0; run < runs; ++run) {
        const Timing timing = FillOnce(provider, tree, filter, limit);
        fills.push_back(timing.fill);
        layouts.push_back(timing.layout);
        items = timing.items;
    }
    return Timing{Median(fills), Median(layouts), items};
}

FilterHelperPtr Search(const char* term)
{
    auto filter = std::make_shared<FilterHelper>();
    filter->SetListMode(LM_ALL, wxString());
    MyDataProvider::AddTextSearch(*filter, wxString("%") + term + "%");
    return filter;
}

const char* LimitName(int limit)
{
    return limit == 100 ? "newest 100" : limit == 1000 ? "newest 1000" : "all";
}

void Report(const char* what, const char* limitName, const Timing& timing)
{
    std::printf("  %-26s %-12s %7zu items  fill %9.2f ms  layout+paint %8.2f ms\n", what, limitName,
                timing.items, timing.fill, timing.layout);
}

void RunSuite(const char* name, MyDataProvider& provider, CHTreeCtrl& tree)
{
    std::printf("%s database, %d clips\n", name, clipCount);
    for (bool newestAtTop : {false, true}) {
        tree.newestAtTop = newestAtTop;
        const char* order = newestAtTop ? "list, newest at top" : "list, newest at bottom";
        for (int limit : {100, 1000, 0})
            Report(order, LimitName(limit), Measure(provider, tree, nullptr, limit));
    }
    tree.newestAtTop = false;
    for (const char* term : {commonTerm, rareTerm, absentTerm}) {
        const std::string what = std::string("search \"") + term + "\"";
        for (int limit : {100, 1000, 0})
            Report(what.c_str(), LimitName(limit), Measure(provider, tree, Search(term), limit));
    }
    for (const char* term : {commonTerm, rareTerm, absentTerm}) {
        std::vector<double> times;
        int count = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            count = provider.GetCountClipInDatabase(Search(term));
            times.push_back(Milliseconds(Clock::now() - start));
        }
        std::printf("  count \"%s\": %d clips in %.2f ms\n", term, count, Median(times));
    }
}

bool OpenAndFill(MyDataProvider& provider, const std::string& path, const wxString& key)
{
    if (!provider.Open(wxString::FromUTF8(path), key))
        return false;
    const auto start = Clock::now();
    FillHistory(*provider.GetDatabase(), clipCount);
    std::printf("(%s: written in %.1f s, %.1f MiB)\n", key.empty() ? "plain" : "encrypted",
                Milliseconds(Clock::now() - start) / 1000,
                static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024));
    return true;
}

// ---- The history as the user feels it, through the real window ----

constexpr int interactiveRuns = 5;
const char* const benchKey = "bench key";

template <class F>
double TimeOf(F&& work)
{
    const auto start = Clock::now();
    work();
    return Milliseconds(Clock::now() - start);
}

template <class F>
double MedianTime(F&& work)
{
    std::vector<double> times;
    for (int run = 0; run < interactiveRuns; ++run)
        times.push_back(TimeOf(work));
    return Median(times);
}

// What the user waits for includes the window drawing what changed.
void Settle()
{
    wxTheApp->ProcessIdle();
    if (mainFrame)
        mainFrame->Update();
}

// The floor of a listing: the rows the tree shows, read with plain SQL.
size_t FloorList(SqlDatabase& db, const FilterHelper* filter, int limit)
{
    wxString sql = "SELECT id, title, type, starred, url FROM log ";
    if (filter && filter->IsSet())
        sql += "WHERE " + filter->GetFilterText();
    sql += " ORDER BY id DESC";
    if (limit > 0)
        sql += wxString::Format(" LIMIT %d", limit);
    SqlStatement statement = db.PrepareStatement(sql);
    if (filter)
        filter->BindParams(statement);
    SqlResultSet rows = statement.ExecuteQuery();
    size_t count = 0;
    while (rows.NextRow()) {
        rows.GetAsString(1);
        ++count;
    }
    return count;
}

FilterHelper ViewFilter(int mode, const char* term)
{
    FilterHelper filter;
    filter.SetListMode(mode, wxString());
    if (term) {
        filter.AddCondition("(description LIKE ? OR title LIKE ?)", true);
        const wxString pattern = wxString("%") + term + "%";
        filter.AddStringParam(pattern);
        filter.AddStringParam(pattern);
    }
    return filter;
}

CHFrame& Tab()
{
    return *static_cast<CHFrame*>(mainFrame->FindWindow(MainFrame::ID_HISTORY_TAB));
}

void Send(int type, int id)
{
    wxCommandEvent event(type, id);
    Tab().ProcessWindowEvent(event);
}

struct Figure
{
    std::string what;
    double program = 0;
    double floor = 0;
    size_t rows = 0;
};

void PrintFigure(const Figure& figure)
{
    std::printf("    %-44s %6zu rows  program %9.2f ms  plain SQL %9.2f ms\n", figure.what.c_str(),
                figure.rows, figure.program, figure.floor);
}

// The program's settings for the run: shown at once, nothing captured,
// nothing trimmed, the newest 100 clips listed.
void InstallSettings(const std::filesystem::path& folder)
{
    dataDir = wxString::FromUTF8(folder.string()) + "/";
    programDir = dataDir;
    wxLogNull noBackupYet;
    InstallConfigStore(OpenConfigStore(dataDir + "kestrilog.cfg", "Kestrilog", "QuellmarDorvent"));
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/Stat/Wizard", 1L);
    config->Write("/Options/MinimizeOnRun", false);
    config->Write("/Options/MonitorClipBoard", false);
    // Nothing trimmed at the start (see CloseMainFrame).
    config->Write("/Options/CountStoredItems", 0L);
    config->Write("/Options/countClipsToShowMode", 1L);
    // BENCH_TREE_NEWEST_AT_TOP=1: the list's other order.
    if (std::getenv("BENCH_TREE_NEWEST_AT_TOP"))
        config->Write("/Options/NewestClipsAtTheTop", true);
}

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        wxYield();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    }
    return true;
}

// Closes the window with the history kept: keeping no count of clips (as the
// settings above ask, so that nothing is trimmed at the start) empties the
// history at exit.
void CloseMainFrame()
{
    mainFrame->SetCountStoredItems(-1);
    mainFrame->Destroy();
    WaitUntil([] { return mainFrame == nullptr; });
    CloseConfigStore(true);
}

void DropListIndexes(SqlDatabase& db)
{
    db.ExecuteUpdate(wxString("DROP INDEX IF EXISTS ") + MyDataProvider::listIndex + ";");
    db.ExecuteUpdate(wxString("DROP INDEX IF EXISTS ") + MyDataProvider::formerListIndex + ";");
    db.ExecuteUpdate(wxString("DROP INDEX IF EXISTS ") + MyDataProvider::starredIndex + ";");
}

// A figure of the process's memory from /proc/self/status, in MiB: "VmRSS"
// now, "VmHWM" the highest so far.
double MemoryMiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kib = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::atof(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kib / 1024;
}

// The program started afresh in a child process on the history in `folder`:
// the window shown with the newest 100, then every row shown. It prints one
// line per stage for the parent to read: "shown <rss MiB>" and "all <ms>
// <rows> <rss MiB> <peak MiB>".
int RunStartChild(const std::filesystem::path& folder, const wxString& key)
{
    wxImage::AddHandler(new wxPNGHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    resourceZipUrl = wxFileSystem::FileNameToURL(wxFileName(KESTRILOG_RESOURCE_BIN));
    InstallSettings(folder);
    mainFrame = new MainFrame();
    if (!mainFrame->Create(nullptr))
        return 1;
    if (!key.empty())
        Tab().LoadDatabase(key);
    if (!Tab().pDataProvider->IsOpen() || !WaitUntil([] { return mainFrame->IsShownOnScreen(); }))
        return 1;
    Settle();
    std::printf("shown %.1f\n", MemoryMiB("VmRSS"));
    std::fflush(stdout);
    Send(wxEVT_MENU, CHFrame::ID_VIEW_ALL);
    Settle();
    std::fflush(stdout);

    // Shown means drawn: the tree's paint that follows has run.
    CHTreeCtrl& tree = *Tab().pTree;
    int paints = 0;
    tree.Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    const auto untilDrawn = [&](const std::function<void()>& action) {
        return TimeOf([&] {
            const int before = paints;
            action();
            WaitUntil([&] { return paints > before; });
        });
    };

    // Every row is listed a slice at a time from the event loop: shown
    // means the list complete and drawn. The window's answer meanwhile is
    // the longest time the event loop did not come round, measured by a
    // timer of one millisecond running in a loop of its own.
    double all = 0;
    double blocked = 0;
    if (std::getenv("BENCH_TREE_ONE_STEP"))
        Tab().treeFiller = TreeFiller(std::numeric_limits<wxInt64>::max() / 4, 0);
    {
        wxGUIEventLoop loop;
        wxTimer heartbeat;
        auto last = Clock::now();
        const auto start = last;
        bool asked = false;
        int paintsWhenListed = -1;
        heartbeat.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const auto now = Clock::now();
            blocked = std::max(blocked, Milliseconds(now - last));
            last = now;
            if (!asked) {
                asked = true;
                Send(wxEVT_MENU, CHFrame::ID_SHOW_ALL);
                return;
            }
            if (paintsWhenListed < 0 && !Tab().treeFiller.IsRunning()) {
                paintsWhenListed = paints;
                tree.Refresh();
            } else if (paintsWhenListed >= 0 && paints > paintsWhenListed) {
                all = Milliseconds(now - start);
                loop.Exit();
            }
        });
        heartbeat.Start(1);
        loop.Run();
        heartbeat.Stop();
    }
    std::printf("all %.2f %u %.1f %.1f %.2f\n", all, tree.GetCount(), MemoryMiB("VmRSS"),
                MemoryMiB("VmHWM"), blocked);
    std::fflush(stdout);
    // Paging through the long list: twenty places from top to bottom, each
    // scrolled to and drawn.
    std::vector<double> pages;
    int width = 0;
    int height = 0;
    tree.GetVirtualSize(&width, &height);
    int unitX = 0;
    int unitY = 0;
    tree.GetScrollPixelsPerUnit(&unitX, &unitY);
    const int lastUnit = unitY > 0 ? (height - tree.GetClientSize().y) / unitY : 0;
    for (int place = 1; place <= 20 && lastUnit > 20; ++place)
        pages.push_back(untilDrawn([&] { tree.Scroll(0, lastUnit * place / 20); }));
    std::printf("page %.2f\n", pages.empty() ? 0.0 : Median(pages));
    std::fflush(stdout);
    const double less = untilDrawn([] {
        Send(wxEVT_MENU, CHFrame::ID_SHOW_LESS);
        Settle();
    });
    std::printf("less %.2f\n", less);
    std::fflush(stdout);
    CloseMainFrame();
    return 0;
}

struct StartFigures
{
    bool ok = false;
    double shown = 0;   // ms from starting the process to the window shown
    double rss = 0;     // MiB after the start
    double all = 0;     // ms to show every row
    unsigned rows = 0;  // rows shown then
    double allRss = 0;  // MiB after every row was shown
    double allPeak = 0; // the process's highest MiB
    double blocked = 0; // the longest ms the window did not answer meanwhile
    double page = 0;    // ms to scroll further and draw, with every row shown
    double less = 0;    // ms from every row back to the newest 100
};

// Starts this program in the child mode above and reads what it prints.
StartFigures MeasureStart(const std::filesystem::path& folder, const wxString& key)
{
    StartFigures figures;
    // A profiler, say, may run the child: "perf record -g -o child.data".
    const char* prefix = std::getenv("BENCH_TREE_CHILD_PREFIX");
    std::string command = std::string(prefix ? prefix : "") + " " +
                          std::filesystem::read_symlink("/proc/self/exe").string() +
                          " --start-child '" + folder.string() + "'";
    if (!key.empty())
        command += " --key='" + key.ToStdString() + "'";
    const auto start = Clock::now();
    std::FILE* child = popen(command.c_str(), "r");
    if (!child)
        return figures;
    char line[256];
    if (std::fgets(line, sizeof line, child) && std::sscanf(line, "shown %lf", &figures.rss) == 1) {
        figures.shown = Milliseconds(Clock::now() - start);
        if (std::fgets(line, sizeof line, child))
            figures.ok = std::sscanf(line, "all %lf %u %lf %lf %lf", &figures.all, &figures.rows,
                                     &figures.allRss, &figures.allPeak, &figures.blocked) == 5;
        if (std::fgets(line, sizeof line, child))
            figures.ok = std::sscanf(line, "page %lf", &figures.page) == 1 && figures.ok;
        if (std::fgets(line, sizeof line, child))
            figures.ok = std::sscanf(line, "less %lf", &figures.less) == 1 && figures.ok;
    }
    figures.ok = pclose(child) == 0 && figures.ok;
    return figures;
}

// One database of `count` clips, plain or encrypted: the figures of the
// program beside those of plain SQL.
bool RunInteractive(const std::filesystem::path& base, int count, bool encrypted)
{
    const std::filesystem::path folder =
        base / (std::to_string(count) + (encrypted ? "-encrypted" : "-plain"));
    std::filesystem::create_directories(folder);
    const wxString file = wxString::FromUTF8((folder / "kestri.db").string());
    const wxString key = encrypted ? wxString(benchKey) : wxString();
    {
        // The tables as the program makes them, without its indexes: the
        // first opening makes them.
        MyDataProvider maker;
        if (!maker.Open(file, key))
            return false;
        const auto start = Clock::now();
        FillHistory(*maker.GetDatabase(), count);
        DropListIndexes(*maker.GetDatabase());
        std::printf(
            "%s database, %d clips (written in %.1f s, %.1f MiB)\n",
            encrypted ? "encrypted" : "plain", count, Milliseconds(Clock::now() - start) / 1000,
            static_cast<double>(std::filesystem::file_size(folder / "kestri.db")) / (1024 * 1024));
    }
    std::fflush(stdout);

    std::vector<Figure> figures;
    SqlDatabase floor;
    const auto openFloor = [&] {
        floor.Open(file, key);
        return FloorList(floor, nullptr, 100);
    };
    // The floor's opening first, while the file has no indexes of ours.
    Figure first{"first opening, newest 100 (makes indexes)"};
    first.floor = TimeOf([&] { first.rows = openFloor(); });
    floor.Close();

    InstallSettings(folder);
    mainFrame = new MainFrame();
    if (!mainFrame->Create(nullptr))
        return false;
    // A plain history opens with the window; an encrypted one waits for
    // its password. The first opening is timed as the user meets it.
    if (encrypted) {
        first.program = TimeOf([&] {
            Tab().LoadDatabase(key);
            Settle();
        });
    } else {
        // Opened already: made again without its indexes.
        DropListIndexes(*Tab().pDataProvider->GetDatabase());
        first.program = TimeOf([&] {
            Tab().LoadDatabase(key);
            Settle();
        });
    }
    if (!Tab().pDataProvider->IsOpen() || !WaitUntil([] { return mainFrame->IsShownOnScreen(); }))
        return false;
    figures.push_back(first);
    // The file as the program keeps it, its indexes made.
    const double bytesPerClip =
        static_cast<double>(std::filesystem::file_size(folder / "kestri.db")) / count;

    Figure opening{"opening, newest 100 shown"};
    opening.program = MedianTime([&] {
        Tab().LoadDatabase(key);
        Settle();
    });
    opening.rows = Tab().pTree->GetCount();
    opening.floor = MedianTime([&] {
        openFloor();
        floor.Close();
    });
    figures.push_back(opening);

    floor.Open(file, key);
    for (const char* term : {commonTerm, rareTerm, absentTerm}) {
        Figure search{std::string("search keystroke \"") + term + "\""};
        CHFrame& tab = Tab();
        std::vector<double> times;
        for (int run = 0; run < interactiveRuns; ++run) {
            tab.pSearchText->ChangeValue(term);
            // What the search timer does once typing pauses.
            times.push_back(TimeOf([&] {
                tab.FindWindow(CHFrame::ID_SEARCH_BUTTON)->Enable();
                Send(wxEVT_BUTTON, CHFrame::ID_SEARCH_BUTTON);
                Settle();
            }));
            search.rows = tab.pTree->GetCount();
            Send(wxEVT_BUTTON, CHFrame::ID_RESET_FILTER_BUTTON);
            Settle();
        }
        search.program = Median(times);
        const FilterHelper filter = ViewFilter(LM_ALL, term);
        search.floor = MedianTime([&] { FloorList(floor, &filter, 100); });
        figures.push_back(search);
    }

    Figure starred{"switching to the starred view"};
    {
        std::vector<double> times;
        for (int run = 0; run < interactiveRuns; ++run) {
            times.push_back(TimeOf([&] {
                Send(wxEVT_MENU, CHFrame::ID_VIEW_STARRED);
                Settle();
            }));
            starred.rows = Tab().pTree->GetCount();
            Send(wxEVT_MENU, CHFrame::ID_VIEW_ALL);
            Settle();
        }
        starred.program = Median(times);
        const FilterHelper filter = ViewFilter(LM_STARRED, nullptr);
        starred.floor = MedianTime([&] { FloorList(floor, &filter, 100); });
    }
    figures.push_back(starred);

    // The 1,000 newest unstarred clips listed and selected, then deleted;
    // the floor deletes the 1,000 oldest (not those the list shows now).
    Figure deleting{"deleting 1,000 selected clips"};
    {
        CHFrame& tab = Tab();
        Send(wxEVT_MENU, CHFrame::ID_VIEW_UNSTARRED);
        Send(wxEVT_MENU, CHFrame::ID_SHOW_MORE);
        Settle();
        tab.pTree->SelectChildren(tab.pTree->GetRootItem());
        wxArrayTreeItemIds selected;
        deleting.rows = tab.pTree->GetSelections(selected);
        const int before = tab.pDataProvider->GetCountClipInDatabase(nullptr);
        deleting.program = TimeOf([&] {
            Send(wxEVT_MENU, CHFrame::ID_DELETE);
            Settle();
        });
        if (before - tab.pDataProvider->GetCountClipInDatabase(nullptr) !=
            static_cast<int>(deleting.rows))
            std::printf("    (the program did not delete every selected clip)\n");
        std::ostringstream ids;
        {
            SqlResultSet rows =
                floor.ExecuteQuery("SELECT id FROM log WHERE starred = 0 ORDER BY id LIMIT 1000;");
            for (bool firstId = true; rows.NextRow(); firstId = false)
                ids << (firstId ? "" : ",") << rows.GetInt(0);
        }
        deleting.floor = TimeOf([&] {
            SqlTransaction transaction(floor);
            floor.ExecuteUpdate("DELETE FROM log WHERE id IN (" + wxString(ids.str()) + ");");
            transaction.Commit();
        });
    }
    figures.push_back(deleting);
    floor.Close();

    for (const Figure& figure : figures)
        PrintFigure(figure);
    std::fflush(stdout);

    CloseMainFrame();

    // A fresh process of the program on the same history: the window shown,
    // then every row. The floors: the engine opening the file and reading the
    // newest 100 rows, and reading every row.
    const StartFigures start = MeasureStart(folder, key);
    if (!start.ok) {
        std::printf("    (the program started on this history did not report)\n");
    } else {
        floor.Open(file, key);
        Figure all{"every row shown"};
        all.program = start.all;
        all.rows = start.rows;
        all.floor = MedianTime([&] { FloorList(floor, nullptr, 0); });
        floor.Close();
        PrintFigure(Figure{"start until the window is shown", start.shown, opening.floor, 100});
        PrintFigure(all);
        std::printf("    %-44s %22.2f ms\n", "every row: longest the window did not answer",
                    start.blocked);
        std::printf("    %-44s %22.2f ms\n", "every row: scrolled elsewhere and drawn", start.page);
        Figure less{"every row, then the newest 100 again"};
        less.program = start.less;
        less.rows = 100;
        less.floor = opening.floor;
        PrintFigure(less);
        std::printf("    %-44s %.1f MiB\n", "memory after the start (RSS)", start.rss);
        std::printf("    %-44s %.1f MiB, highest %.1f MiB\n", "memory with every row shown",
                    start.allRss, start.allPeak);
    }
    std::printf("    %-44s %.0f bytes\n", "on disk per clip", bytesPerClip);
    std::fflush(stdout);
    std::filesystem::remove_all(folder);
    return true;
}

int RunInteractive(const std::filesystem::path& folder, const std::vector<int>& sizes)
{
    wxImage::AddHandler(new wxPNGHandler);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    resourceZipUrl = wxFileSystem::FileNameToURL(wxFileName(KESTRILOG_RESOURCE_BIN));
    std::printf("The history as the user feels it (medians of %d runs; a search lists the "
                "newest 100 matches)\n",
                interactiveRuns);
    for (int count : sizes) {
        for (bool encrypted : {false, true}) {
            if (!RunInteractive(folder, count, encrypted)) {
                std::fprintf(stderr, "bench_tree: the history of %d clips did not open\n", count);
                return 1;
            }
        }
    }
    return 0;
}

int RunFillSuite(const std::filesystem::path& folder)
{
    MyDataProvider plain;
    MyDataProvider encrypted;
    if (!OpenAndFill(plain, (folder / "plain.db").string(), wxEmptyString) ||
        !OpenAndFill(encrypted, (folder / "encrypted.db").string(), "bench key"))
        return 1;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_tree", wxDefaultPosition, wxSize(500, 800));
    auto* tab = new BenchTab(frame, &plain);
    static StubHistoryHost host; // outlives the frame, which goes after the return
    auto* tree = new CHTreeCtrl(tab, host);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tree, 1, wxEXPAND);
    tab->SetSizer(sizer);
    frame->Show();
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxTheApp->ProcessIdle();
    }

    RunSuite("plain", plain, *tree);
    RunSuite("encrypted", encrypted, *tree);

    FillOnce(plain, *tree, nullptr, 0);
    const size_t items = tree->GetChildrenCount(tree->GetRootItem(), false);
    const auto start = Clock::now();
    tree->DeleteAllItems();
    wxTheApp->ProcessIdle();
    tree->Update();
    std::printf("emptying a tree of %zu items: %.2f ms\n", items,
                Milliseconds(Clock::now() - start));
    frame->Destroy();
    return 0;
}

// The command line is the benchmark's own, not the toolkit's.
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
        std::fprintf(stderr, "bench_tree needs a display: tests/run-on-xvfb -- %s\n", argv[0]);
        return 2;
    }
    wxApp::SetInstance(new BenchApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr());

    std::vector<int> sizes = {10000, 100000, 1000000};
    bool fillSuite = true;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::filesystem::path startChild;
    wxString startKey;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--start-child" && i + 1 < argc) {
            startChild = argv[++i];
        } else if (arg.rfind("--key=", 0) == 0) {
            startKey = wxString::FromUTF8(arg.substr(6));
        } else if (arg.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            std::istringstream list(arg.substr(8));
            for (std::string size; std::getline(list, size, ',');)
                sizes.push_back(std::atoi(size.c_str()));
        } else if (arg == "--interactive-only") {
            fillSuite = false;
        } else {
            base = arg;
        }
    }
    if (!startChild.empty()) {
        RegisterUnicodeExtension();
        const int rc = RunStartChild(startChild, startKey);
        wxTheApp->OnExit();
        wxEntryCleanup();
        return rc;
    }
    std::filesystem::path folder = base / "bench_tree.XXXXXX";
    std::string pattern = folder.string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    folder = pattern;
    int rc = 1;
    try {
        RegisterUnicodeExtension();
        rc = RunInteractive(folder, sizes);
        if (rc == 0 && fillSuite)
            rc = RunFillSuite(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tree: %s\n", e.what());
    }
    std::filesystem::remove_all(folder);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
