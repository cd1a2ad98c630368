#include "TestSupport.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if __has_include(<wx/app.h>)
#include <wx/app.h>
#include <wx/evtloop.h>
#endif

namespace testsupport {

Sandbox::Sandbox()
{
    std::string templ = (std::filesystem::temp_directory_path() / "kestrilog-test.XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    path = templ;
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
#if __has_include(<wx/app.h>)
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            // Idle processing runs deferred deletions of closed windows.
            wxTheApp->ProcessIdle();
            if (auto* loop = wxEventLoopBase::GetActive())
                loop->YieldFor(wxEVT_CATEGORY_ALL);
            else
                wxTheApp->Yield(true);
        }
#endif
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace testsupport
