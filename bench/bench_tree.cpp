// Filling the history tree from a history of 100,000 clips: the newest 100,
// the newest 1,000 and all of them, and the search filter with a common, a
// rare and an absent term, into the real tree on a display. Prints the
// median of several runs for the query with the items added, and separately
// for the tree's layout and first paint that follow. The same on a plain and
// on an encrypted database.
//   tests/run-on-xvfb -- build/bench/bench_tree [folder]
#include "Core/CHTreeCtrl.h"
#include "Core/FilterHelper.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlTransaction.h"
#include "Core/UnicodeFunctions.h"
#include "MyTabFrameBase.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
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
void FillHistory(MyDataProvider& provider)
{
    std::mt19937 random(7);
    std::vector<wxMemoryBuffer> blobs;
    std::uniform_int_distribution<size_t> length(40, 400);
    for (int i = 0; i < 64; ++i)
        blobs.push_back(CompressedText(Words(length(random), random)));
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_int_distribution<size_t> descriptionWords(8, 60);

    SqlDatabase& db = *provider.GetDatabase();
    SqlTransaction transaction(db);
    SqlStatement insert = db.PrepareStatement(
        "INSERT INTO log (created, title, type, description, data, datasize, appname, apptitle, "
        "starred) VALUES (datetime('2020-01-01', ? || ' minutes'), ?, ?, ?, ?, ?, ?, ?, ?);");
    for (int n = 1; n <= clipCount; ++n) {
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
    provider.FillTree(&tree, filter, limit);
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
    filter->AddCondition("(description LIKE ? OR title LIKE ?)", true);
    const wxString pattern = wxString("%") + term + "%";
    filter->AddStringParam(pattern);
    filter->AddStringParam(pattern);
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
    FillHistory(provider);
    std::printf("(%s: written in %.1f s, %.1f MiB)\n", key.empty() ? "plain" : "encrypted",
                Milliseconds(Clock::now() - start) / 1000,
                static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024));
    return true;
}

int Run(const std::filesystem::path& folder)
{
    RegisterUnicodeExtension();
    MyDataProvider plain;
    MyDataProvider encrypted;
    if (!OpenAndFill(plain, (folder / "plain.db").string(), wxEmptyString) ||
        !OpenAndFill(encrypted, (folder / "encrypted.db").string(), "bench key"))
        return 1;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench_tree", wxDefaultPosition, wxSize(500, 800));
    auto* tab = new BenchTab(frame, &plain);
    auto* tree = new CHTreeCtrl(tab);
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
    bool OnInit() override { return true; }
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

    const std::filesystem::path base =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    std::filesystem::path folder = base / "bench_tree.XXXXXX";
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
        std::fprintf(stderr, "bench_tree: %s\n", e.what());
    }
    std::filesystem::remove_all(folder);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
