// The lock of the one instance, whatever stands at its path: one holder at a
// time whatever the file holds or allows, also in a folder too full to write
// a byte; what no instance could hold is replaced without a link ever being
// followed; a folder with files in it is reported, not removed; a holder that
// is killed leaves nothing in the way; a holder whose file is removed knows
// it; an instance of an earlier build, which locks the file with fcntl(), is
// seen; and the folder of the lock is the user's alone, or none, and said.
// And the lock of a database file: one holder, which others can name,
// whichever path leads them to the file.
#include "ProgramProcess.h"
#include "TestSupport.h"
#include "Utility/DatabaseFileLock.h"
#include "Utility/SingleInstance.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using State = InstanceLock::State;

void Write(const fs::path& path, const std::string& bytes, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
}

// A socket file with nobody listening: what a killed server leaves.
void LeaveSocket(const fs::path& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    close(fd);
}

// A child process that runs `hold` and then waits to be killed; the
// constructor returns once `hold` has run.
class Holder
{
public:
    explicit Holder(const std::function<void()>& hold)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            hold();
            if (write(ready[1], "x", 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char byte = 0;
        held = pid > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~Holder() { Kill(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool Held() const { return held; }

    void Kill()
    {
        testsupport::KillAndReap(pid);
        pid = -1;
    }

private:
    pid_t pid = -1;
    bool held = false;
};

class InstanceLockTest : public testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(Folder());
        fs::permissions(Folder(), fs::perms::owner_all, fs::perm_options::replace);
    }

    fs::path Folder() const { return sandbox.Path() / "runtime"; }
    fs::path LockPath() const { return Folder() / "Kestrilog_user"; }
    wxString LockName() const { return wxString::FromUTF8(LockPath().string()); }

    testsupport::Sandbox sandbox;
};

TEST_F(InstanceLockTest, OneHoldsItWhateverStandsAtThePath)
{
    // Outside the folder: a link at the lock's path must never lead here.
    const fs::path elsewhere = sandbox.Path() / "elsewhere";
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"nothing",
         [](const fs::path&) {
         }},
        {"an empty file",
         [](const fs::path& p) {
             Write(p, "", 0600);
         }},
        {"garbage",
         [](const fs::path& p) {
             Write(p, "\x01not a number\n\xff", 0600);
         }},
        {"the number of a living process",
         [](const fs::path& p) {
             Write(p, std::to_string(getppid()) + "\n", 0600);
         }},
        {"a read-only file",
         [](const fs::path& p) {
             Write(p, "", 0400);
         }},
        {"an unreadable file",
         [](const fs::path& p) {
             Write(p, "12", 0);
         }},
        {"a file open to everyone",
         [](const fs::path& p) {
             Write(p, "", 0666);
         }},
        {"an empty folder",
         [](const fs::path& p) {
             fs::create_directory(p);
         }},
        {"a link to a file",
         [&](const fs::path& p) {
             Write(elsewhere, "keep", 0640);
             fs::create_symlink(elsewhere, p);
         }},
        {"a dangling link",
         [&](const fs::path& p) {
             fs::create_symlink(elsewhere, p);
         }},
        {"a socket nobody listens at", LeaveSocket},
        {"a pipe",
         [](const fs::path& p) {
             mkfifo(p.c_str(), 0600);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(elsewhere);
        c.make(LockPath());
        {
            InstanceLock first;
            ASSERT_EQ(first.Acquire(LockName()), State::Held) << std::strerror(first.Error());
            // A second start, and a third: neither gets it.
            for (int later = 0; later < 2; ++later) {
                InstanceLock other;
                EXPECT_EQ(other.Acquire(LockName()), State::HeldByAnother);
            }
            // A file of the user's alone.
            struct stat info = {};
            ASSERT_EQ(lstat(LockPath().c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0600u);
            EXPECT_EQ(info.st_uid, getuid());
        }
        // Let go of, it is gone, and the next start takes it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(LockPath())));
        InstanceLock next;
        EXPECT_EQ(next.Acquire(LockName()), State::Held);
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(testsupport::ReadFile(elsewhere), "keep");
            EXPECT_EQ(fs::status(elsewhere).permissions() & fs::perms::mask,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
    }
}

TEST_F(InstanceLockTest, WhatIsWrittenIntoTheFileOfAHeldLockChangesNothing)
{
    InstanceLock first;
    ASSERT_EQ(first.Acquire(LockName()), State::Held);
    for (const std::string bytes : {"", "garbage", "1\n"}) {
        SCOPED_TRACE(bytes);
        Write(LockPath(), bytes, 0400);
        InstanceLock other;
        EXPECT_EQ(other.Acquire(LockName()), State::HeldByAnother);
    }
}

TEST_F(InstanceLockTest, AKilledHolderLeavesNothingInTheWay)
{
    Holder holder([&] {
        auto* lock = new InstanceLock;
        if (lock->Acquire(LockName()) != State::Held)
            _exit(1);
    });
    ASSERT_TRUE(holder.Held());
    InstanceLock other;
    EXPECT_EQ(other.Acquire(LockName()), State::HeldByAnother);
    holder.Kill();
    // Its file stays behind, and is the lock again.
    EXPECT_TRUE(fs::exists(LockPath()));
    InstanceLock next;
    EXPECT_EQ(next.Acquire(LockName()), State::Held);
}

TEST_F(InstanceLockTest, AnInstanceOfAnEarlierBuildIsSeen)
{
    // Such an instance locks its file with fcntl() and writes its number.
    Holder holder([&] {
        const int fd = open(LockPath().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_SETLK, &whole) != 0)
            _exit(1);
        const std::string pid = std::to_string(getpid());
        if (write(fd, pid.c_str(), pid.size() + 1) < 0)
            _exit(1);
    });
    ASSERT_TRUE(holder.Held());
    InstanceLock other;
    EXPECT_EQ(other.Acquire(LockName()), State::HeldByAnother);
    holder.Kill();
    EXPECT_EQ(other.Acquire(LockName()), State::Held);
}

TEST_F(InstanceLockTest, AHolderKnowsWhenItsFileWasRemovedAndTakesTheLockAgain)
{
    auto first = std::make_unique<InstanceLock>();
    ASSERT_EQ(first->Acquire(LockName()), State::Held);
    EXPECT_TRUE(first->StillHeld());
    // A cleaner of temporary files.
    fs::remove(LockPath());
    EXPECT_FALSE(first->StillHeld());
    {
        // A start now finds no lock at all.
        InstanceLock later;
        EXPECT_EQ(later.Acquire(LockName()), State::Held);
        EXPECT_FALSE(first->StillHeld());
    }
    // The holder takes it again; letting go of the lost one leaves the new
    // one in place.
    InstanceLock again;
    EXPECT_EQ(again.Acquire(LockName()), State::Held);
    first.reset();
    EXPECT_TRUE(again.StillHeld());
    InstanceLock later;
    EXPECT_EQ(later.Acquire(LockName()), State::HeldByAnother);
    EXPECT_FALSE(later.StillHeld());
}

// Sets an environment variable for as long as it lives (unset for nullptr).
class EnvScope
{
public:
    EnvScope(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        Set(value);
    }
    ~EnvScope() { Set(saved ? saved->c_str() : nullptr); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    void Set(const char* value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    const char* name;
    std::optional<std::string> saved;
};

// The folder of the lock and the socket is one of the user's alone: the
// session's runtime folder, else one of ours in $TMPDIR. What is passed over
// is told, with the reason; without either there is none.
TEST_F(InstanceLockTest, TheFolderOfTheLockIsTheUsersAloneAndWhatIsPassedOverIsTold)
{
    const fs::path tmp = sandbox.Path() / "tmp";
    const fs::path ours = tmp / ("kestrilog-" + std::to_string(getuid()));
    const fs::path run = sandbox.Path() / "run";
    const fs::path elsewhere = sandbox.Path() / "elsewhere";
    const auto folder = [](const fs::path& path, fs::perms mode) {
        fs::create_directory(path);
        fs::permissions(path, mode, fs::perm_options::replace);
    };
    const auto link = [&](const fs::path& path) {
        folder(elsewhere, fs::perms::owner_all);
        fs::create_symlink(elsewhere, path);
    };
    const fs::perms open = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    struct Case
    {
        const char* what;
        // XDG_RUNTIME_DIR (unset for nullptr).
        std::string runtime;
        bool runtimeSet;
        std::function<void()> make;
        // The folder taken: 'r' the runtime folder, 't' ours in $TMPDIR, 0 none.
        char taken;
        std::vector<std::pair<fs::path, FolderFault>> passedOver;
        bool needsRoot;
    };
    const Case cases[] = {
        {"a private runtime folder",
         run.string(),
         true,
         [&] { folder(run, fs::perms::owner_all); },
         'r',
         {},
         false},
        {"no runtime folder", "", false, [] {}, 't', {}, false},
        {"an empty XDG_RUNTIME_DIR", "", true, [] {}, 't', {}, false},
        {"a relative runtime folder",
         "run",
         true,
         [&] { folder(run, fs::perms::owner_all); },
         't',
         {{"run", FolderFault::NotAbsolute}},
         false},
        {"a runtime folder open to others",
         run.string(),
         true,
         [&] { folder(run, open); },
         't',
         {{run, FolderFault::OpenToOthers}},
         false},
        {"a missing runtime folder",
         run.string(),
         true,
         [] {},
         't',
         {{run, FolderFault::CannotMake}},
         false},
        {"a link as runtime folder",
         run.string(),
         true,
         [&] { link(run); },
         't',
         {{run, FolderFault::NotAFolder}},
         false},
        {"a link in $TMPDIR",
         "",
         false,
         [&] { link(ours); },
         0,
         {{ours, FolderFault::NotAFolder}},
         false},
        {"a folder in $TMPDIR open to others",
         "",
         false,
         [&] { folder(ours, open); },
         0,
         {{ours, FolderFault::OpenToOthers}},
         false},
        {"another user's folder in $TMPDIR",
         "",
         false,
         [&] {
             folder(ours, fs::perms::owner_all);
             if (chown(ours.c_str(), 65534, 65534) != 0)
                 ADD_FAILURE() << std::strerror(errno);
         },
         0,
         {{ours, FolderFault::OtherOwner}},
         true},
        {"neither",
         run.string(),
         true,
         [&] {
             folder(run, open);
             link(ours);
         },
         0,
         {{run, FolderFault::OpenToOthers}, {ours, FolderFault::NotAFolder}},
         false},
    };
    const EnvScope temporary("TMPDIR", tmp.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && getuid() != 0)
            continue;
        for (const fs::path& path : {tmp, run, elsewhere})
            fs::remove_all(path);
        fs::create_directory(tmp);
        c.make();
        const EnvScope runtime("XDG_RUNTIME_DIR", c.runtimeSet ? c.runtime.c_str() : nullptr);

        std::vector<UnusableFolder> passedOver;
        const wxString found = GetInstanceFolder("Kestrilog", &passedOver);
        const std::string expected = c.taken == 'r'   ? run.string() + "/"
                                     : c.taken == 't' ? ours.string() + "/"
                                                      : std::string();
        EXPECT_EQ(found.utf8_string(), expected);
        ASSERT_EQ(passedOver.size(), c.passedOver.size());
        for (size_t i = 0; i < passedOver.size(); ++i) {
            EXPECT_EQ(passedOver[i].path.utf8_string(), c.passedOver[i].first.string());
            EXPECT_EQ(passedOver[i].fault, c.passedOver[i].second);
            EXPECT_FALSE(passedOver[i].Reason().empty());
        }
        if (c.taken == 't') {
            EXPECT_EQ(fs::symlink_status(ours).permissions(), fs::perms::owner_all);
            // A cleaner of temporary files removes it: it is made again.
            fs::remove_all(ours);
            EXPECT_TRUE(RestoreInstanceFolder(found));
            EXPECT_EQ(fs::symlink_status(ours).permissions(), fs::perms::owner_all);
        }
        if (!passedOver.empty() && c.taken == 0) {
            EXPECT_FALSE(RestoreInstanceFolder(passedOver.back().path + "/"));
        }
    }
    EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms::owner_all) << "no link followed";
}

TEST_F(InstanceLockTest, AFolderWithFilesInItIsReportedNotRemoved)
{
    fs::create_directory(LockPath());
    Write(LockPath() / "mine", "keep", 0600);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(LockName()), State::Unavailable);
    EXPECT_EQ(lock.Error(), EISDIR);
    EXPECT_EQ(testsupport::ReadFile(LockPath() / "mine"), "keep");
}

// Runs `check` in a child process that is root of a user namespace of its
// own, with the folder of the test as a file system of 16 KiB filled to the
// last byte; returns the child's exit status, or -1 when this system
// allows no such namespace.
int InFullFolder(const fs::path& folder, const std::function<int()>& check)
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t child = fork();
    if (child == 0) {
        const auto write = [](const char* file, const std::string& text) {
            std::ofstream out(file);
            out << text;
            out.flush();
            return static_cast<bool>(out);
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !write("/proc/self/setgroups", "deny") ||
            !write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0)
            _exit(100);
        std::ofstream fill(folder / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        while (fill << block && fill.flush()) {
        }
        _exit(check());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == 100)
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(InstanceLockTest, AFolderTooFullToWriteAByteStillHoldsTheLock)
{
    const int status = InFullFolder(Folder(), [&] {
        // Not a byte more fits.
        std::ofstream probe(Folder() / "probe");
        if (probe << "x" && probe.flush())
            return 1;
        for (const char* contents : {"none", "empty"}) {
            if (std::string(contents) == "empty")
                Write(LockPath(), "", 0600);
            InstanceLock first;
            if (first.Acquire(LockName()) != State::Held)
                return 2;
            InstanceLock other;
            if (other.Acquire(LockName()) != State::HeldByAnother)
                return 3;
        }
        return 0;
    });
    if (status < 0)
        GTEST_SKIP() << "this system makes no user namespaces";
    EXPECT_EQ(status, 0) << "1: the folder was not full, 2: the lock was not had, 3: it was had "
                            "twice";
}

// A database file is held by one process at a time, whether the path that
// leads to it is the same, a link, a relative path or another way through
// its folders, also before the file exists; the others learn the holder's
// data folder. A holder that ends, or lets go, leaves the file free and no
// lock file behind (a killed one leaves its file, which is the lock again).
TEST_F(InstanceLockTest, ADatabaseFileIsHeldOnceWhicheverPathLeadsToIt)
{
    const fs::path folder = sandbox.Path() / "data";
    fs::create_directories(folder / "sub");
    fs::create_symlink(folder, sandbox.Path() / "link to data");
    const fs::path database = folder / "kestri.db";
    const fs::path lockFile = folder / ".kestri.db.lock";
    const wxString path = wxString::FromUTF8(database.string());
    const std::vector<fs::path> otherPaths = {
        database,
        sandbox.Path() / "link to data" / "kestri.db",
        folder / "sub" / ".." / "kestri.db",
        fs::relative(database, fs::current_path()),
    };
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "an existing file" : "a file not made yet");
        if (exists)
            testsupport::WriteFile(database, "history");
        Holder holder([&] {
            auto* lock = new DatabaseFileLock;
            if (lock->Acquire(path, "/their/data/") != DatabaseFileLock::State::Held)
                _exit(1);
        });
        ASSERT_TRUE(holder.Held());
        for (const fs::path& other : otherPaths) {
            SCOPED_TRACE(other.string());
            const wxString otherPath = wxString::FromUTF8(other.string());
            wxString holderFolder;
            EXPECT_TRUE(DatabaseFileLock::HeldElsewhere(otherPath, &holderFolder));
            EXPECT_EQ(holderFolder, "/their/data/");
            DatabaseFileLock lock;
            EXPECT_EQ(lock.Acquire(otherPath, "/our/data/"),
                      DatabaseFileLock::State::HeldByAnother);
            EXPECT_EQ(lock.Holder(), "/their/data/");
        }
        holder.Kill();
        ASSERT_TRUE(fs::exists(lockFile));
        EXPECT_FALSE(DatabaseFileLock::HeldElsewhere(path, nullptr));

        DatabaseFileLock ours;
        EXPECT_EQ(ours.Acquire(wxString::FromUTF8(otherPaths[1].string()), "/our/data/"),
                  DatabaseFileLock::State::Held);
        EXPECT_TRUE(ours.IsHeldFor(path));
        ours.Release();
        EXPECT_FALSE(fs::exists(lockFile));
        EXPECT_FALSE(DatabaseFileLock::HeldElsewhere(path, nullptr));
        EXPECT_EQ(testsupport::ReadFile(database), exists ? "history" : "");
    }
}

} // namespace
