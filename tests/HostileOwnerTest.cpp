// Hostile clipboard owners against the real program: transfers that never
// end (fast text, fast data, slow data), a picture of gigapixels in a few
// kilobytes, floods of new target names. Throughout, the program's window
// answers the window manager's pings (also in the middle of a transfer) and
// its memory stays bounded; a change given up at the reader's limits is said
// once; the next ordinary change is stored as ever.
#include "ClipboardTestHelpers.h"
#include "Core/MCContentDataBase.h"
#include "Core/MCFormatData.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/UnicodeFunctions.h"
#include "ProgramHealth.h"
#include "ProgramProcess.h"
#include "StoredHistory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr long mib = 1024; // in the kB of /proc

// The longest a ping may wait for its answer: a window that stays frozen, or
// frozen for as long as a transfer without limits goes on (25 s and more).
// The program answers within a few hundred ms, but a loaded machine under the
// sanitizers has stretched that to 3.5 s, too close to the 5 s that a whole
// transfer cut at the reader's deadline takes to tell the two apart by time:
// that freeze is caught by the order of pings and chunks instead
// (PingsWhileSending).
constexpr long slowestPingAnswerMs = 10000;

struct StoredClip
{
    std::string title;
    int type = -1;
    std::vector<std::string> formatNames;
};

// The rows of the database file, read while the program runs; none while
// the file is busy or missing.
std::optional<std::vector<StoredClip>> ReadClips(const fs::path& file)
{
    std::vector<StoredClip> clips;
    if (!testsupport::ReadStoredRows(
            file, "SELECT title, type, data FROM log ORDER BY id;", [&](SqlResultSet& rows) {
                StoredClip clip{rows.GetAsString(0).utf8_string(), rows.GetInt(1), {}};
                MCContentDataBase content;
                content.Load(rows.GetBlob(2), true);
                for (const auto& format : content.formats)
                    clip.formatNames.push_back(format->name.utf8_string());
                clips.push_back(std::move(clip));
            }))
        return std::nullopt;
    return clips;
}

// Tells from samples of an endless transfer's report of the bytes sent and
// of the pings answered whether a ping was answered in the middle of the
// transfer: after its first chunk, and before three more chunks, which only
// a reader still reading can have asked for. The owner sends the next chunk
// when the last one is taken, also when the reader's window goes with a
// chunk unread: two chunks may follow the reader's end.
// Each sample reads the bytes, then the pings, then the bytes again.
class PingsWhileSending
{
public:
    void Sample(size_t sentBefore, long pings, size_t sentAfter)
    {
        if (answeredAt) {
            if (sentBefore > *answeredAt) {
                ++chunksAfter;
                answeredAt = sentAfter;
            }
        } else if (pingsAtStart) {
            if (pings > *pingsAtStart)
                answeredAt = sentAfter;
        } else if (sentBefore > 0) {
            pingsAtStart = pings;
        }
    }
    bool Seen() const { return chunksAfter >= 3; }

private:
    std::optional<long> pingsAtStart; // answered once the transfer ran
    std::optional<size_t> answeredAt; // bytes sent once a later ping was answered
    int chunksAfter = 0;
};

// What a hostile owner does, and what the program may spend on it.
struct Hostile
{
    const char* name;
    std::vector<std::string> ownerArgs;
    // The owner streams until the program stops asking for more; at most
    // this much may be taken from it.
    bool endless;
    size_t maxTakenBytes;
    // Memory the program may add to what it had before.
    long allowanceKb;
    // The transfer goes on for seconds, until the reader's deadline: the
    // window answers pings in the middle of it.
    bool lastsSeconds = false;
    // Given up at the reader's limits of time or bytes, which the program
    // says in one box (the text limit and a refused picture say nothing).
    bool said = false;
};

void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

class HostileOwner : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterUnicodeExtension(); }

    void SetUp() override
    {
        fs::create_directories(DataDir());
        std::ofstream(DataDir() / "kestrilog.cfg") << "[Options]\nConfigOK=1\n";
        const fs::path treeFile = home / "tree.txt";
        pid = testsupport::SpawnProgram(
            {KESTRILOG_EXE, {}, home, log, {"KESTRILOG_TEST_TREE_FILE=" + treeFile.string()}, {}});
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(treeFile); }));
        // The window manager's pings, every 100 ms from now on.
        health = std::make_unique<cliptest::ProgramHealth>(pid, sandbox.Path() / "ping",
                                                           slowestPingAnswerMs);
        ASSERT_TRUE(health->Start()) << "the program's window never answered a ping";
    }

    void TearDown() override
    {
        owner.reset();
        xclip.reset();
        health.reset();
        testsupport::KillAndReap(pid);
        if (HasFailure())
            std::cerr << "program output:\n" << testsupport::ReadFile(log);
    }

    fs::path DataDir() const { return home / ".local/share/Kestrilog"; }

    std::vector<StoredClip> Clips() const
    {
        return ReadClips(DataDir() / "kestri.db").value_or(std::vector<StoredClip>{});
    }

    long PingsAnswered() const { return health->PingsAnswered(); }

    bool Healthy(long allowanceKb) { return health->Healthy(allowanceKb); }

    bool WaitWhileHealthy(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                          long allowanceKb)
    {
        return health->WaitWhileHealthy(condition, timeout, allowanceKb);
    }

    // An ordinary text, copied (again if need be: a change that comes while
    // the program still handles the one before may be dropped) until it is
    // stored.
    bool CopyTextUntilStored(const std::string& text, long allowanceKb)
    {
        const std::string file = (sandbox.Path() / ("text-" + std::to_string(++files))).string();
        cliptest::WriteFile(file, text);
        auto stored = [&] {
            const auto clips = Clips();
            return !clips.empty() && clips.back().title == text;
        };
        for (int attempt = 0; attempt < 10; ++attempt) {
            owner.reset();
            xclip = std::make_unique<cliptest::XclipOwner>(file);
            if (!xclip->Ready())
                return false;
            if (WaitWhileHealthy(stored, 2s, allowanceKb))
                return true;
            if (!Healthy(allowanceKb))
                return false;
        }
        return false;
    }

    std::string Describe() const { return health->Describe(); }

    // The program's error boxes on the screen now.
    size_t ErrorBoxes() const
    {
        std::istringstream found(testsupport::CommandOutput(
            "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
            " --name '^Kestrilog Error$' 2>/dev/null"));
        size_t count = 0;
        for (std::string box; std::getline(found, box);)
            ++count;
        return count;
    }

    testsupport::Sandbox sandbox;
    fs::path home = sandbox.Path() / "home";
    fs::path log = sandbox.Path() / "program.log";
    pid_t pid = -1;
    int files = 0;
    std::unique_ptr<cliptest::ProgramHealth> health;
    std::unique_ptr<cliptest::ClipOwner> owner;
    std::unique_ptr<cliptest::XclipOwner> xclip;
};

class HostileChange : public HostileOwner, public testing::WithParamInterface<Hostile>
{};

TEST_P(HostileChange, CostsBoundedMemoryAndTimeAndTheNextChangeIsStored)
{
    const Hostile& hostile = GetParam();
    const fs::path requests = sandbox.Path() / "requests";
    const fs::path sent = sandbox.Path() / "sent";
    std::vector<std::string> args = {"--log", requests.string(), "--sent", sent.string()};
    args.insert(args.end(), hostile.ownerArgs.begin(), hostile.ownerArgs.end());
    owner = std::make_unique<cliptest::ClipOwner>(args);
    ASSERT_TRUE(owner->Ready());

    // The program asks for the data...
    ASSERT_TRUE(WaitWhileHealthy(
        [&] {
            const std::string asked = testsupport::ReadFile(requests);
            return std::count(asked.begin(), asked.end(), '\n') >= 2; // TARGETS, then data
        },
        testsupport::defaultWait, hostile.allowanceKb))
        << Describe();
    // ...and stops asking on its own, having taken no more than it may.
    if (hostile.endless) {
        PingsWhileSending pings;
        auto sentBytes = [&] {
            const auto words = cliptest::ReportWords(sent);
            return words.empty() ? size_t(0) : size_t(std::stoull(words[0]));
        };
        ASSERT_TRUE(WaitWhileHealthy(
            [&] {
                const size_t before = sentBytes();
                const long answered = PingsAnswered();
                pings.Sample(before, answered, sentBytes());
                const auto words = cliptest::ReportWords(sent);
                return words.size() == 2 && words[1] == "given-up";
            },
            30s, hostile.allowanceKb))
            << Describe();
        const auto words = cliptest::ReportWords(sent);
        EXPECT_LE(std::stoull(words[0]), hostile.maxTakenBytes);
        if (hostile.lastsSeconds) {
            EXPECT_TRUE(pings.Seen()) << "no ping was answered while the owner sent";
        }
    }
    const size_t before = Clips().size();
    if (hostile.said) {
        EXPECT_TRUE(WaitWhileHealthy([&] { return ErrorBoxes() > 0; }, 20s, hostile.allowanceKb))
            << "nothing says that the change was given up";
    }

    ASSERT_TRUE(CopyTextUntilStored("after the hostile owner", hostile.allowanceKb)) << Describe();
    const auto clips = Clips();
    ASSERT_EQ(clips.size(), before + 1) << "the hostile change was stored";
    EXPECT_EQ(ErrorBoxes(), hostile.said ? 1u : 0u);
    EXPECT_TRUE(Healthy(hostile.allowanceKb)) << Describe();
    EXPECT_GE(PingsAnswered(), 2);
    std::cout << hostile.name << ": " << Describe() << "\n";
}

constexpr size_t textLimit = 300 * 1024; // the default of the big-text filter

INSTANTIATE_TEST_SUITE_P(
    Owners, HostileChange,
    testing::Values(
        // Stops at the text limit: three bytes of UTF-8 give at least two of
        // text, so half the limit again, and a chunk on its way.
        Hostile{"EndlessText",
                {"--mode", "endless-incr", "--chunk", "65536", "UTF8_STRING=t"},
                true,
                textLimit * 3 / 2 + 2 * 65536,
                64 * mib},
        // Stops at the ceiling of any transfer, or at the deadline on a slow
        // machine.
        Hostile{"EndlessData",
                {"--mode", "endless-incr", "--chunk", "262144", "application/x-stream=s"},
                true,
                (size_t(256) << 20) + 2 * 262144,
                640 * mib,
                false,
                true},
        // Never idle, never large: stops at the deadline.
        Hostile{"EndlessTrickle",
                {"--mode", "endless-incr", "--chunk", "1000", "--delay-ms", "50",
                 "application/x-stream=s"},
                true,
                size_t(1) << 20,
                64 * mib,
                true,
                true},
        // 16000 x 16000 pixels in about 31 KB: refused before it is decoded.
        Hostile{"PictureBomb", {"--png-bomb", "16000x16000"}, false, 0, 64 * mib}),
    [](const testing::TestParamInfo<Hostile>& param) { return std::string(param.param.name); });

TEST_F(HostileOwner, FloodsOfNewTargetsLeaveRoomForTheNextNewFormat)
{
    // Two owners offering 10,000 new names each, together more than the
    // 16,383 format ids there are.
    const long allowance = 64 * mib;
    for (int flood = 1; flood <= 2; ++flood) {
        SCOPED_TRACE(flood);
        const size_t before = Clips().size();
        xclip.reset();
        owner = std::make_unique<cliptest::ClipOwner>(std::vector<std::string>{"--flood", "10000"});
        ASSERT_TRUE(owner->Ready());
        ASSERT_TRUE(WaitWhileHealthy([&] { return Clips().size() > before; }, 60s, allowance))
            << Describe();
    }
    // A format no program offered before is still stored.
    const size_t before = Clips().size();
    owner = std::make_unique<cliptest::ClipOwner>(
        std::vector<std::string>{"application/x-kestrilog-after=after the floods"});
    ASSERT_TRUE(owner->Ready());
    ASSERT_TRUE(WaitWhileHealthy([&] { return Clips().size() > before; }, testsupport::defaultWait,
                                 allowance))
        << Describe();
    EXPECT_EQ(Clips().back().formatNames,
              std::vector<std::string>{"application/x-kestrilog-after"});
    ASSERT_TRUE(CopyTextUntilStored("after the floods", allowance)) << Describe();
    EXPECT_TRUE(Healthy(allowance)) << Describe();
    std::cout << Describe() << "\n";
}

} // namespace
