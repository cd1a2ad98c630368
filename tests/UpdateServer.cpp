#include "UpdateServer.h"

#include "ProgramProcess.h"
#include "TestSupport.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

UpdateServer::UpdateServer(const std::filesystem::path& folder) : log(folder / "requests.log")
{
    const std::string portFile = (folder / "port").string();
    const std::string logFile = log.string();
    std::string script = UPDATE_SERVER_PATH;
    std::vector<char*> argv = {const_cast<char*>("python3"), script.data(),
                               const_cast<char*>(portFile.c_str()),
                               const_cast<char*>(logFile.c_str()), nullptr};
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) {
        pid = -1;
        return;
    }
    // Written whole once the server listens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = testsupport::ReadFile(portFile);
        if (!text.empty()) {
            port = std::stoi(text);
            return;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

UpdateServer::~UpdateServer()
{
    testsupport::KillAndReap(pid);
}

std::string UpdateServer::Site(const std::string& mode) const
{
    return "http://127.0.0.1:" + std::to_string(port) + "/" + mode + "/";
}

std::vector<std::string> UpdateServer::Requests() const
{
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFile(log));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool UpdateServer::Logged(const std::string& text) const
{
    for (const std::string& line : Requests())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
