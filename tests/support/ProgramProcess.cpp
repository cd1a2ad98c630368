#include "ProgramProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include <system_error>

extern char** environ;

namespace testsupport {

pid_t SpawnProgram(const ProgramLaunch& launch)
{
    // The variables set here, and those given, replace the test's own.
    std::vector<std::string> replaced = {
        "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR="};
    for (const std::string& extra : launch.extraEnv)
        replaced.push_back(extra.substr(0, extra.find('=') + 1));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool keep = true;
        for (const std::string& name : replaced)
            keep = keep && entry.rfind(name, 0) != 0;
        if (keep)
            env.push_back(entry);
    }
    std::vector<std::string> defaults = {"HOME=" + launch.home.string(),
                                         "XDG_DATA_HOME=" + (launch.home / ".local/share").string(),
                                         "XDG_CONFIG_HOME=" + (launch.home / ".config").string()};
    // The user's one instance is one per runtime folder: programs of
    // different homes are different users' here, and never meet.
    const std::filesystem::path runtime = launch.home / ".runtime";
    std::error_code ignored;
    std::filesystem::create_directories(runtime, ignored);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    defaults.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    if (!launch.askLanguage)
        defaults.push_back("KESTRILOG_TEST_SKIP_LANGUAGE_QUESTION=1");
    // The entries given replace these as well.
    for (const std::string& entry : defaults) {
        bool given = false;
        for (const std::string& extra : launch.extraEnv)
            given = given ||
                    extra.substr(0, extra.find('=') + 1) == entry.substr(0, entry.find('=') + 1);
        if (!given)
            env.push_back(entry);
    }
    env.insert(env.end(), launch.extraEnv.begin(), launch.extraEnv.end());

    std::vector<std::string> argvText = {launch.exe.string()};
    argvText.insert(argvText.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (auto& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, launch.log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!launch.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.workDir.c_str());
    pid_t pid = -1;
    const int rc =
        posix_spawn(&pid, launch.exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = -1;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void KillAndReap(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::optional<int> EndAndReap(pid_t pid, std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return std::nullopt;
    kill(pid, SIGTERM);
    const std::optional<int> status = WaitForExit(pid, timeout);
    if (!status)
        KillAndReap(pid);
    return status;
}

} // namespace testsupport
