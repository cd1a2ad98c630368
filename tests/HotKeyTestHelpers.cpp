#include "HotKeyTestHelpers.h"

#include "Platform/XConnection.h"
#include "TestSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace hotkeytest {

GrabHolder::GrabHolder(const std::string& spec)
{
    static int counter = 0;
    const std::string readyPath =
        (std::filesystem::temp_directory_path() /
         ("key-grabber-" + std::to_string(getpid()) + "-" + std::to_string(++counter)))
            .string();
    std::filesystem::remove(readyPath);
    process = std::make_unique<cliptest::ChildProcess>(
        std::vector<std::string>{KEY_GRABBER_PATH, "hold", readyPath, spec});
    testsupport::WaitFor([&] { return std::filesystem::exists(readyPath) || !process->Running(); },
                         testsupport::defaultWait);
    std::string state;
    std::ifstream(readyPath) >> state;
    std::filesystem::remove(readyPath);
    grabbed = state == "grabbed";
}

bool IsFree(const std::string& spec)
{
    return testsupport::RunCommand(std::string(KEY_GRABBER_PATH) + " probe '" + spec + "'") == 0;
}

bool PressKeys(const std::string& keys)
{
    return testsupport::RunCommand("xdotool key " + keys + " >/dev/null 2>&1") == 0;
}

void ReadPendingXEvents()
{
    platform::XConnection* connection = platform::XConnection::Get();
    if (!connection)
        return;
    // A round trip: every event the server sent us before it is now queued.
    platform::XErrorTrap(connection->Display()).Sync();
    connection->DispatchPending();
}

} // namespace hotkeytest
