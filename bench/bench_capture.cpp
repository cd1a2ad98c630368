// Capture of clipboard changes by the real program: the time from an owner's
// change to the committed clip row, and what is kept of quick series of
// changes (how many, whether the last of each series, and whether in the
// order of the changes). Needs a display with a window manager; run it on a
// private one:
//
//   tests/run-on-xvfb --wm -- build/bench/bench_capture
//
// Large clips (a 20 MiB text and a 1920x1080 picture) are timed the same way
// and printed beside a floor measured in the same run: our reader's raw read
// of the same bytes plus one engine insert of a row of the size the program
// stored; with the program's peak resident memory during the capture. A
// picture offered as PNG is stored decoded, so it is also printed beside
// that floor plus our decode of the PNG. The peak is also printed above the
// size just before each capture, without what earlier captures left resident.
//
// A change made while the program still waits for an owner that does not
// answer (nothing at all, or not the data of the formats it listed) is timed
// the same way: the new owner's change ends that wait at once.
//
// Arguments name the parts to run ("latency", "series", "large", "hung"); all
// by default.
//
// The program runs with a private HOME and its default options (the 149 ms
// quiet window after each capture, "/Options/CatchSleep" 20 ms). Each change
// is made by the clip-owner test fixture, which reports the moment it owns the
// clipboard; the bench watches the program's database file for a commit
// (without locking it) and then counts its rows. Between these changes the
// bench times the least such a capture can cost at that moment (the catch
// sleep and one durable insert of a small row) and prints it beside the
// latency as its floor: on a shared or virtual machine, pauses of the whole
// machine reach the tail of both. The bursts are made by one clip-owner that
// takes the clipboard again and again at a fixed spacing on its own clock, as
// a program that sets the clipboard several times in a row.
#include "Base/ClipboardFormats.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/Sql/SqlStatement.h"
#include "Core/UnicodeFunctions.h"
#include "Platform/ClipboardReader.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int changes = 200;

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

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& output)
{
    // The given variables replace those of the same name.
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : extraEnv)
            replaced = replaced || extra.rfind(name, 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void End(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Reaps owners that ended (each ends when the next one takes the clipboard).
void ReapEnded()
{
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// The clip-owner fixture offering one text; returns once it owns the
// clipboard, with the moment it reported that.
struct Change
{
    pid_t pid = -1;
    Clock::time_point owned;
};

Change OfferText(const fs::path& folder, const std::string& text)
{
    static int offers = 0;
    const std::string ready = (folder / ("ready-" + std::to_string(++offers))).string();
    Change change;
    change.pid = Spawn({CLIP_OWNER_PATH, "--ready", ready, "UTF8_STRING=" + text}, {}, "/dev/null");
    while (!fs::exists(ready))
        std::this_thread::sleep_for(100us);
    change.owned = Clock::now();
    fs::remove(ready);
    return change;
}

// The file change counter in the database header, read without taking the
// engine's locks: a shared lock taken while the program commits makes both
// sides wait in the engine's growing busy back-off (1, 2, 5, 10 ... ms), a
// wait of the bench's own making that went into the measured latency.
class ChangeCounter
{
public:
    explicit ChangeCounter(const fs::path& file) : path(file) {}
    ~ChangeCounter()
    {
        if (fd >= 0)
            close(fd);
    }
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    // The counter's bytes; empty while the file cannot be read.
    std::string Read()
    {
        if (fd < 0)
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char bytes[4];
        if (fd < 0 || pread(fd, bytes, sizeof bytes, 24) != static_cast<ssize_t>(sizeof bytes))
            return {};
        return std::string(bytes, sizeof bytes);
    }

private:
    fs::path path;
    int fd = -1;
};

class Rows
{
public:
    explicit Rows(const fs::path& file) : path(wxString::FromUTF8(file.string())) {}

    // The number of clip rows; -1 while the file cannot be read.
    int Count()
    {
        try {
            if (!db.IsOpen())
                db.Open(path);
            return db.ExecuteScalar("SELECT count(*) FROM log;");
        } catch (const SqlException& e) {
            if (!reported) {
                std::fprintf(stderr, "reading the database: %s\n",
                             e.GetMessage().utf8_str().data());
                reported = true;
            }
            db.Close();
            return -1;
        }
    }

    // The titles of the clip rows after row `afterId`, oldest first.
    std::optional<std::vector<std::string>> TitlesAfter(int afterId)
    {
        try {
            if (!db.IsOpen())
                db.Open(path);
            SqlStatement statement =
                db.PrepareStatement("SELECT title FROM log WHERE id > ? ORDER BY id;");
            statement.Bind(1, afterId);
            SqlResultSet result = statement.ExecuteQuery();
            std::vector<std::string> titles;
            while (result.NextRow())
                titles.push_back(result.GetAsString(0).utf8_string());
            return titles;
        } catch (const SqlException& e) {
            std::fprintf(stderr, "reading the database: %s\n", e.GetMessage().utf8_str().data());
            db.Close();
            return std::nullopt;
        }
    }

    // The bytes of a stored row: its blob and its description.
    long RowBytes(int id)
    {
        try {
            SqlStatement statement = db.PrepareStatement(
                "SELECT length(data) + length(CAST(description AS BLOB)) FROM log WHERE id = ?;");
            statement.Bind(1, id);
            SqlResultSet result = statement.ExecuteQuery();
            return result.NextRow() ? static_cast<long>(result.GetInt64(0)) : 0;
        } catch (const SqlException&) {
            return 0;
        }
    }

    int LastId()
    {
        try {
            if (!db.IsOpen())
                db.Open(path);
            return db.ExecuteScalar("SELECT coalesce(max(id), 0) FROM log;");
        } catch (const SqlException&) {
            db.Close();
            return -1;
        }
    }

private:
    wxString path;
    SqlDatabase db;
    bool reported = false;
};

// The resident-memory figures of a process, in bytes: now and the peak since
// the last reset.
long ProcessMemory(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field)) * 1024;
    }
    return 0;
}

void ResetPeakMemory(pid_t pid)
{
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

// Our reader's raw read of a target (the clipboard must be owned).
double RawRead(const std::string& target, size_t& size)
{
    const int format = platform::RegisterClipboardFormat(target);
    const auto start = Clock::now();
    platform::ClipboardSession session;
    const std::string* bytes = session.Data(format);
    const double ms = Ms(Clock::now() - start);
    size = bytes ? bytes->size() : 0;
    return ms;
}

// One engine insert of a row of `size` bytes into a database file, as a
// clip row is stored (its own transaction, synchronous FULL).
double EngineInsert(const fs::path& folder, size_t size)
{
    const fs::path file = folder / "floor.db";
    fs::remove(file);
    SqlDatabase db;
    db.Open(wxString::FromUTF8(file.string()));
    db.ExecuteUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB);");
    std::string bytes(size, '\0');
    std::mt19937 random(7);
    for (size_t i = 0; i < size; i += 64)
        bytes[i] = static_cast<char>(random());
    const auto start = Clock::now();
    SqlStatement insert = db.PrepareStatement("INSERT INTO t (data) VALUES (?);");
    insert.Bind(1, bytes.data(), bytes.size());
    insert.ExecuteUpdate();
    const double ms = Ms(Clock::now() - start);
    db.Close();
    fs::remove(file);
    return ms;
}

// The least a capture of a small clip costs on this machine at a given
// moment: the catch sleep and one durable engine insert of a row of a small
// clip's size, into a file beside the program's. Timed between the changes,
// its tail is the machine's own (a virtual machine's pauses, slow disk
// flushes), below which no capture can come.
class CaptureFloor
{
public:
    explicit CaptureFloor(const fs::path& file) : row(512, '\0')
    {
        db.Open(wxString::FromUTF8(file.string()));
        db.ExecuteUpdate("CREATE TABLE t (id INTEGER PRIMARY KEY, data BLOB);");
        std::mt19937 random(11);
        for (char& byte : row)
            byte = static_cast<char>(random());
    }

    double Measure()
    {
        const auto start = Clock::now();
        std::this_thread::sleep_for(catchSleep);
        SqlStatement insert = db.PrepareStatement("INSERT INTO t (data) VALUES (?);");
        insert.Bind(1, row.data(), row.size());
        insert.ExecuteUpdate();
        return Ms(Clock::now() - start);
    }

private:
    // The program's default "/Options/CatchSleep".
    static constexpr auto catchSleep = std::chrono::milliseconds(20);
    SqlDatabase db;
    std::string row;
};

// The time our image library takes to decode a PNG.
double DecodePng(const std::string& png)
{
    const auto start = Clock::now();
    wxMemoryInputStream stream(png.data(), png.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG))
        std::fprintf(stderr, "the picture does not decode\n");
    return Ms(Clock::now() - start);
}

// A photo-like picture: smooth gradients with noise, as PNG.
std::string PicturePng(int variant)
{
    wxImage image(1920, 1080);
    unsigned char* rgb = image.GetData();
    std::mt19937 random(static_cast<unsigned>(variant));
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            unsigned char* p = rgb + 3 * (y * 1920 + x);
            const unsigned noise = random() % 16;
            p[0] = static_cast<unsigned char>((x * 255 / 1920 + noise) & 0xFF);
            p[1] = static_cast<unsigned char>((y * 255 / 1080 + noise) & 0xFF);
            p[2] = static_cast<unsigned char>(((x + y + variant) / 12 + noise) & 0xFF);
        }
    }
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string png(out.GetSize(), '\0');
    out.CopyTo(png.data(), png.size());
    return png;
}

std::string LargeText(int variant)
{
    constexpr size_t textSize = 20 * 1024 * 1024;
    std::string text = "Large text " + std::to_string(variant) + "\n";
    text.reserve(textSize + 64);
    for (int i = 0; text.size() < textSize; ++i)
        text += "Line " + std::to_string(i) + ": the quick brown fox, grüße ✓\n";
    text.resize(textSize);
    return text;
}

struct LargeResult
{
    const char* what;
    size_t clipBytes = 0;
    std::vector<double> captureMs;
    std::vector<double> floorMs;
    // A picture offered as PNG is stored decoded: the floor with our
    // decode of the same bytes as well, for comparison.
    std::vector<double> decodedFloorMs;
    std::vector<double> peakRatio; // peak resident growth / clip size
    // The same, above the resident size just before this capture (what
    // earlier captures left resident, such as the engine's page cache, apart).
    std::vector<double> ownPeakRatio;
    long storedRow = 0;
    int missed = 0;
};

// Returns the row count once no row has come for a second.
int Settle(Rows& rows)
{
    int last = rows.Count();
    auto quietSince = Clock::now();
    while (Clock::now() - quietSince < 1s) {
        std::this_thread::sleep_for(20ms);
        const int count = rows.Count();
        if (count != last) {
            last = count;
            quietSince = Clock::now();
        }
    }
    return last;
}

// What was kept of a series of changes "<prefix>0" ... "<prefix><count - 1>".
struct Kept
{
    int stored = 0;
    bool lastKept = false;
    bool inOrder = true;
    int strangers = 0;   // rows that are none of the series
    std::string numbers; // of the stored changes, when they are few
};

Kept Evaluate(const std::vector<std::string>& titles, const std::string& prefix, int count)
{
    Kept kept;
    int previous = -1;
    for (const std::string& title : titles) {
        if (title.rfind(prefix, 0) != 0) {
            ++kept.strangers;
            continue;
        }
        const int n = std::atoi(title.c_str() + prefix.size());
        ++kept.stored;
        if (kept.stored <= 4)
            kept.numbers += (kept.numbers.empty() ? "#" : ", #") + std::to_string(n);
        else if (kept.stored == 5)
            kept.numbers += ", ...";
        kept.lastKept = kept.lastKept || n == count - 1;
        kept.inOrder = kept.inOrder && n > previous;
        previous = n;
    }
    return kept;
}

void PrintKept(const char* what, const Kept& kept)
{
    std::printf("  %-14s stored %3d of %d (%s), last kept: %s, in order: %s%s\n", what, kept.stored,
                changes, kept.numbers.c_str(), kept.lastKept ? "yes" : "NO",
                kept.inOrder ? "yes" : "NO", kept.strangers ? " (and rows of no series!)" : "");
}

// One clip-owner taking the clipboard `changes` times, `spacing` apart;
// returns once it has offered the last.
bool OfferBurst(const fs::path& folder, const std::string& prefix,
                std::chrono::milliseconds spacing, pid_t& owner)
{
    const std::string ready = (folder / (prefix + "ready")).string();
    const std::string done = (folder / (prefix + "done")).string();
    std::vector<std::string> argv = {CLIP_OWNER_PATH,
                                     "--ready",
                                     ready,
                                     "--done",
                                     done,
                                     "--steps-ms",
                                     std::to_string(spacing.count())};
    for (int n = 0; n < changes; ++n)
        argv.push_back("UTF8_STRING=" + prefix + std::to_string(n));
    owner = Spawn(argv, {}, "/dev/null");
    const auto deadline = Clock::now() + spacing * changes + 10s;
    while (!fs::exists(done) && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return fs::exists(done);
}

// Waits, up to `timeout`, for the row count to pass `stored`, looking at the
// rows only once a commit changed the file; returns the count seen last.
int WaitForRow(Rows& rows, ChangeCounter& counter, int stored, Clock::time_point deadline)
{
    int now = stored;
    std::string seen;
    while (Clock::now() < deadline) {
        const std::string current = counter.Read();
        if (current != seen || current.empty()) {
            seen = current;
            if ((now = rows.Count()) > stored)
                break;
        }
        std::this_thread::sleep_for(200us);
    }
    return now;
}

// How a hung owner fails: it answers nothing at all, or it lists its
// formats and then never sends their data; the program has asked it
// `requests` things once it waits for the last of them.
struct HungOwner
{
    const char* what;
    const char* mode;
    int requests;
};

const HungOwner hungOwners[] = {
    {"answers nothing", "silent", 1},
    {"lists formats, sends no data", "silent-data", 2},
};

// A hung owner takes the clipboard; once the program waits for its answer,
// another owner's text follows. Returns the time from that change to its
// committed row, or nothing when it was not stored within 5 s.
std::optional<double> ChangeAfterHungOwner(const fs::path& folder, const HungOwner& owner,
                                           Rows& rows, ChangeCounter& counter, int n, int& stored)
{
    const std::string name = std::string(owner.mode) + "-" + std::to_string(n);
    const std::string log = (folder / ("hung-log-" + name)).string();
    const pid_t hung =
        Spawn({CLIP_OWNER_PATH, "--mode", owner.mode, "--log", log, "UTF8_STRING=never answered"},
              {}, "/dev/null");
    const auto askedDeadline = Clock::now() + 5s;
    auto asked = [&] {
        std::ifstream file(log);
        return std::count(std::istreambuf_iterator<char>(file), {}, '\n') >= owner.requests;
    };
    while (!asked() && Clock::now() < askedDeadline)
        std::this_thread::sleep_for(1ms);
    if (!asked()) {
        std::fprintf(stderr, "hung owner %s: the program never asked it\n", name.c_str());
        End(hung);
        return std::nullopt;
    }
    const Change change = OfferText(folder, "after hung " + name);
    const int now = WaitForRow(rows, counter, stored, change.owned + 5s);
    std::optional<double> latency;
    if (now > stored)
        latency = Ms(Clock::now() - change.owned);
    else
        std::fprintf(stderr, "change after hung owner %s: no row within 5 s\n", name.c_str());
    stored = std::max(stored, now);
    End(hung);
    ReapEnded();
    return latency;
}

} // namespace

int main(int argc, char** argv)
{
    // The parts to run: any of "latency", "series" and "large"; all without.
    std::vector<std::string> parts(argv + 1, argv + argc);
    const auto want = [&parts](const char* part) {
        return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
    };
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_capture needs a display: tests/run-on-xvfb --wm -- %s\n",
                     "build/bench/bench_capture");
        return 2;
    }
    RegisterUnicodeExtension();
    wxImage::AddHandler(new wxPNGHandler);

    char folderTemplate[] = "/tmp/bench-capture.XXXXXX";
    const fs::path folder = mkdtemp(folderTemplate);
    const fs::path home = folder / "home";
    const fs::path dataDir = home / ".local/share/Kestrilog";
    fs::create_directories(dataDir);
    // Texts of any size are captured.
    std::ofstream(dataDir / "kestrilog.cfg") << "[Options]\nConfigOK=1\nFilterOutBigTextClips=0\n";
    const fs::path treeFile = home / "tree.txt";
    // A runtime folder of its own keeps it from meeting another running
    // instance; the first start's language question would wait for an answer.
    const fs::path runtime = home / ".runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    const pid_t program =
        Spawn({KESTRILOG_EXE},
              {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
               "XDG_CONFIG_HOME=" + (home / ".config").string(),
               "XDG_RUNTIME_DIR=" + runtime.string(), "KESTRILOG_TEST_SKIP_LANGUAGE_QUESTION=1",
               "KESTRILOG_TEST_TREE_FILE=" + treeFile.string()},
              (folder / "program.log").string());
    const auto startDeadline = Clock::now() + 30s;
    while (!fs::exists(treeFile) && Clock::now() < startDeadline)
        std::this_thread::sleep_for(10ms);
    if (!fs::exists(treeFile)) {
        std::fprintf(stderr, "the program did not start\n");
        End(program);
        return 1;
    }
    Rows rows(dataDir / "kestri.db");
    ChangeCounter counter(dataDir / "kestri.db");

    // 1. Changes one at a time, each well after the quiet window of the last
    // capture: the latency of one capture.
    std::vector<double> latencies;
    std::vector<double> floors;
    CaptureFloor captureFloor(folder / "floor-latency.db");
    int missed = 0;
    // The program captures what the clipboard holds when it starts, and its
    // start-up work may hold back the first notice: a change made before it
    // has settled would be measured against that capture's row.
    int stored = Settle(rows);
    for (int n = 0; want("latency") && n < changes; ++n) {
        const Change change = OfferText(folder, "bench change " + std::to_string(n));
        const int now = WaitForRow(rows, counter, stored, change.owned + 2s);
        if (now > stored) {
            latencies.push_back(Ms(Clock::now() - change.owned));
            stored = now;
        } else {
            ++missed;
            std::fprintf(stderr, "change %d: no row within 2 s (count %d)\n", n, now);
        }
        ReapEnded();
        const auto pauseEnd = Clock::now() + 200ms; // past the 149 ms quiet window
        floors.push_back(captureFloor.Measure());
        std::this_thread::sleep_until(pauseEnd);
    }

    // 2. Changes 50 ms apart, each from a new owner process.
    const int beforeQuick = rows.LastId();
    auto next = Clock::now();
    for (int n = 0; want("series") && n < changes; ++n) {
        std::this_thread::sleep_until(next);
        OfferText(folder, "quick " + std::to_string(n));
        next += 50ms;
        ReapEnded();
    }
    Settle(rows);
    const Kept quick = Evaluate(rows.TitlesAfter(beforeQuick).value_or(std::vector<std::string>{}),
                                "quick ", changes);

    // 3. Bursts: one owner taking the clipboard again at a fixed spacing.
    struct BurstResult
    {
        int spacingMs;
        Kept kept;
        bool offered;
    };
    std::vector<BurstResult> bursts;
    for (const auto spacing : {10ms, 20ms, 50ms, 100ms, 200ms}) {
        if (!want("series"))
            break;
        const std::string prefix = "burst " + std::to_string(spacing.count()) + " ms #";
        const int beforeBurst = rows.LastId();
        pid_t owner = -1;
        const bool offered = OfferBurst(folder, prefix, spacing, owner);
        Settle(rows);
        const auto titles = rows.TitlesAfter(beforeBurst).value_or(std::vector<std::string>{});
        bursts.push_back(
            {static_cast<int>(spacing.count()), Evaluate(titles, prefix, changes), offered});
        End(owner);
        ReapEnded();
    }

    // 4. A change while the program waits for an owner that does not answer.
    constexpr int hungChanges = 20;
    struct HungResult
    {
        const HungOwner& owner;
        std::vector<double> latencies;
        int missed = 0;
    };
    std::vector<HungResult> hung;
    stored = Settle(rows);
    for (const HungOwner& owner : hungOwners) {
        if (!want("hung"))
            break;
        HungResult result{owner, {}, 0};
        for (int n = 0; n < hungChanges; ++n) {
            if (const auto latency = ChangeAfterHungOwner(folder, owner, rows, counter, n, stored))
                result.latencies.push_back(*latency);
            else
                ++result.missed;
            std::this_thread::sleep_for(200ms); // past the quiet window
        }
        hung.push_back(result);
    }

    // 5. Large clips: the time to the committed row beside the floor, and
    // the program's peak memory while it captures.
    std::vector<LargeResult> large;
    Settle(rows);
    const long baseline = ProcessMemory(program, "VmRSS:");
    for (const char* what : {"20 MiB text", "1920x1080 picture"}) {
        if (!want("large"))
            break;
        LargeResult result;
        result.what = what;
        const bool text = std::string(what) == "20 MiB text";
        for (int run = 0; run < 5; ++run) {
            const std::string bytes = text ? LargeText(run) : PicturePng(run);
            result.clipBytes = bytes.size();
            const fs::path file = folder / "large";
            std::ofstream(file, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            const std::string target = text ? "UTF8_STRING" : "image/png";

            // The floor: the same bytes read raw by our reader...
            const std::string rawReady = (folder / "raw-ready").string();
            const pid_t raw = Spawn(
                {CLIP_OWNER_PATH, "--ready", rawReady, "application/x-bench-raw=@" + file.string()},
                {}, "/dev/null");
            while (!fs::exists(rawReady))
                std::this_thread::sleep_for(100us);
            fs::remove(rawReady);
            size_t rawSize = 0;
            const double readMs = RawRead("application/x-bench-raw", rawSize);
            if (rawSize != bytes.size())
                std::fprintf(stderr, "%s: the raw read got %zu bytes\n", what, rawSize);
            std::this_thread::sleep_for(300ms); // that change is captured too; let it pass
            Settle(rows);
            End(raw);
            ReapEnded();

            // ...and the program's capture of them.
            std::this_thread::sleep_for(200ms);
            const int before = rows.LastId();
            ResetPeakMemory(program);
            const long residentBefore = ProcessMemory(program, "VmRSS:");
            const Change change = [&] {
                static int offers = 0;
                const std::string ready =
                    (folder / ("large-ready-" + std::to_string(++offers))).string();
                Change c;
                c.pid = Spawn({CLIP_OWNER_PATH, "--ready", ready, target + "=@" + file.string()},
                              {}, "/dev/null");
                while (!fs::exists(ready))
                    std::this_thread::sleep_for(100us);
                c.owned = Clock::now();
                fs::remove(ready);
                return c;
            }();
            const auto deadline = change.owned + 60s;
            while (rows.LastId() <= before && Clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            if (rows.LastId() <= before) {
                ++result.missed;
                End(change.pid);
                continue;
            }
            result.captureMs.push_back(Ms(Clock::now() - change.owned));
            const long peak = ProcessMemory(program, "VmHWM:");
            result.peakRatio.push_back(static_cast<double>(std::max(0L, peak - baseline)) /
                                       static_cast<double>(bytes.size()));
            result.ownPeakRatio.push_back(static_cast<double>(std::max(0L, peak - residentBefore)) /
                                          static_cast<double>(bytes.size()));
            result.storedRow = rows.RowBytes(rows.LastId());
            result.floorMs.push_back(readMs +
                                     EngineInsert(folder, static_cast<size_t>(result.storedRow)));
            if (!text)
                result.decodedFloorMs.push_back(result.floorMs.back() + DecodePng(bytes));
            Settle(rows);
            End(change.pid);
            ReapEnded();
        }
        large.push_back(result);
    }

    End(program);
    ReapEnded();
    if (latencies.empty())
        std::fprintf(
            stderr, "program output:\n%s\n",
            std::string(
                std::istreambuf_iterator<char>(std::ifstream(folder / "program.log").rdbuf()), {})
                .c_str());
    fs::remove_all(folder);

    if (want("latency"))
        std::printf("bench_capture: %d changes, one at a time (owner's change -> committed row)\n",
                    changes);
    if (!latencies.empty())
        std::printf("  captured %zu, missed %d; p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    latencies.size(), missed, Percentile(latencies, 0.50),
                    Percentile(latencies, 0.99),
                    *std::max_element(latencies.begin(), latencies.end()));
    else if (want("latency"))
        std::printf("  nothing was captured\n");
    if (!floors.empty())
        std::printf("  floor (the catch sleep + one engine insert of a small row, timed between "
                    "the changes): p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    Percentile(floors, 0.50), Percentile(floors, 0.99),
                    *std::max_element(floors.begin(), floors.end()));
    if (want("hung"))
        std::printf("bench_capture: %d changes each, made while the program waits for an owner "
                    "that does not answer (new owner's change -> committed row)\n",
                    hungChanges);
    for (const HungResult& result : hung) {
        if (result.latencies.empty()) {
            std::printf("  %-30s nothing was captured\n", result.owner.what);
            continue;
        }
        std::printf("  %-30s captured %zu, missed %d; p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    result.owner.what, result.latencies.size(), result.missed,
                    Percentile(result.latencies, 0.50), Percentile(result.latencies, 0.99),
                    *std::max_element(result.latencies.begin(), result.latencies.end()));
    }
    if (want("series")) {
        std::printf("bench_capture: %d changes 50 ms apart, each from a new owner process\n",
                    changes);
        PrintKept("50 ms apart", quick);
        std::printf("bench_capture: bursts of %d changes by one owner\n", changes);
    }
    for (const BurstResult& burst : bursts) {
        const std::string what = std::to_string(burst.spacingMs) + " ms apart";
        if (burst.offered)
            PrintKept(what.c_str(), burst.kept);
        else
            std::printf("  %-14s the owner did not finish its changes\n", what.c_str());
    }
    if (want("large"))
        std::printf("bench_capture: large clips, 5 each (owner's change -> committed row; floor: "
                    "our raw read + one engine insert of the stored row's size; peak: the "
                    "program's peak resident memory above its size before the large clips)\n");
    for (const LargeResult& result : large) {
        if (result.captureMs.empty()) {
            std::printf("  %-18s nothing was captured\n", result.what);
            continue;
        }
        const double capture = Percentile(result.captureMs, 0.5);
        const double floor = Percentile(result.floorMs, 0.5);
        std::printf("  %-18s %.1f MB offered, row %.1f MB: capture p50 %.0f ms, floor p50 %.0f ms "
                    "(%.2fx); peak %.1fx the clip (max %.1fx)%s\n",
                    result.what, static_cast<double>(result.clipBytes) / 1e6,
                    static_cast<double>(result.storedRow) / 1e6, capture, floor, capture / floor,
                    Percentile(result.peakRatio, 0.5),
                    *std::max_element(result.peakRatio.begin(), result.peakRatio.end()),
                    result.missed ? " (some not captured!)" : "");
        std::printf("  %-18s peak above the size just before each capture %.1fx the clip\n", "",
                    Percentile(result.ownPeakRatio, 0.5));
        if (!result.decodedFloorMs.empty()) {
            const double decoded = Percentile(result.decodedFloorMs, 0.5);
            std::printf("  %-18s floor with our decode of the PNG p50 %.0f ms (%.2fx)\n", "",
                        decoded, capture / decoded);
        }
    }
    return 0;
}
