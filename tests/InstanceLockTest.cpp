// The lock of the one instance, whatever stands at its path: one holder at a
// time whatever the file holds or allows, also in a folder too full to write
// a byte; what no instance could hold is replaced without a link ever being
// followed; a folder with files in it is reported, not removed; a holder that
// is killed leaves nothing in the way; and an instance of an earlier build,
// which locks the file with fcntl(), is seen.
#include "ProgramProcess.h"
#include "TestSupport.h"
#include "Utility/SingleInstance.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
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

} // namespace
