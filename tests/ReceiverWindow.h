#pragma once

// A receiving fixture (text-entry-receiver, paste-receiver, key-recorder) as
// the desktop tests use it: started, in front with the keyboard focus, and
// its report lines waited for while the toolkit's event loop runs.

#include "FixtureProcess.h"
#include "TestSupport.h"

#include <chrono>
#include <string>
#include <vector>

namespace fixtures {

class ReceiverWindow
{
public:
    explicit ReceiverWindow(const std::vector<std::string>& argv) : process(argv)
    {
        // The toolkit's events go on meanwhile, as they do while the user
        // starts another program.
        if (!WaitFor("ready ").empty())
            window = ReadyWindow(process);
        // A window manager gives a new window the focus when it maps it: once
        // that is done, no later focus change of ours is undone by it.
        Activate();
    }

    // Brings it to the front; true once it has the keyboard focus.
    bool Activate()
    {
        return window != 0 &&
               testsupport::RunCommand("xdotool windowactivate --sync " + std::to_string(window) +
                                       " >/dev/null 2>&1") == 0 &&
               testsupport::WaitFor(
                   [&] { return HasFocus() && testsupport::ActiveWindow() == window; });
    }

    // Whether the last focus change it reported was gaining the focus.
    bool HasFocus()
    {
        process.Poll();
        for (auto line = process.Lines().rbegin(); line != process.Lines().rend(); ++line) {
            if (line->rfind("focus ", 0) == 0)
                return *line == "focus in";
        }
        return false;
    }

    size_t LineCount()
    {
        process.Poll();
        return process.Lines().size();
    }

    // Waits for a report line after the first `from` that starts with
    // `prefix`; the line, or "" at the deadline.
    std::string WaitFor(const std::string& prefix, size_t from = 0,
                        std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        const std::string* found = nullptr;
        testsupport::WaitFor(
            [&] {
                process.Poll();
                found = process.FindLine(StartsWith(prefix), from);
                return found != nullptr;
            },
            timeout);
        return found ? *found : std::string();
    }

    // Waits for a report line after the first `from` equal to `want`; false
    // when none came by the deadline.
    bool WaitForLine(const std::string& want, size_t from,
                     std::chrono::milliseconds timeout = testsupport::defaultWait)
    {
        return testsupport::WaitFor(
            [&] {
                process.Poll();
                return process.FindLine([&](const std::string& line) { return line == want; },
                                        from) != nullptr;
            },
            timeout);
    }

    // The lines after the first `from` that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix, size_t from)
    {
        process.Poll();
        std::vector<std::string> lines;
        for (size_t i = from; i < process.Lines().size(); ++i)
            if (process.Lines()[i].rfind(prefix, 0) == 0)
                lines.push_back(process.Lines()[i]);
        return lines;
    }

    // Everything it reported, for a failure's message.
    std::string Report()
    {
        process.Poll();
        std::string text;
        for (const std::string& line : process.Lines())
            text += line + "\n";
        return text;
    }

    FixtureProcess process;
    unsigned long window = 0;
};

} // namespace fixtures
