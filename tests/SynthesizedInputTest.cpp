// Synthesized input against a real receiving window on a private display:
// the key and button events another program gets from the program's single
// events and their combinations, keys the keyboard lacks, and the bounded
// wait for released modifier keys.
#include "Core/SynthesizedInput.h"
#include "FixtureProcess.h"
#include "LogRecorder.h"
#include "Platform/HotKeys.h"
#include "Platform/Input.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using fixtures::FixtureProcess;
using fixtures::StartsWith;

namespace {

// The key-recorder fixture, in front with the keyboard focus.
class KeyRecorderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recorder.Started());
        ASSERT_NE(recorder.WaitForLine(StartsWith("ready "), testsupport::defaultWait), nullptr);
        window = std::to_string(fixtures::ReadyWindow(recorder));
        ASSERT_EQ(testsupport::RunCommand("xdotool windowactivate --sync " + window), 0);
        ASSERT_NE(recorder.WaitForLine(StartsWith("focus in"), testsupport::defaultWait), nullptr);
    }

    void TearDown() override { testsupport::RunCommand("xdotool keyup shift ctrl alt super"); }

    // The key events the recorder reports for what `send` does, once a
    // marker key (Escape) sent after it has come: everything before it has
    // come then too.
    std::vector<std::string> EventsOf(const std::function<void()>& send)
    {
        return EventsBefore(
            send, [] { SendKeyPress(0x1B); }, "down Escape", "up Escape");
    }

    // The same for button events, with a button (7, a scroll button) as the
    // marker: the window manager may hold button events back for a moment
    // (it looks at clicks first), and they stay in order among themselves.
    std::vector<std::string> ButtonEventsOf(const std::function<void()>& send)
    {
        return EventsBefore(
            send,
            [] {
                platform::SendButtonEvent(7, true);
                platform::SendButtonEvent(7, false);
            },
            "press 7", "release 7");
    }

    std::vector<std::string> EventsBefore(const std::function<void()>& send,
                                          const std::function<void()>& sendMarker,
                                          const std::string& markerStart,
                                          const std::string& markerEnd)
    {
        recorder.Poll();
        const size_t from = recorder.Lines().size();
        send();
        sendMarker();
        EXPECT_NE(recorder.WaitForLine(StartsWith(markerEnd), testsupport::defaultWait, from),
                  nullptr);
        std::vector<std::string> events;
        for (size_t i = from; i < recorder.Lines().size(); ++i) {
            const std::string& line = recorder.Lines()[i];
            if (line.rfind("focus", 0) == 0)
                continue;
            if (line.rfind(markerStart, 0) == 0)
                break;
            events.push_back(line);
        }
        return events;
    }

    FixtureProcess recorder{{KEY_RECORDER_PATH, "--title", "Key recorder"}};
    std::string window;
};

} // namespace

TEST_F(KeyRecorderTest, KeystrokesArriveAsTheirSingleEvents)
{
    const struct
    {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> events;
    } cases[] = {
        {"V pressed", [] { SendKeyPress(VK_V); }, {"down v -", "up v -"}},
        {"paste with Ctrl+V",
         [] {
             SendKeyDown(VK_CONTROL);
             SendKeyPress(VK_V);
             SendKeyUp(VK_CONTROL);
         },
         {"down Control_L -", "down v ctrl", "up v ctrl", "up Control_L ctrl"}},
        {"paste with Shift+Insert",
         [] {
             SendKeyDown(VK_SHIFT);
             SendKeyPress(VK_INSERT);
             SendKeyUp(VK_SHIFT);
         },
         {"down Shift_L -", "down Insert shift", "up Insert shift", "up Shift_L shift"}},
        {"copy with Ctrl+C",
         [] {
             SendKeyDown(VK_CONTROL);
             SendKeyPress(VK_C);
             SendKeyUp(VK_CONTROL);
         },
         {"down Control_L -", "down c ctrl", "up c ctrl", "up Control_L ctrl"}},
        {"separators",
         [] {
             SendKeyPress(VK_RETURN);
             SendKeyPress(VK_TAB);
         },
         {"down Return -", "up Return -", "down Tab -", "up Tab -"}},
        {"only the low 16 bits name the key",
         [] { SendKeyPress(0x10000 | VK_V); },
         {"down v -", "up v -"}},
        {"Alt and the Windows key",
         [] {
             SendKeyPress(VK_MENU);
             SendKeyPress(0x5B);
         },
         {"down Alt_L -", "up Alt_L alt", "down Super_L -", "up Super_L mod4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventsOf(c.send), c.events);
    }
}

TEST_F(KeyRecorderTest, AKeyTheKeyboardLacksIsReportedAndNotSent)
{
    // F24 (0x87) and Clear (0x0C) have no key on this display's keyboard:
    // no other key is sent in their place, and each is reported once.
    testsupport::LogRecorder log;
    EXPECT_EQ(EventsOf([] {
                  SendKeyPress(0x87);
                  SendKeyPress(0x87);
                  SendKeyPress(0x0C);
                  SendKeyPress(VK_V);
              }),
              (std::vector<std::string>{"down v -", "up v -"}));
    const wxString reported = log.Text();
    EXPECT_NE(reported.Find("F24 (code 135) is not on this keyboard"), wxNOT_FOUND) << reported;
    EXPECT_NE(reported.Find("Clear (code 12) is not on this keyboard"), wxNOT_FOUND) << reported;
    EXPECT_EQ(reported.Find("F24 (code 135)"), reported.rfind("F24 (code 135)")) << reported;
}

TEST_F(KeyRecorderTest, MouseFlagsBecomeButtonEvents)
{
    ASSERT_EQ(testsupport::RunCommand("xdotool mousemove --window " + window + " 40 40"), 0);
    const struct
    {
        const char* name;
        int flags;
        unsigned char xButton;
        std::vector<std::string> events;
    } cases[] = {
        {"left down", MOUSEEVENTF_LEFTDOWN, 0, {"press 1 -"}},
        {"left up: the side-button number plays no part", MOUSEEVENTF_LEFTUP, 1, {"release 1 -"}},
        {"right down and up at once",
         MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP,
         0,
         {"press 3 -", "release 3 -"}},
        {"middle", MOUSEEVENTF_MIDDLEDOWN | MOUSEEVENTF_MIDDLEUP, 0, {"press 2 -", "release 2 -"}},
        {"side button 1", MOUSEEVENTF_XDOWN | MOUSEEVENTF_XUP, 1, {"press 8 -", "release 8 -"}},
        {"side button 2", MOUSEEVENTF_XDOWN | MOUSEEVENTF_XUP, 2, {"press 9 -", "release 9 -"}},
        {"a side-button flag without a side button", MOUSEEVENTF_XUP, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ButtonEventsOf([&c] { SendMouseInput(c.flags, c.xButton); }), c.events);
    }
}

TEST_F(KeyRecorderTest, WaitingForReleasedModifiersIsBounded)
{
    using platform::HOTKEY_MOD_ALT;
    using platform::HOTKEY_MOD_CONTROL;
    using platform::HOTKEY_MOD_SHIFT;
    EXPECT_EQ(platform::HeldModifiers(), 0);
    EXPECT_TRUE(platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT, 0ms));

    // The user holds Shift and Ctrl (as after a hot key): the wait for them
    // ends at its bound, not before; a wait for Alt alone does not wait.
    ASSERT_EQ(testsupport::RunCommand("xdotool keydown shift ctrl"), 0);
    ASSERT_TRUE(testsupport::WaitFor(
        [] { return platform::HeldModifiers() == (HOTKEY_MOD_SHIFT | HOTKEY_MOD_CONTROL); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT | HOTKEY_MOD_ALT, 300ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_TRUE(platform::WaitForModifiersReleased(HOTKEY_MOD_ALT, 300ms));

    wxString reported;
    {
        testsupport::LogRecorder log;
        wxLog::SetVerbose(true);
        EXPECT_FALSE(WaitForModifierKeysReleased(HOTKEY_MOD_CONTROL, "the test keystroke"));
        wxLog::SetVerbose(false);
        reported = log.Text();
    }
    EXPECT_NE(reported.Find("the test keystroke was given up"), wxNOT_FOUND) << reported;

    // Let go: the wait ends as soon as they are up.
    ASSERT_EQ(testsupport::RunCommand("xdotool keyup shift ctrl"), 0);
    EXPECT_TRUE(platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT | HOTKEY_MOD_CONTROL,
                                                   testsupport::defaultWait));
    EXPECT_EQ(platform::HeldModifiers(), 0);

    // A hot key's own key, still down after its modifiers: waited for only
    // when named.
    ASSERT_EQ(testsupport::RunCommand("xdotool keydown c"), 0);
    ASSERT_TRUE(testsupport::WaitFor([] { return platform::AnyKeyHeld(); }));
    EXPECT_TRUE(platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT | HOTKEY_MOD_CONTROL, 0ms));
    EXPECT_FALSE(
        platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT | HOTKEY_MOD_CONTROL, 300ms, VK_C));
    EXPECT_TRUE(platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT, 0ms, VK_INSERT));
    ASSERT_EQ(testsupport::RunCommand("xdotool keyup c"), 0);
    EXPECT_TRUE(platform::WaitForModifiersReleased(HOTKEY_MOD_SHIFT | HOTKEY_MOD_CONTROL,
                                                   testsupport::defaultWait, VK_C));
}
