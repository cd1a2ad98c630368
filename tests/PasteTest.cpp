// The history tab's paste engine, Quick Copy and the plain-text paste, on a
// private display with a window manager: clips of the history pasted into a
// GTK text field and a terminal-like window brought to the front by the
// engine itself, the user's clipboard given back afterwards (also when the
// clip never reached the clipboard), multiple pasting with every separator,
// Quick Copy stepping through the whole history, and the ways a paste must
// not go through (a clipboard taken back at once, keys still held, a picture
// as text, a second paste inside the first), a program that copies during a
// paste, and a global hot key pressed during a paste acting once it is over.
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "Base/ClipboardFormats.h"
#include "ClipboardTestHelpers.h"
#include "Core/ClipFormatNames.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/Sql/SqlStatement.h"
#include "Core/SynthesizedInput.h"
#include "GUI/CHTreeCtrl.h"
#include "HistoryFixture.h"
#include "HotKeyTestHelpers.h"
#include "LogRecorder.h"
#include "MainFrameFixture.h"
#include "Platform/Activation.h"
#include "Platform/SystemClipboard.h"
#include "Platform/TrackingTooltip.h"
#include "Platform/Windows.h"
#include "ReceiverReport.h"
#include "ReceiverWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using fixtures::Escaped;
using testsupport::ActiveWindow;

namespace {

std::string ClipboardText(const std::string& target = "UTF8_STRING")
{
    return testsupport::CommandOutput("xclip -selection clipboard -o -t '" + target +
                                      "' 2>/dev/null");
}

using Receiver = fixtures::ReceiverWindow;

// Waits, with the common bound, for the receiver's report `line` after its
// first `from` lines, without handling any event of ours: from inside a
// paste, whose yields must not be nested.
bool ReportedWithoutEvents(Receiver& receiver, const std::string& line, size_t from)
{
    const auto deadline = std::chrono::steady_clock::now() + testsupport::defaultWait;
    for (;;) {
        receiver.process.Poll();
        if (receiver.process.FindLine([&](const std::string& found) { return found == line; },
                                      from))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

// The program's clipboard, passing everything on to the real one, except
// that the next `failures` seals (after `passes` that go through) fail: the
// clipboard is taken, and the clip's formats never reach it, as when the
// thread that serves the clipboard does not answer in time.
class SealFailingClipboard : public platform::SystemClipboard
{
public:
    SealFailingClipboard() : real(platform::SystemClipboard::Get())
    {
        platform::SystemClipboard::Use(this);
    }
    ~SealFailingClipboard() override { platform::SystemClipboard::Use(nullptr); }
    SealFailingClipboard(const SealFailingClipboard&) = delete;
    SealFailingClipboard& operator=(const SealFailingClipboard&) = delete;

    bool IsAvailable() override { return real.IsAvailable(); }
    std::unique_ptr<platform::ClipboardContents> Read() override { return real.Read(); }
    bool HasFormat(int format) override { return real.HasFormat(format); }
    platform::XWindowId Owner() override { return real.Owner(); }
    void DescribeOwner(platform::XWindowId owner, wxString& program, wxString& title) override
    {
        real.DescribeOwner(owner, program, title);
    }
    bool CanPublish() override { return real.CanPublish(); }
    uint64_t Take() override { return real.Take(); }
    uint64_t TakeOver(uint64_t ours) override { return real.TakeOver(ours); }
    SealResult Seal(uint64_t serial, std::vector<platform::ClipboardFormatBytes> formats) override
    {
        if (passes > 0)
            --passes;
        else if (failures > 0) {
            --failures;
            return SealResult::Failed;
        }
        return real.Seal(serial, std::move(formats));
    }
    bool Owns(uint64_t serial) override { return real.Owns(serial); }
    uint64_t FetchCount(uint64_t serial) override { return real.FetchCount(serial); }
    bool WaitForFetch(uint64_t serial, uint64_t after, std::chrono::milliseconds timeout) override
    {
        return real.WaitForFetch(serial, after, timeout);
    }
    platform::ClipboardWatch
    WatchChanges(std::function<void(const platform::ClipboardChange&)> listener) override
    {
        return real.WatchChanges(std::move(listener));
    }
    platform::ClipboardWatch WatchOwnOffers(std::function<void(uint64_t serial)> listener) override
    {
        return real.WatchOwnOffers(std::move(listener));
    }

    int passes = 0;
    int failures = 1;

private:
    platform::SystemClipboard& real;
};

class PasteTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // Short compatibility pauses keep the many pastes quick; the paste
        // waits for its target's fetch whatever they are.
        Config().Write("/Options/Sleep", 10L);
    }

    // `capture`: the clipboard's changes are captured, as they are for the
    // user.
    MainFrame* StartWithClips(const std::vector<std::string>& texts, bool capture = false)
    {
        // What the tests copy themselves stays out of the history, and so
        // does what the clipboard holds at the start: the program's offer
        // outlives the window of a test, and the next window's opening would
        // capture the clip that an earlier test's Quick Copy left there.
        Config().Write("/Options/MonitorClipBoard", capture);
        MainFrame* frame = Start();
        history = HistoryTab();
        EXPECT_TRUE(history && HistoryData() && HistoryData()->IsOpen());
        for (const std::string& text : texts) {
            historytest::FixtureClip clip;
            clip.title = wxString::FromUTF8(text);
            ids.push_back(historytest::Insert(*HistoryData(), clip));
        }
        history->RefreshTree();
        if (!ids.empty()) {
            history->quickCopyId = ids.back();
            history->quickCopyPosition = 1;
        }
        // The window manager gives the new window the focus when it maps it:
        // once that is done, it takes no receiver's focus away later.
        const platform::XWindowId ours = platform::GetNativeWindow(frame);
        EXPECT_TRUE(testsupport::WaitFor(
            [frame, ours] { return frame->IsShown() && ActiveWindow() == ours; }));
        return frame;
    }

    // The main window comes up in front of the receiver, as the user calls
    // it from there; the receiver becomes the paste's target.
    bool ShowOverReceiver(Receiver& receiver)
    {
        if (!receiver.Activate())
            return false;
        mainFrame->ShowWindow(false);
        const platform::XWindowId ours = platform::GetNativeWindow(mainFrame);
        return testsupport::WaitFor([ours] { return ActiveWindow() == ours; }) &&
               mainFrame->pasteTargetWindow == receiver.window;
    }

    void Select(const std::vector<int>& clipIds)
    {
        CHTreeCtrl* tree = HistoryList();
        tree->UnselectAll();
        for (int id : clipIds) {
            const wxTreeItemId item = tree->FindItemById(id);
            ASSERT_TRUE(item.IsOk()) << id;
            tree->SelectItem(item, true);
            tree->SetFocusedItem(item);
        }
    }

    // Another program owning the clipboard with a text, as the user copied it.
    void OwnClipboard(const std::string& text)
    {
        const std::string file = sandbox.File("clipboard-" + std::to_string(++files));
        testsupport::WriteFile(file, text);
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
        ASSERT_TRUE(testsupport::WaitFor([&] { return ClipboardText() == text; }));
    }

    // The titles of the history's clips, oldest first.
    static std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        SqlResultSet rows =
            HistoryData()->GetDatabase()->ExecuteQuery("SELECT title FROM log ORDER BY id;");
        while (rows.NextRow())
            titles.push_back(rows.GetAsString(0).utf8_string());
        return titles;
    }

    static bool NewestTitleIs(const std::string& title)
    {
        return testsupport::WaitFor([&] {
            const std::vector<std::string> titles = Titles();
            return !titles.empty() && titles.back() == title;
        });
    }

    CHFrame* history = nullptr;
    std::vector<int> ids;
    std::unique_ptr<cliptest::XclipOwner> xclip;
    int files = 0;
};

} // namespace

TEST_F(PasteTest, TheFocusedClipReachesTheProgramInFrontAndTheClipboardComesBack)
{
    MainFrame* frame = StartWithClips({"first clip", "second clip", "Grüße ✓ third"});
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    Receiver terminal({PASTE_RECEIVER_PATH, "--title", "Terminal-like"});
    ASSERT_NE(field.window, 0u);
    ASSERT_NE(terminal.window, 0u);
    // Without pauses the clipboard is given back as soon as the target has
    // fetched the clip, never before.
    const struct
    {
        const char* name;
        Receiver* receiver;
        bool ctrlV;
        bool hideAfter;
        long sleep;
        int clip;
        std::string expected;
    } cases[] = {
        {"GTK, Shift+Insert", &field, false, true, 10, 2, "text Grüße ✓ third"},
        {"GTK, Ctrl+V, shown again", &field, true, false, 10, 0, "text Grüße ✓ thirdfirst clip"},
        {"terminal, Ctrl+V", &terminal, true, true, 0, 1, "paste CLIPBOARD second clip"},
        {"terminal, Shift+Insert", &terminal, false, false, 0, 2, "paste PRIMARY Grüße ✓ third"},
        {"GTK, Ctrl+V, no pause", &field, true, true, 0, 1,
         "text Grüße ✓ thirdfirst clipsecond clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnClipboard(std::string("what the user copied before ") + c.name);
        SetOption("/Options/PasteWithCtrlV", c.ctrlV);
        SetOption("/Options/HideWindowAfter", c.hideAfter);
        SetOption("/Options/Sleep", c.sleep);
        ASSERT_TRUE(ShowOverReceiver(*c.receiver));
        Select({ids[c.clip]});
        const size_t from = c.receiver->LineCount();
        EXPECT_TRUE(history->PasteSelectedClips(false));
        EXPECT_TRUE(c.receiver->WaitForLine(c.expected, from)) << c.receiver->Report();
        EXPECT_EQ(ClipboardText(), std::string("what the user copied before ") + c.name);
        EXPECT_EQ(frame->IsShown(), !c.hideAfter);
        // On screen as well.
        const platform::XWindowId ours = platform::GetNativeWindow(frame);
        EXPECT_TRUE(
            testsupport::WaitFor([&] { return platform::IsWindowViewable(ours) == !c.hideAfter; }));
        EXPECT_TRUE(frame->Gate().IsOpen());
    }
}

TEST_F(PasteTest, TheClipboardOfAProgramWhoseChangesAreNotCapturedComesBackToo)
{
    // xclip is a problem program: its changes are never stored, yet what it
    // holds is the user's clipboard, which a paste must give back.
    Config().Write("/Options/Filters/ProblemApps", "/usr/bin/xclip*");
    StartWithClips({"the clip"});
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    OwnClipboard("held by a problem program");
    SetOption("/Options/HideWindowAfter", true);
    ASSERT_TRUE(ShowOverReceiver(field));
    Select({ids[0]});
    const size_t from = field.LineCount();
    EXPECT_TRUE(history->PasteSelectedClips(false));
    EXPECT_TRUE(field.WaitForLine("text the clip", from)) << field.Report();
    EXPECT_EQ(ClipboardText(), "held by a problem program");
}

TEST_F(PasteTest, SeveralSelectedClipsArePastedAsOneTextOldestFirst)
{
    StartWithClips({"alpha", "beta", "gamma"});
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Multi-line", "--multiline"});
    for (bool newestAtTop : {false, true}) {
        SCOPED_TRACE(newestAtTop ? "newest at the top" : "newest at the bottom");
        HistoryList()->newestAtTop = newestAtTop;
        history->RefreshTree();
        ASSERT_TRUE(field.Activate());
        const size_t cleared = field.LineCount();
        field.process.Send("clear");
        ASSERT_TRUE(field.WaitForLine("text ", cleared));
        ASSERT_TRUE(ShowOverReceiver(field));
        Select({ids[2], ids[0]});
        const size_t from = field.LineCount();
        EXPECT_TRUE(history->PasteSelectedClips(true));
        // The text view takes the line breaks "\r\n" as "\n".
        EXPECT_TRUE(field.WaitForLine("text " + Escaped("alpha\n\ngamma\n\n"), from))
            << field.Report();
    }
}

TEST_F(PasteTest, MultiplePastingClipByClipWithEachSeparator)
{
    StartWithClips({"one", "two", "three"});
    SetOption("/Options/HideWindowAfter", true);
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Multi-line", "--multiline"});
    ASSERT_NE(field.window, 0u);
    const struct
    {
        const char* name;
        int separatorType;
        const char* custom;
        bool reverse;
        std::string expected;
    } cases[] = {
        {"Enter", 0, "", false, "one\ntwo\nthree\n"},
        {"two Enters", 1, "", false, "one\n\ntwo\n\nthree\n\n"},
        {"Tab", 2, "", false, "one\ttwo\tthree\t"},
        {"custom", 3, " | ", false, "one | two | three | "},
        {"custom, empty", 3, "", false, "onetwothree"},
        {"Enter, reversed", 0, "", true, "three\ntwo\none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(field.Activate());
        const size_t cleared = field.LineCount();
        field.process.Send("clear");
        ASSERT_TRUE(field.WaitForLine("text ", cleared));
        ASSERT_TRUE(ShowOverReceiver(field));
        Select({ids[0], ids[1], ids[2]});
        auto choices = std::make_shared<MultiplePastingContolData>();
        choices->asPlainText = false;
        choices->separatorType = c.separatorType;
        choices->separator = wxString::FromUTF8(c.custom);
        choices->isReverse = c.reverse;
        const size_t from = field.LineCount();
        EXPECT_TRUE(history->PasteClip(nullptr, false, choices));
        EXPECT_TRUE(field.WaitForLine("text " + Escaped(c.expected), from)) << field.Report();
    }
}

TEST_F(PasteTest, AClipThatCannotBeReadIsLeftOutWithItsSeparator)
{
    StartWithClips({"one", "two", "three"});
    SetOption("/Options/HideWindowAfter", true);
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Multi-line", "--multiline"});
    ASSERT_TRUE(ShowOverReceiver(field));
    Select({ids[0], ids[1], ids[2]});
    // Gone from the database while the tree still lists it.
    HistoryData()->GetDatabase()->ExecuteUpdate(
        wxString::Format("DELETE FROM log WHERE id = %d;", ids[1]));
    auto choices = std::make_shared<MultiplePastingContolData>();
    choices->asPlainText = false;
    choices->separatorType = MultiplePastingContolData::ST_ENTER;
    testsupport::LogRecorder log;
    const size_t from = field.LineCount();
    EXPECT_TRUE(history->PasteClip(nullptr, false, choices));
    EXPECT_TRUE(field.WaitForLine("text " + Escaped("one\nthree\n"), from)) << field.Report();
    EXPECT_FALSE(log.Errors().empty());
}

TEST_F(PasteTest, NothingIsTypedWhenAnotherProgramTakesTheClipboardBackAtOnce)
{
    MainFrame* frame = StartWithClips({"the clip"});
    SetOption("/Options/HideWindowAfter", true);
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    // A tool that takes the clipboard back whenever someone else takes it:
    // a keystroke would paste its contents instead of the clip.
    cliptest::ClipOwner thief({"--take-back", "UTF8_STRING=private"});
    ASSERT_TRUE(thief.Ready());
    ASSERT_TRUE(ShowOverReceiver(field));
    Select({ids[0]});
    const size_t from = field.LineCount();
    {
        wxLogNull quiet;
        EXPECT_FALSE(history->PasteSelectedClips(false));
    }
    EXPECT_TRUE(frame->Gate().IsOpen());
    EXPECT_FALSE(frame->Paste().IsRunning());
    // Typed after the paste returned: the only text the field gets.
    ASSERT_TRUE(field.Activate());
    ASSERT_TRUE(hotkeytest::PressKeys("x"));
    EXPECT_TRUE(field.WaitForLine("text x", from)) << field.Report();
    EXPECT_EQ(field.Lines("text ", from), std::vector<std::string>{"text x"});
}

// The paste took the clipboard, but its clip never reached it: nothing more
// is typed, and the user's clipboard comes back over the paste's empty take,
// whether the first clip or a later one of a paste clip by clip failed.
TEST_F(PasteTest, AClipThatNeverReachedTheClipboardStillGivesTheUsersBack)
{
    StartWithClips({"one", "two"});
    SetOption("/Options/HideWindowAfter", true);
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "Multi-line", "--multiline"});
    ASSERT_NE(field.window, 0u);
    const struct
    {
        const char* name;
        bool oneByOne;
        std::string typed;
    } cases[] = {
        {"one clip", false, ""},
        {"the second clip of two", true, "one\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(field.Activate());
        const size_t cleared = field.LineCount();
        field.process.Send("clear");
        ASSERT_TRUE(field.WaitForLine("text ", cleared));
        const std::string before = std::string("what the user copied before ") + c.name;
        OwnClipboard(before);
        ASSERT_TRUE(ShowOverReceiver(field));
        const size_t from = field.LineCount();
        {
            SealFailingClipboard failing;
            testsupport::LogRecorder log;
            if (c.oneByOne) {
                failing.passes = 1;
                Select({ids[0], ids[1]});
                auto choices = std::make_shared<MultiplePastingContolData>();
                choices->asPlainText = false;
                choices->separatorType = MultiplePastingContolData::ST_ENTER;
                EXPECT_TRUE(history->PasteClip(nullptr, false, choices));
            } else {
                Select({ids[0]});
                EXPECT_FALSE(history->PasteSelectedClips(false));
            }
            EXPECT_EQ(failing.failures, 0);
            EXPECT_EQ(log.Errors(),
                      (std::vector<wxString>{"Failed to close the clipboard.",
                                             "The clip could not be put on the clipboard: "
                                             "nothing was pasted."}))
                << log.Text();
        }
        EXPECT_EQ(ClipboardText(), before);
        if (!c.typed.empty()) {
            EXPECT_TRUE(field.WaitForLine("text " + Escaped(c.typed), from)) << field.Report();
        }
        // Typed after the paste returned: the field holds only that besides.
        ASSERT_TRUE(field.Activate());
        ASSERT_TRUE(hotkeytest::PressKeys("x"));
        EXPECT_TRUE(field.WaitForLine("text " + Escaped(c.typed + "x"), from)) << field.Report();
    }
}

// A program that copies while a paste runs (one that copies what is pasted
// into it, a clipboard tool): the paste gives nothing back over its copy nor
// puts its next clip there, and the copy is captured once, after the paste,
// before the user's next one.
TEST_F(PasteTest, ACopyMadeDuringThePasteStaysOnTheClipboardAndIsCapturedOnceAfterIt)
{
    OwnClipboard("copied before the start");
    MainFrame* frame = StartWithClips({"one", "two", "three"}, true);
    SetOption("/Options/PasteWithCtrlV", true);
    SetOption("/Options/HideWindowAfter", true);
    for (const bool oneByOne : {false, true}) {
        SCOPED_TRACE(oneByOne ? "clip by clip" : "one clip");
        const std::string suffix = oneByOne ? " (clip by clip)" : " (one clip)";
        const std::string copied = "copied during the paste" + suffix;
        Receiver receiver(
            {PASTE_RECEIVER_PATH, "--title", "Copies on paste", "--copy-on-paste", copied});
        ASSERT_NE(receiver.window, 0u);
        const std::string before = "the user's clipboard" + suffix;
        OwnClipboard(before);
        ASSERT_TRUE(NewestTitleIs(before));
        ASSERT_TRUE(ShowOverReceiver(receiver));
        const size_t from = receiver.LineCount();
        // The receiver copies once it has fetched the pasted clip. The paste
        // goes on only after the receiver said it copied, however slow the
        // machine: its first yield after that fetch waits for the report.
        uint64_t offer = 0;
        const platform::ClipboardWatch offers =
            platform::SystemClipboard::Get().WatchOwnOffers([&offer](uint64_t serial) {
                if (offer == 0)
                    offer = serial;
            });
        bool waited = false;
        bool copiedInTime = false;
        const auto waitForTheCopy = [&](wxIdleEvent& event) {
            event.Skip();
            if (waited || offer == 0 || ClipboardFetchCount(offer) == 0)
                return;
            waited = true;
            copiedInTime = ReportedWithoutEvents(receiver, "copied", from);
        };
        wxTheApp->Bind(wxEVT_IDLE, waitForTheCopy);
        testsupport::LogRecorder log;
        if (oneByOne) {
            Select({ids[0], ids[1], ids[2]});
            auto choices = std::make_shared<MultiplePastingContolData>();
            choices->asPlainText = false;
            choices->separatorType = MultiplePastingContolData::ST_ENTER;
            EXPECT_TRUE(history->PasteClip(nullptr, false, choices));
        } else {
            Select({ids[0]});
            EXPECT_TRUE(history->PasteSelectedClips(false));
        }
        wxTheApp->Unbind(wxEVT_IDLE, waitForTheCopy);
        EXPECT_TRUE(copiedInTime) << receiver.Report();
        EXPECT_FALSE(frame->Paste().IsRunning());
        EXPECT_TRUE(receiver.WaitForLine("copied", from)) << receiver.Report();
        EXPECT_TRUE(NewestTitleIs(copied)) << testing::PrintToString(Titles());
        EXPECT_EQ(ClipboardText(), copied);

        // Once, and in its place: the user's next copy comes right after it.
        const std::string after = "copied after the paste" + suffix;
        OwnClipboard(after);
        ASSERT_TRUE(NewestTitleIs(after));
        const std::vector<std::string> titles = Titles();
        ASSERT_GE(titles.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(titles.end() - 3, titles.end()),
                  (std::vector<std::string>{before, copied, after}));
        // Its copy ended the paste clip by clip, and the user is told.
        EXPECT_EQ(receiver.Lines("paste ", from), std::vector<std::string>{"paste CLIPBOARD one"});
        EXPECT_EQ(log.Errors().size(), oneByOne ? 1u : 0u) << log.Text();
    }
}

TEST_F(PasteTest, AHeldModifierGivesThePasteUpAfterItsBound)
{
    MainFrame* frame = StartWithClips({"the clip"});
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    OwnClipboard("held keys");
    ASSERT_TRUE(field.Activate());
    const size_t from = field.LineCount();
    ASSERT_EQ(testsupport::RunCommand("xdotool keydown shift"), 0);
    testsupport::LogRecorder log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(history->PasteClipboardAsPlainText());
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(testsupport::RunCommand("xdotool keyup shift"), 0);
    EXPECT_GE(waited, 4900ms);
    EXPECT_LT(waited, 30s);
    EXPECT_TRUE(frame->Gate().IsOpen());
    EXPECT_FALSE(history->plainPasteRunning);
    // The clipboard is the user's still, and only the marker reaches the field.
    EXPECT_EQ(ClipboardText(), "held keys");
    ASSERT_TRUE(hotkeytest::PressKeys("x"));
    EXPECT_TRUE(field.WaitForLine("text x", from)) << field.Report();
    EXPECT_EQ(field.Lines("text ", from), std::vector<std::string>{"text x"});
}

TEST_F(PasteTest, APictureAsPlainTextPastesNothing)
{
    MainFrame* frame = StartWithClips({"text"});
    SetOption("/Options/HideWindowAfter", false);
    historytest::FixtureClip picture;
    picture.title = "Picture 2x1";
    picture.type = 5;
    // The blob of a clip with one picture format and no text.
    auto content = std::make_shared<MCContentDataBase>();
    auto dib = std::make_shared<MCFormatData>();
    const unsigned char bytes[48] = {40};
    dib->data.AppendData(bytes, sizeof bytes);
    dib->SetFormat(CF_DIB);
    content->AddFormat(dib);
    const int id = historytest::Insert(*HistoryData(), picture);
    SqlStatement update =
        HistoryData()->GetDatabase()->PrepareStatement("UPDATE log SET data = ? WHERE id = ?;");
    update.Bind(1, MakeClipBlob(*content));
    update.Bind(2, id);
    update.ExecuteUpdate();
    history->RefreshTree();
    OwnClipboard("kept as it is");
    Select({id});
    const unsigned long countPaste = static_cast<unsigned long>(frame->countPaste);
    EXPECT_FALSE(history->PasteSelectedClips(true));
    EXPECT_EQ(ClipboardText(), "kept as it is");
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(static_cast<unsigned long>(frame->countPaste), countPaste);
}

TEST_F(PasteTest, OnePasteAtATimeAndTheGateOpensWithTheOutermostHold)
{
    MainFrame* frame = StartWithClips({"one", "two"});
    OwnClipboard("untouched");
    // Without the restore, whatever an inner paste put would stay.
    SetOption("/Options/RestoreClipboard", false);
    // Started from inside a paste, as from one of its yields.
    EXPECT_FALSE(frame->Paste().Run(true, [&] {
        wxLogNull quiet;
        EXPECT_TRUE(frame->Paste().IsRunning());
        EXPECT_FALSE(history->PasteClip(MakeTextContent("inner"), true, nullptr));
        history->QuickCopyStep(false);
        EXPECT_FALSE(history->PasteClipboardAsPlainText());
        return false;
    }));
    EXPECT_FALSE(frame->Paste().IsRunning());
    EXPECT_EQ(ClipboardText(), "untouched");
    EXPECT_EQ(history->quickCopyId, ids.back());

    ASSERT_TRUE(frame->Gate().IsOpen());
    {
        CaptureGate::Hold outer(frame->Gate());
        {
            CaptureGate::Hold inner(frame->Gate());
            EXPECT_FALSE(frame->Gate().IsOpen());
        }
        EXPECT_FALSE(frame->Gate().IsOpen());
    }
    EXPECT_TRUE(frame->Gate().IsOpen());
}

// The user's Ctrl+D, Return, Ctrl+D, Return in quick succession: a global hot
// key pressed while a paste runs is neither lost nor carried out in the
// middle of it; it acts once the paste is over.
TEST_F(PasteTest, AHotKeyPressedWhileAPasteRunsActsOnceThePasteIsOver)
{
    MainFrame* frame = StartWithClips({"older clip", "newer clip"});
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    SetOption("/Options/PasteWithCtrlV", true);
    SetOption("/Options/HideWindowAfter", true);
    SetOption("/Options/AutomaticalyPasteClipAtQuickCopy", false);
    const platform::XWindowId ours = platform::GetNativeWindow(frame);
    // A paste of `text` during which the user presses `key` with `modifiers`,
    // as the clip goes in.
    const auto pasteWhilePressing = [&](const std::vector<int>& modifiers, int key,
                                        const char* text) {
        return frame->Paste().Run(false, [&] {
            for (int modifier : modifiers)
                SendKeyDown(modifier);
            SendKeyPress(key);
            for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
                SendKeyUp(*modifier);
            return frame->Paste().PutClipAndSendPaste(*MakeTextContent(text));
        });
    };

    // Hot key 1 brings the window back that the paste hid, in front, and the
    // next Return pastes again.
    ASSERT_TRUE(ShowOverReceiver(field));
    Select({ids[1]});
    size_t from = field.LineCount();
    EXPECT_TRUE(pasteWhilePressing({VK_CONTROL}, 'D', "older clip"));
    EXPECT_TRUE(field.WaitForLine("text older clip", from)) << field.Report();
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return frame->IsShown() && frame->IsActive() && ActiveWindow() == ours;
    })) << "shown "
        << frame->IsShown() << ", active " << ActiveWindow() << ", ours " << ours;
    ASSERT_TRUE(hotkeytest::PressKeys("Return"));
    EXPECT_TRUE(field.WaitForLine("text older clipnewer clip", from)) << field.Report();

    // Quick Copy's step puts the clip before the newest on the clipboard once
    // the paste has given the user's back.
    OwnClipboard("what the user copied");
    ASSERT_TRUE(ShowOverReceiver(field));
    from = field.LineCount();
    EXPECT_TRUE(pasteWhilePressing({VK_CONTROL, VK_SHIFT}, 0x26, "newer clip"));
    EXPECT_TRUE(field.WaitForLine("text older clipnewer clipnewer clip", from)) << field.Report();
    EXPECT_TRUE(testsupport::WaitFor([&] { return history->quickCopyPosition == 2; }));
    EXPECT_EQ(ClipboardText(), "older clip");
}

TEST_F(PasteTest, QuickCopyWalksTheWholeHistoryAndStopsAtItsEnds)
{
    MainFrame* frame = StartWithClips({"oldest", "middle", "newest"});
    SetOption("/Options/AutomaticalyPasteClipAtQuickCopy", false);
    SetOption("/Options/TitleForQuickCopy", "Clip %Position% (%Position%)");
    // A view that lists one clip only: Quick Copy goes by the whole history.
    Select({ids[2]});
    const struct
    {
        bool next;
        const char* text;
        int position;
    } steps[] = {
        {true, "newest", 1}, {false, "middle", 2}, {false, "oldest", 3}, {false, "oldest", 3},
        {true, "middle", 2}, {true, "newest", 1},  {true, "newest", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.next ? "next -> " : "previous -> ") + step.text);
        history->QuickCopyStep(step.next);
        EXPECT_EQ(ClipboardText(), step.text);
        EXPECT_EQ(history->quickCopyPosition, step.position);
        const wxString header = wxString::Format("Clip %d (%d)", step.position, step.position);
        EXPECT_TRUE(TextTooltip()->GetTipText().StartsWith(header)) << TextTooltip()->GetTipText();
        EXPECT_TRUE(frame->Gate().IsOpen());
    }
    // Nothing held: the run ends at the next poll, counting a copy.
    EXPECT_TRUE(testsupport::WaitFor([&] { return !history->pQuickCopyTimer->IsRunning(); }));
    EXPECT_GE(frame->countCopy, 1);

    // Every clip gone: nothing is put, the place stays.
    HistoryData()->GetDatabase()->ExecuteUpdate("DELETE FROM log;");
    OwnClipboard("after the history went");
    history->QuickCopyStep(false);
    EXPECT_EQ(ClipboardText(), "after the history went");
    EXPECT_EQ(history->quickCopyPosition, 1);
    EXPECT_FALSE(history->pQuickCopyTimer->IsRunning());
}

TEST_F(PasteTest, QuickCopyPastesWhenTheKeysAreLetGo)
{
    MainFrame* frame = StartWithClips({"oldest", "older", "newer"});
    SetOption("/Options/AutomaticalyPasteClipAtQuickCopy", true);
    SetOption("/Options/PasteWithCtrlV", true);
    Receiver field({TEXT_ENTRY_RECEIVER_PATH, "--title", "GTK field"});
    ASSERT_TRUE(field.Activate());
    const size_t from = field.LineCount();
    const long pastes = frame->countPaste;
    // While Ctrl is held the steps are one run; letting go pastes the clip
    // of the last step, once.
    ASSERT_EQ(testsupport::RunCommand("xdotool keydown ctrl"), 0);
    history->QuickCopyStep(false);
    EXPECT_EQ(ClipboardText(), "older");
    const wxPoint place = TextTooltip()->GetPosition();
    history->QuickCopyStep(false);
    EXPECT_EQ(ClipboardText(), "oldest");
    EXPECT_EQ(TextTooltip()->GetPosition(), place);
    EXPECT_TRUE(history->pQuickCopyTimer->IsRunning());
    ASSERT_EQ(testsupport::RunCommand("xdotool keyup ctrl"), 0);
    EXPECT_TRUE(field.WaitForLine("text oldest", from)) << field.Report();
    EXPECT_TRUE(testsupport::WaitFor([&] { return !history->pQuickCopyTimer->IsRunning(); }));
    EXPECT_EQ(frame->countPaste, pastes + 1);
    EXPECT_EQ(field.Lines("text ", from), std::vector<std::string>{"text oldest"});
}

TEST_F(PasteTest, PlainTextPasteOfRichTextGivesOnlyTheTextAndTheClipboardBack)
{
    StartWithClips({});
    Receiver terminal({PASTE_RECEIVER_PATH, "--title", "Terminal-like"});
    SetOption("/Options/PasteWithCtrlV", true);
    const std::string html = "<p>Some <b>bold</b> words</p>";
    cliptest::ClipOwner owner({"text/html=" + html, "UTF8_STRING=Some bold words"});
    ASSERT_TRUE(owner.Ready());
    ASSERT_TRUE(terminal.Activate());
    const size_t from = terminal.LineCount();
    EXPECT_TRUE(history->PasteClipboardAsPlainText());
    EXPECT_TRUE(terminal.WaitForLine("paste CLIPBOARD Some bold words", from)) << terminal.Report();
    // The HTML came back with the rest of the saved clipboard.
    EXPECT_EQ(ClipboardText("text/html"), html);
    EXPECT_EQ(ClipboardText(), "Some bold words");
    EXPECT_FALSE(history->plainPasteRunning);
}

TEST_F(PasteTest, TheQuickOptionsOfTheMenusFlipTheirValues)
{
    MainFrame* frame = StartWithClips({"a clip"});
    auto command = [frame](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    auto updateUi = [frame](int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return event;
    };
    const struct
    {
        const char* name;
        int id;
        bool MainFrameOptions::*field;
        const char* key; // written at once; null: only when the program ends
    } toggles[] = {
        {"monitor", MainFrame::ID_MONITOR_CLIPBOARD, &MainFrameOptions::monitorClipBoard,
         "/Options/MonitorClipBoard"},
        {"Smart Capture menu", MainFrame::ID_SHOW_SMART_CAPTURE_MENU,
         &MainFrameOptions::autoShowSmartCaptureMenu, "/Options/AutoShowSmartCaptureMenu"},
        {"hide after", MainFrame::ID_HIDE_AFTER_COPY_PASTE, &MainFrameOptions::hideWindowAfter,
         nullptr},
    };
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.name);
        for (int turn = 0; turn < 2; ++turn) {
            const bool before = frame->*toggle.field;
            command(toggle.id);
            EXPECT_EQ(frame->*toggle.field, !before);
            if (toggle.key) {
                EXPECT_EQ(Config().ReadBool(toggle.key, before), !before);
            }
            const wxUpdateUIEvent state = updateUi(toggle.id);
            EXPECT_TRUE(state.GetSetChecked());
            EXPECT_EQ(state.GetChecked(), !before);
        }
    }
    // A plain history: nothing to lock.
    const wxUpdateUIEvent lockState = updateUi(MainFrame::ID_LOCK_ALL_DATABASES);
    EXPECT_TRUE(lockState.GetSetEnabled());
    EXPECT_FALSE(lockState.GetEnabled());
}
