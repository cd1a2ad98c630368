// What the real program leaves in its data folder: the history, its journal,
// the settings and their copy are the user's alone whatever the umask and
// however an earlier run left them; settings that a user or a damaged file
// made absurd do not stop the capture; no clip is lost while the folder
// cannot be written, nor at the end of the session without a word; and the
// history and snippets of a running instance are never opened by another
// one, whatever its settings name. The program is started with a private
// HOME on a display with a window manager; xclip sets the clipboard.
#include "ClipboardTestHelpers.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlTransaction.h"
#include "Core/UnicodeFunctions.h"
#include "NumberedHistory.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Windows.h"
#include "ProgramProcess.h"
#include "StoredHistory.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::StoredTitles;

// The mode bits of a file or folder, or -1 when it is missing.
int Mode(const fs::path& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

std::string Octal(int mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(mode));
    return mode < 0 ? "missing" : text;
}

// Every file under `folder` whose mode is not 0600, with its mode.
std::vector<std::string> OpenFiles(const fs::path& folder)
{
    std::vector<std::string> open;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const int mode = Mode(entry.path());
        if (entry.is_regular_file() && mode != 0600)
            open.push_back(entry.path().string() + " " + Octal(mode));
    }
    return open;
}

// The process's umask for the time of a test: the usual 022, which leaves new
// files readable by everyone unless a program asks otherwise.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
    ~UmaskScope() { ::umask(old); }

private:
    mode_t old;
};

// The program as a user starts it: a private HOME, the test hook's file, its
// output in a log; killed by its process id when the test ends.
class Program
{
public:
    Program(const fs::path& exe, const fs::path& home, const fs::path& log)
        : exe(exe), home(home), log(log)
    {}
    ~Program() { testsupport::KillAndReap(pid); }

    std::string Log() const { return testsupport::ReadFile(log); }
    pid_t Pid() const { return pid; }

    void Start(const std::vector<std::string>& args = {})
    {
        std::error_code ignored;
        fs::remove(TreeFile(), ignored);
        pid = testsupport::SpawnProgram(
            {exe, args, home, log, {"KESTRILOG_TEST_TREE_FILE=" + TreeFile().string()}, {}});
        ASSERT_GT(pid, 0);
    }

    // The program has opened its history and filled its tree.
    bool WaitReady() const
    {
        return testsupport::WaitFor([this] { return fs::exists(TreeFile()); });
    }

    // Whether the program has ended (reaped, its wait status in `status`),
    // without waiting.
    bool Ended(int& status)
    {
        if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid)
            return false;
        pid = -1;
        return true;
    }

    // Ends the session as a desktop does; returns whether the program ended
    // cleanly, having saved its state.
    bool Terminate()
    {
        kill(pid, SIGTERM);
        const std::optional<int> status = testsupport::WaitForExit(pid);
        if (status)
            pid = -1;
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

private:
    fs::path TreeFile() const { return home / "tree.txt"; }

    fs::path exe;
    fs::path home;
    fs::path log;
    pid_t pid = -1;
};

// xclip owning the clipboard with a file's text, as the first helper does,
// and telling in its output when a program has fetched the text.
class TellingXclip
{
public:
    TellingXclip(const std::string& file, const std::string& log)
        : log(log), process({"sh", "-c",
                             "exec xclip -selection clipboard -verbose -i \"$0\" "
                             ">\"$1\" 2>&1",
                             file, log})
    {}

    bool Owns()
    {
        const pid_t pid = process.Pid();
        return testsupport::WaitFor([pid] {
            const auto owner = platform::GetClipboardOwnerWindow();
            return owner != 0 && platform::GetWindowPid(owner) == pid;
        });
    }

    // Whether the text has been fetched: xclip goes on to wait for the
    // second request once the first request for the text is served.
    bool Fetched() const
    {
        return testsupport::ReadFile(log).find("request number 2") != std::string::npos;
    }

private:
    std::string log;
    cliptest::ChildProcess process;
};

class DataFolder : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterUnicodeExtension(); }

    void TearDown() override
    {
        xclip.reset();
        if (HasFailure() && program)
            std::cerr << "program output:\n" << program->Log();
    }

    void StartProgram(const fs::path& exe, const std::vector<std::string>& args = {})
    {
        program = std::make_unique<Program>(exe, home, sandbox.Path() / "program.log");
        program->Start(args);
        ASSERT_TRUE(program->WaitReady()) << program->Log();
    }

    void SetText(const std::string& text)
    {
        const std::string file = sandbox.File("text-" + std::to_string(++files));
        cliptest::WriteFile(file, text);
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
    }

    bool Stored(const fs::path& database, const std::string& text)
    {
        for (const std::string& title : StoredTitles(database))
            if (title == text)
                return true;
        return false;
    }

    // Offers the text until it is stored. A change that comes while the
    // program still handles the one before is dropped, so it is offered again.
    bool OfferText(const fs::path& database, const std::string& text)
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            SetText(text);
            if (testsupport::WaitFor([&] { return Stored(database, text); }, 3s))
                return true;
        }
        return false;
    }

    // Offers the text while this test reads the history in a transaction of
    // its own, so that the program's write waits at its commit with its
    // journal on disk; the journal's mode is taken then, and the read ends.
    // Returns the mode once the text is stored, -1 when it never was.
    int OfferTextAndTakeTheJournalsMode(const fs::path& database, const std::string& text)
    {
        const fs::path journal = database.string() + "-journal";
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Another text each time: the same one again may be no change.
            const std::string offered = attempt == 0 ? text : text + " " + std::to_string(attempt);
            int journalMode = -1;
            {
                SqlDatabase reader;
                reader.Open(wxString::FromUTF8(database.string()));
                reader.Begin();
                reader.ExecuteScalar("SELECT count(*) FROM log");
                SetText(offered);
                // The journal comes with the write, however long the capture
                // takes to get there, and stays while the write waits for
                // this read: up to 2 s, after which the program gives the
                // write up. The read ends as soon as the mode is taken.
                if (testsupport::WaitFor([&] { return fs::exists(journal); }, 30s))
                    journalMode = Mode(journal);
                reader.Commit();
            }
            // Missing again when this test was held up past those 2 s.
            if (testsupport::WaitFor([&] { return Stored(database, offered); }) &&
                journalMode != -1)
                return journalMode;
        }
        return -1;
    }

    // The program's error boxes on screen.
    std::vector<std::string> ErrorBoxes() const
    {
        return testsupport::NonEmptyLines(testsupport::CommandOutput(
            "xdotool search --all --onlyvisible --pid " + std::to_string(program->Pid()) +
            " --name '^Kestrilog Error$' 2>/dev/null"));
    }

    // The error boxes that are up now are counted and closed, as a user would.
    void CloseBoxes()
    {
        for (const std::string& box : ErrorBoxes()) {
            boxes.insert(box);
            testsupport::RunCommand("xdotool windowactivate --sync " + box +
                                    " key Return >/dev/null 2>&1");
        }
    }

    // Copies a text and waits until the program has read it, closing the
    // boxes that come meanwhile when `closingBoxes`.
    void Copy(const std::string& text, bool closingBoxes = true)
    {
        const std::string file = (base / ("text " + std::to_string(++files))).string();
        cliptest::WriteFile(file, text);
        TellingXclip owner(file, file + ".log");
        ASSERT_TRUE(owner.Owns());
        ASSERT_TRUE(testsupport::WaitFor([&] {
            if (closingBoxes)
                CloseBoxes();
            return owner.Fetched();
        }));
    }

    // Three clips wait for a history that cannot take them, and the error
    // box that said why is up. The session ends with that box still open,
    // or after the user closed it; either way the end says that the clips
    // could not be stored, and `why`: on standard error as soon as it knows
    // (the session may have no screen left), and in a box once the window
    // has gone, which the user closes; then the program ends.
    void EndTheSessionWithWaitingClips(bool boxOpen, const std::string& why)
    {
        ASSERT_TRUE(testsupport::WaitFor([&] { return !ErrorBoxes().empty(); })) << program->Log();
        if (!boxOpen) {
            ASSERT_TRUE(testsupport::WaitFor([&] {
                CloseBoxes();
                return ErrorBoxes().empty();
            }));
        }
        kill(program->Pid(), SIGTERM);
        const std::string said = "Kestrilog: 3 clips could not be stored: " + why + "\n";
        EXPECT_TRUE(testsupport::WaitFor([&] {
            return program->Log().find(said) != std::string::npos;
        })) << program->Log();
        // A box nobody answers goes with the program when the end's time is
        // up.
        int status = 0;
        ASSERT_TRUE(testsupport::WaitFor([&] {
            CloseBoxes();
            return program->Ended(status);
        })) << program->Log();
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
            << status;
        program.reset();
    }

    testsupport::Sandbox sandbox;
    fs::path home = sandbox.Path() / "home";
    fs::path dataDir = home / ".local/share/Kestrilog";
    // Where the texts copied are kept.
    fs::path base = sandbox.Path();
    std::set<std::string> boxes;
    std::unique_ptr<Program> program;
    std::unique_ptr<cliptest::XclipOwner> xclip;
    int files = 0;
};

TEST_F(DataFolder, AFirstStartUnderAnOpenUmaskKeepsTheHistoryAndSettingsPrivate)
{
    UmaskScope umaskScope(022);
    fs::create_directories(home);
    StartProgram(KESTRILOG_EXE);

    const fs::path database = dataDir / "kestri.db";
    EXPECT_EQ(Octal(OfferTextAndTakeTheJournalsMode(database, "private words")), "600");
    ASSERT_TRUE(program->Terminate()) << "the settings are saved at the end of the session";

    EXPECT_EQ(Octal(Mode(dataDir)), "700");
    for (const char* name : {"kestri.db", "kestrilog.cfg", "kestrilog.cfg.bak"})
        EXPECT_EQ(Octal(Mode(dataDir / name)), "600") << name;
    EXPECT_EQ(OpenFiles(dataDir), std::vector<std::string>{});
}

TEST_F(DataFolder, AFolderAndFilesLeftOpenByAnEarlierRunAreClosed)
{
    UmaskScope umaskScope(022);
    fs::create_directories(dataDir);
    fs::permissions(dataDir, fs::perms(0755));
    testsupport::WriteFile(dataDir / "kestrilog.cfg", "[Options]\nConfigOK=1\n");
    testsupport::WriteFile(dataDir / "kestrilog.cfg.bak", "[Options]\nConfigOK=1\n");
    {
        // A history file as an earlier run left it.
        SqlDatabase db;
        db.Open(wxString::FromUTF8((dataDir / "kestri.db").string()));
    }
    {
        // And a snippets file, which the program only reads unless the user
        // changes a snippet.
        SqlDatabase db;
        db.Open(wxString::FromUTF8((dataDir / "snippets.sdb").string()));
        db.ExecuteUpdate("CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER "
                         "not null default 0, pos INTEGER not null default 1000, type INTEGER not "
                         "null default 2, name TEXT not null default '', data TEXT not null "
                         "default '', description TEXT not null default '');");
    }
    const char* const files[] = {"kestri.db", "snippets.sdb", "kestrilog.cfg", "kestrilog.cfg.bak"};
    for (const char* name : files)
        fs::permissions(dataDir / name, fs::perms(0644));

    StartProgram(KESTRILOG_EXE);
    EXPECT_EQ(Octal(Mode(dataDir)), "700") << "closed at start";
    EXPECT_TRUE(OfferText(dataDir / "kestri.db", "still private"));
    ASSERT_TRUE(program->Terminate());

    EXPECT_EQ(Octal(Mode(dataDir)), "700");
    for (const char* name : files)
        EXPECT_EQ(Octal(Mode(dataDir / name)), "600") << name;
    EXPECT_EQ(OpenFiles(dataDir), std::vector<std::string>{});
}

TEST_F(DataFolder, APortableCopyLeavesItsFolderAsItIsAndMakesItsOwnFilesPrivate)
{
    // The program folder is the user's to arrange (others may need to run
    // the program from it); what the program writes there is private.
    UmaskScope umaskScope(022);
    fs::create_directories(home);
    const fs::path folder = sandbox.Path() / "portable";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0755));
    const fs::path exe = folder / "kestrilog";
    fs::copy_file(KESTRILOG_EXE, exe);
    StartProgram(exe, {"--portable"});

    EXPECT_TRUE(OfferText(folder / "kestri.db", "beside the program"));
    ASSERT_TRUE(program->Terminate());

    EXPECT_EQ(Octal(Mode(folder)), "755");
    EXPECT_EQ(Octal(Mode(exe)), "755");
    for (const char* name : {"kestri.db", "kestrilog.cfg", "kestrilog.cfg.bak"})
        EXPECT_EQ(Octal(Mode(folder / name)), "600") << name;
}

TEST_F(DataFolder, AbsurdSettingsAreHeldToTheirRangesAndTheCaptureGoesOn)
{
    // A capture delay of 24 days would sleep on the user-interface thread for
    // ever; a negative history size must not turn into 0, which empties the
    // history at exit.
    fs::create_directories(dataDir);
    testsupport::WriteFile(dataDir / "kestrilog.cfg",
                           "[Options]\nConfigOK=1\nCatchSleep=2147483647\nCountStoredItems=-5\n");
    StartProgram(KESTRILOG_EXE);

    const fs::path database = dataDir / "kestri.db";
    EXPECT_TRUE(OfferText(database, "captured all the same"));

    // The user learns which values were not taken, and closes the box.
    const std::string query = "xdotool search --all --onlyvisible --pid " +
                              std::to_string(program->Pid()) +
                              " --name '^Kestrilog Warning$' 2>/dev/null";
    std::string box;
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return !(box = testsupport::CommandOutput(query)).empty(); }));
    box = box.substr(0, box.find('\n'));
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        testsupport::RunCommand("xdotool windowactivate --sync " + box + " >/dev/null 2>&1");
        testsupport::RunCommand("xdotool key Return >/dev/null 2>&1");
        closed =
            testsupport::WaitFor([&] { return testsupport::CommandOutput(query).empty(); }, 2s);
    }
    ASSERT_TRUE(closed);

    ASSERT_TRUE(program->Terminate());
    EXPECT_EQ(StoredTitles(database), std::vector<std::string>{"captured all the same"});
}

// A second data folder whose settings name the first one's history and
// snippets files, as a user who copied the settings might have them: the
// second instance opens neither while the first runs, and says which file
// is open in which instance, on standard error too; every copy is stored
// once, by the first, which goes on as if it ran alone.
TEST_F(DataFolder, TheFilesOfARunningInstanceAreNeverOpenedByAnother)
{
    fs::create_directories(dataDir);
    testsupport::WriteFile(dataDir / "kestrilog.cfg", "[Options]\nConfigOK=1\n");
    StartProgram(KESTRILOG_EXE);
    const fs::path history = dataDir / "kestri.db";
    const fs::path snippets = dataDir / "snippets.sdb";

    const fs::path secondHome = sandbox.Path() / "second home";
    const fs::path secondData = secondHome / ".local/share/Kestrilog";
    fs::create_directories(secondData);
    testsupport::WriteFile(secondData / "kestrilog.cfg",
                           "[Options]\nConfigOK=1\nDBPath=" + history.string() +
                               "\nSnippetsPath=" + snippets.string() + "\n");
    Program second(KESTRILOG_EXE, secondHome, sandbox.Path() / "second.log");
    second.Start();
    const std::string openThere =
        " is open in the Kestrilog that runs with the data in " + dataDir.string() + "/: ";
    const std::string historySaid = "The file " + history.string() + openThere;
    const std::string snippetsSaid = "The file " + snippets.string() + openThere;
    // Once it has said so, or (should it open the history) listed it.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const std::string log = second.Log();
        return (log.find(historySaid) != std::string::npos &&
                log.find(snippetsSaid) != std::string::npos) ||
               fs::exists(secondHome / "tree.txt");
    })) << second.Log();

    // Said in a box as well, which is up when the session ends.
    const std::string secondBoxes = "xdotool search --all --onlyvisible --pid " +
                                    std::to_string(second.Pid()) +
                                    " --name '^Kestrilog Error$' 2>/dev/null";
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return !testsupport::CommandOutput(secondBoxes).empty();
    })) << second.Log();

    const std::vector<std::string> texts = {"one", "two", "three"};
    for (const std::string& text : texts)
        ASSERT_TRUE(OfferText(history, text));
    ASSERT_TRUE(second.Terminate()) << second.Log();
    ASSERT_TRUE(program->Terminate()) << program->Log();

    EXPECT_EQ(StoredTitles(history), texts);
    EXPECT_NE(second.Log().find(historySaid), std::string::npos) << second.Log();
    EXPECT_NE(second.Log().find(snippetsSaid), std::string::npos) << second.Log();
    EXPECT_EQ(program->Log().find(" is open in "), std::string::npos) << program->Log();
    EXPECT_FALSE(fs::exists(secondData / "kestri.db"));
}

// The end of the session while three clips wait for a history damaged, as a
// failing disk damages files, on the page where the next clip goes: the
// program says so as it lists the newest clips.
TEST_F(DataFolder, TheEndSaysWhatADamagedHistoryCouldNotTakeWithOrWithoutABoxOpen)
{
    for (bool boxOpen : {true, false}) {
        SCOPED_TRACE(boxOpen ? "box open" : "box closed");
        base = sandbox.Path() / (boxOpen ? "box open" : "box closed");
        home = base / "home";
        dataDir = home / ".local/share/Kestrilog";
        fs::create_directories(dataDir);
        testsupport::WriteFile(dataDir / "kestrilog.cfg", "[Options]\nConfigOK=1\n");
        const fs::path history = dataDir / "kestri.db";
        const unsigned logRoot =
            testsupport::WriteNumberedClips(wxString::FromUTF8(history.string()), 3000);
        ASSERT_NE(logRoot, 0u);
        const std::string whole = testsupport::ReadFile(history);
        const size_t pageSize = testsupport::DatabasePageSize(whole);
        const unsigned page = testsupport::LastLeafPage(whole, logRoot);
        ASSERT_GT(page, 1u);
        testsupport::DamageFile(history, (page - 1) * pageSize, std::min<size_t>(16384, pageSize));

        StartProgram(KESTRILOG_EXE);
        for (const char* text : {"one", "two", "three"})
            Copy(text, false);
        EndTheSessionWithWaitingClips(boxOpen, "the clip history is damaged.");
    }
}

// The program with its data folder on a small file system of its own, a
// tmpfs mounted in a mount namespace of the program's alone: the test can
// make it read-only or fill it, which folder modes cannot do for root, who
// writes through them. The test reaches the folder through the program's
// root, /proc/<pid>/root. At the start the folder holds a history, the
// snippets and the settings.
class OwnFileSystem : public DataFolder
{
protected:
    void SetUp() override
    {
        const std::string unshare = testsupport::CommandOutputLine("command -v unshare");
        if (unshare.empty() || testsupport::RunCommand("unshare -Urm true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no mount namespace of our own here";
    }

    // Starts the program on a file system of its own in `base` (read-only
    // from the start when `readOnly`); its folder as this test reaches it.
    void StartOnOwnFileSystem(const fs::path& folder, bool readOnly)
    {
        base = folder;
        home = base / "home";
        dataDir = home / ".local/share/Kestrilog";
        fs::create_directories(dataDir);
        const fs::path staging = base / "staging";
        fs::create_directories(staging);
        {
            MyDataProvider history;
            ASSERT_TRUE(history.Open(wxString::FromUTF8((staging / "kestri.db").string()), ""));
            // Written when it closes: the program only reads it.
            SNDataProvider snippets;
            ASSERT_TRUE(snippets.Open(wxString::FromUTF8((staging / "snippets.sdb").string()), ""));
        }
        testsupport::WriteFile(staging / "kestrilog.cfg", "[Options]\nConfigOK=1\n");

        const std::string script =
            "mount -t tmpfs -o size=4m,mode=0700 tmpfs \"$1\" && cp -a \"$2\"/. \"$1\"/ && "
            "{ [ \"$3\" != ro ] || mount -o remount,ro \"$1\"; } && shift 3 && exec \"$@\"";
        program = std::make_unique<Program>(testsupport::CommandOutputLine("command -v unshare"),
                                            home, base / "program.log");
        program->Start({"-Urm", "sh", "-c", script, "sh", dataDir.string(), staging.string(),
                        readOnly ? "ro" : "rw", KESTRILOG_EXE});
        ASSERT_TRUE(program->WaitReady()) << program->Log();
        inside =
            fs::path("/proc/" + std::to_string(program->Pid()) + "/root") / dataDir.relative_path();
        ASSERT_TRUE(fs::exists(inside / "kestri.db"));
    }

    // The titles the history holds. The engine would follow
    // /proc/<pid>/root, a link, to this test's own root: the history (with
    // its journal, should a write be under way) is read from a copy.
    std::vector<std::string> Titles() const
    {
        const fs::path copy = base / "copy of kestri.db";
        std::error_code ignored;
        for (const char* suffix : {"", "-journal"}) {
            fs::remove(copy.string() + suffix, ignored);
            fs::copy_file(inside / ("kestri.db" + std::string(suffix)), copy.string() + suffix,
                          ignored);
        }
        return StoredTitles(copy);
    }

    void FillFolder() const
    {
        std::ofstream fill(inside / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'f');
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size())))
            fill.flush();
    }

    fs::path inside;
};

// Read-only from the start, the history is opened for reading only and the
// settings cannot be saved; a full disk comes once the program runs. Three
// copies meanwhile (one of them twice) are kept, said once, and stored in
// order once the folder can be written again; then the next copy follows
// them.
TEST_F(OwnFileSystem, ClipsCopiedWhileTheFolderCannotBeWrittenAreStoredOnceItCan)
{
    enum class Trouble
    {
        ReadOnlyAtStart,
        FullDisk
    };
    const struct
    {
        const char* what;
        Trouble trouble;
        // The boxes the user may see: that the history cannot be written,
        // and that the settings cannot (a box may take several texts).
        size_t mostBoxes;
    } cases[] = {
        {"read-only from the start", Trouble::ReadOnlyAtStart, 2},
        {"a full disk", Trouble::FullDisk, 2},
    };

    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartOnOwnFileSystem(sandbox.Path() / ("round " + std::to_string(++round)),
                             c.trouble == Trouble::ReadOnlyAtStart);
        ASSERT_EQ(Titles(), std::vector<std::string>{});
        boxes.clear();

        if (c.trouble == Trouble::FullDisk)
            FillFolder();
        for (const char* text : {"one", "two", "one"})
            Copy(text);
        EXPECT_EQ(Titles(), std::vector<std::string>{});

        // The folder can be written again: the program stores them by itself.
        if (c.trouble == Trouble::ReadOnlyAtStart) {
            ASSERT_EQ(testsupport::RunCommand("nsenter -t " + std::to_string(program->Pid()) +
                                              " -U -m mount -o remount,rw '" + dataDir.string() +
                                              "'"),
                      0);
        } else {
            fs::remove(inside / "filler");
        }
        std::vector<std::string> expected = {"one", "two"};
        EXPECT_TRUE(testsupport::WaitFor([&] {
            CloseBoxes();
            return Titles() == expected;
        })) << program->Log();
        Copy("after");
        expected.push_back("after");
        EXPECT_TRUE(testsupport::WaitFor([&] { return Titles() == expected; }));

        CloseBoxes();
        EXPECT_GE(boxes.size(), 1u);
        EXPECT_LE(boxes.size(), c.mostBoxes);
        ASSERT_TRUE(program->Terminate()) << program->Log();
        program.reset();
    }
}

// The end of the session while three clips wait for the full folder.
TEST_F(OwnFileSystem, TheEndSaysWhatItCouldNotStoreWithOrWithoutABoxOpen)
{
    for (bool boxOpen : {true, false}) {
        SCOPED_TRACE(boxOpen ? "box open" : "box closed");
        StartOnOwnFileSystem(sandbox.Path() / (boxOpen ? "box open" : "box closed"), false);
        FillFolder();
        for (const char* text : {"one", "two", "three"})
            Copy(text, false);
        EndTheSessionWithWaitingClips(boxOpen, "the clip history could not be written.");
    }
}

} // namespace
