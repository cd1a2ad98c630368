// The main window's clipboard listener on a private display: every change
// made by another program (xclip) reaches the capture exactly once, the
// program's own writes behind the closed gate never do, an owner that goes
// away is no change, the history tab stores what the listener hands it (of a
// quick burst of changes the first and the last, in order), and the close
// request ends the window without asking.
#include "ClipboardTestHelpers.h"
#include "MainFrameFixture.h"

#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Base/ClipboardFormats.h"
#include "Base/Utf16.h"
#include "Core/MCContentData.h"
#include "Core/MCFormatData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/TickCount.h"
#include "Core/UnicodeFunctions.h"
#include "Platform/ClipboardMonitor.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

class ClipboardListenerTest : public MainFrameFixture
{
protected:
    // Starts the window with a capture that records the text on the clipboard.
    MainFrame* StartRecording()
    {
        MainFrame* frame = Start();
        frame->captureClipboardChange = [this, frame] {
            EXPECT_FALSE(frame->Gate().IsOpen()) << "the gate is closed during a capture";
            MyClipboardBase clipboard(frame, true);
            const MCFormatDataPtr text = clipboard.GetClipboardFormatData(CF_UNICODETEXT);
            captured.push_back(
                text ? platform::DecodeUtf16Le(text->data.GetData(), text->data.GetDataLen(), true)
                     : wxString("<no text>"));
        };
        return frame;
    }

    // Waits until a change now would come after the quiet window of the
    // previous capture.
    void WaitForQuietWindow()
    {
        ASSERT_TRUE(testsupport::WaitFor(
            [] { return GetTickCount() - mainFrame->Gate().LastChangeTick() > 149; }));
    }

    // Stops the clock of the quiet window at the time it reads now, until
    // StartTheClock: every change that comes meanwhile, however long a loaded
    // machine leaves the program that makes it waiting for a processor,
    // comes as quickly as the program made it, inside the window after a
    // capture.
    static void StopTheClock()
    {
        const int64_t stoppedAt = GetTickCount();
        mainFrame->captureClock = [stoppedAt] {
            return stoppedAt;
        };
    }
    static void StartTheClock() { mainFrame->captureClock = nullptr; }

    // xclip takes the clipboard with `text` (and keeps it until the next one).
    void XclipCopy(const std::string& text)
    {
        const std::string file = sandbox.File("clip" + std::to_string(owners.size()));
        cliptest::WriteFile(file, text);
        owners.push_back(std::make_unique<cliptest::XclipOwner>(file));
        ASSERT_TRUE(owners.back()->Ready());
    }

    // Another program's change that is captured: notices arrive in order, so
    // once it is captured every earlier notice has been handled.
    void CaptureSentinel()
    {
        WaitForQuietWindow();
        XclipCopy("sentinel");
        ASSERT_TRUE(testsupport::WaitFor(
            [this] { return !captured.empty() && captured.back() == "sentinel"; }));
    }

    std::vector<wxString> captured;
    std::vector<std::unique_ptr<cliptest::XclipOwner>> owners;
};

// The history tab of a started window storing what the listener hands it.
class HistoryCaptureTest : public ClipboardListenerTest
{
protected:
    CHFrame* StartHistory()
    {
        Start();
        auto* history = HistoryTab();
        EXPECT_TRUE(history && history->IsDatabaseOpen());
        return history;
    }

    // The titles of the stored clips, oldest first.
    static std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        const int count = HistoryData()->GetCountClipInDatabase(nullptr);
        for (int id = 1; static_cast<int>(titles.size()) < count && id <= 10'000; ++id) {
            if (const MCContentDataPtr clip = HistoryData()->GetMCContentDataFromDB(id, false))
                titles.push_back(clip->title.utf8_string());
        }
        return titles;
    }

    static bool Stored(const std::string& title)
    {
        const std::vector<std::string> titles = Titles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

    // When the clip-owner fixture offers the next text.
    enum class Pace
    {
        // The second once the first has been read, then on its clock.
        AfterFirstRead,
        // Each `spacingMs` after the one before has been read.
        AfterEachRead,
    };

    // The clip-owner fixture takes the clipboard with each text in turn;
    // returns once it has offered the last.
    std::unique_ptr<cliptest::ClipOwner> OfferInTurn(const std::vector<std::string>& texts,
                                                     int spacingMs, Pace pace)
    {
        const std::string done = sandbox.File("steps-done-" + std::to_string(++sequences));
        std::vector<std::string> args = {"--steps-ms", std::to_string(spacingMs), "--done", done};
        args.push_back(pace == Pace::AfterFirstRead ? "--after-fetch" : "--each-after-fetch");
        for (const std::string& text : texts)
            args.push_back("UTF8_STRING=" + text);
        auto owner = std::make_unique<cliptest::ClipOwner>(args);
        EXPECT_TRUE(owner->Ready());
        EXPECT_TRUE(testsupport::WaitFor([&] { return std::filesystem::exists(done); },
                                         std::chrono::seconds(30)));
        return owner;
    }

    // The texts "<prefix> 1" ... "<prefix> n".
    static std::vector<std::string> Numbered(const std::string& prefix, int n)
    {
        std::vector<std::string> texts;
        for (int i = 1; i <= n; ++i)
            texts.push_back(prefix + " " + std::to_string(i));
        return texts;
    }

    int sequences = 0;
};

TEST_F(ClipboardListenerTest, EveryChangeOfAnotherProgramIsCapturedOnce)
{
    StartRecording();
    std::vector<wxString> expected;
    for (int i = 1; i <= 5; ++i) {
        WaitForQuietWindow();
        const std::string text = "change " + std::to_string(i);
        XclipCopy(text);
        expected.push_back(text);
        ASSERT_TRUE(testsupport::WaitFor([&] { return captured.size() == expected.size(); }))
            << text;
    }
    CaptureSentinel();
    expected.push_back("sentinel");
    EXPECT_EQ(captured, expected);
}

TEST_F(ClipboardListenerTest, OurWritesBehindTheClosedGateAreNeverCaptured)
{
    MainFrame* frame = StartRecording();
    // Registered after the window's listener, so it hears each notice after
    // the window has handled it.
    int ownNotices = 0;
    const auto watch = platform::ClipboardMonitor::AddListener(
        [&ownNotices](const platform::ClipboardChange& change) { ownNotices += change.ownOffer; });
    WaitForQuietWindow();

    // A writer that only closes the gate: the notices of its writes are
    // handled later, by the event loop, outside any quiet window.
    {
        CaptureGate::Hold hold(frame->Gate());
        ASSERT_TRUE(PutTextOnClipboard("ours, gate only"));
        ASSERT_TRUE(PutTextOnClipboard("ours, twice"));
    }
    ASSERT_TRUE(testsupport::WaitFor([&] { return ownNotices == 2; }));
    EXPECT_GT(GetTickCount() - frame->Gate().LastChangeTick(), 149);
    EXPECT_TRUE(captured.empty());

    // A writer that follows the whole protocol, its notice handled only
    // after the quiet window.
    {
        CaptureGate::Hold hold(frame->Gate());
        hold.NoteOwnWrite();
        ASSERT_TRUE(PutTextOnClipboard("ours, with the tick"));
    }
    const int64_t written = GetTickCount();
    // The user-interface thread is busy for longer than the quiet window (a
    // slow paste, say); the notice waits in the queue meanwhile.
    while (GetTickCount() - written <= 149)
        wxMilliSleep(10);
    ASSERT_TRUE(testsupport::WaitFor([&] { return ownNotices == 3; }));
    EXPECT_TRUE(captured.empty());

    CaptureSentinel();
    EXPECT_EQ(captured, std::vector<wxString>{"sentinel"});
}

TEST_F(ClipboardListenerTest, OurWritesWithTheGateOpenAreCapturedLikeAnyChange)
{
    StartRecording();
    WaitForQuietWindow();
    ASSERT_TRUE(PutTextOnClipboard("ours, open gate"));
    ASSERT_TRUE(testsupport::WaitFor([this] { return captured.size() == 1; }));
    CaptureSentinel();
    EXPECT_EQ(captured, (std::vector<wxString>{"ours, open gate", "sentinel"}));
}

TEST_F(ClipboardListenerTest, AnOwnerThatGoesAwayIsNoChange)
{
    StartRecording();
    WaitForQuietWindow();
    XclipCopy("short-lived");
    ASSERT_TRUE(testsupport::WaitFor([this] { return captured.size() == 1; }));
    WaitForQuietWindow();
    owners.back()->Process().Stop();
    CaptureSentinel();
    EXPECT_EQ(captured, (std::vector<wxString>{"short-lived", "sentinel"}));
}

TEST_F(ClipboardListenerTest, NothingIsCapturedAfterTheStateIsSaved)
{
    MainFrame* frame = StartRecording();
    frame->SaveState();
    EXPECT_FALSE(frame->Gate().IsOpen());
    // Even with the gate open again, the window no longer listens.
    frame->Gate().Open();
    // Counts new owners only: the going of an earlier test's owner may be
    // reported now too.
    int notices = 0;
    const auto watch = platform::ClipboardMonitor::AddListener(
        [&notices](const platform::ClipboardChange& change) { notices += change.owner != 0; });
    XclipCopy("after the end of the session");
    ASSERT_TRUE(testsupport::WaitFor([&] { return notices == 1; }));
    EXPECT_TRUE(captured.empty());
}

TEST_F(ClipboardListenerTest, WithoutAWatcherTheHistoryTabCapturesTheChange)
{
    Start();
    auto* history = HistoryTab();
    ASSERT_TRUE(history && history->IsDatabaseOpen());
    ASSERT_EQ(HistoryData()->GetCountClipInDatabase(nullptr), 0);
    WaitForQuietWindow();
    XclipCopy("stored by the history tab");
    ASSERT_TRUE(testsupport::WaitFor(
        [history] { return HistoryData()->GetCountClipInDatabase(nullptr) == 1; }));
    const MCContentDataPtr clip = HistoryData()->GetMCContentDataFromDB(1, false);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->title, "stored by the history tab");
    EXPECT_EQ(clip->appname, "xclip");
}

TEST_F(ClipboardListenerTest, TheCloseRequestEndsTheWindowWithoutAsking)
{
    MainFrame* frame = Start();
    // A button of the same id inside the window is no close request.
    auto* button = new wxButton(HistoryTab(), MainFrame::ID_CLOSE_REQUEST, "same id");
    wxCommandEvent click(wxEVT_BUTTON, MainFrame::ID_CLOSE_REQUEST);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(mainFrame, frame);

    frame->PostCloseRequest();
    // Carried out at the next turn of the event loop, not inside the call.
    EXPECT_EQ(mainFrame, frame);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
}

TEST_F(ClipboardListenerTest, ACloseRequestUnderAModalDialogEndsTheDialogFirst)
{
    MainFrame* frame = Start();
    // The window's child: it goes with the window.
    auto* dialog = new wxDialog(frame, wxID_ANY, "modal");
    {
        ModalScope modal(&frame->ModalDialogs());
        dialog->CallAfter([frame] { frame->PostCloseRequest(); });
        dialog->ShowModal();
    }
    // Only once the code that showed the dialog has control back.
    EXPECT_EQ(mainFrame, frame);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
}

// A burst of five offers 20 ms apart, the first read before the second comes
// (the capture waits "/Options/CatchSleep" before it reads, so it would
// otherwise read a later offer whenever the machine is slow).
constexpr int burstSpacingMs = 20;

TEST_F(HistoryCaptureTest, ABurstOfChangesStoresItsFirstAndItsLastInOrder)
{
    CHFrame* history = StartHistory();
    ASSERT_TRUE(history);
    WaitForQuietWindow();
    const auto burst = OfferInTurn(Numbered("burst", 5), burstSpacingMs, Pace::AfterFirstRead);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Stored("burst 5"); }))
        << "the last change of the burst was lost";
    // The first capture came first. A machine slow enough to handle one of
    // the notices more than 149 ms after the one before may store a middle
    // change too, in its place.
    const std::vector<std::string> titles = Titles();
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.front(), "burst 1");
    EXPECT_EQ(titles.back(), "burst 5");
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end()) &&
                std::adjacent_find(titles.begin(), titles.end()) == titles.end());
}

TEST_F(HistoryCaptureTest, ABurstInsideTheWindowGivesOneMoreCaptureOnly)
{
    CHFrame* history = StartHistory();
    ASSERT_TRUE(history);
    // Registered after the window's listener: it hears each notice once the
    // window has handled it.
    int notices = 0;
    const auto watch = platform::ClipboardMonitor::AddListener(
        [&notices](const platform::ClipboardChange& change) {
            notices += change.owner != 0 && !change.ownOffer;
        });
    WaitForQuietWindow();
    // The burst comes within the window however slowly it comes: one capture
    // for its first change, one when the window after that capture is over.
    StopTheClock();
    const auto burst = OfferInTurn(Numbered("burst", 5), burstSpacingMs, Pace::AfterFirstRead);
    ASSERT_TRUE(testsupport::WaitFor([&] { return notices >= 5; }));
    EXPECT_EQ(Titles(), std::vector<std::string>{"burst 1"});
    StartTheClock();
    ASSERT_TRUE(testsupport::WaitFor([&] { return Stored("burst 5"); }));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"burst 1", "burst 5"}));
    // And nothing more follows.
    WaitForQuietWindow();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"burst 1", "burst 5"}));
}

TEST_F(HistoryCaptureTest, ChangesFurtherApartThanTheWindowAreAllStoredInOrder)
{
    CHFrame* history = StartHistory();
    ASSERT_TRUE(history);
    WaitForQuietWindow();
    // Each offered 200 ms after the one before was read: the program sees
    // them further apart than its window however slowly it runs.
    const auto changes = OfferInTurn(Numbered("spaced", 5), 200, Pace::AfterEachRead);
    ASSERT_TRUE(testsupport::WaitFor([&] { return Stored("spaced 5"); }));
    EXPECT_EQ(Titles(), Numbered("spaced", 5));
}

TEST_F(HistoryCaptureTest, OurOwnWriteInsideABurstIsNeverStored)
{
    CHFrame* history = StartHistory();
    ASSERT_TRUE(history);
    MainFrame* frame = mainFrame;
    // Registered after the window's listener: it hears each notice once the
    // window has handled it.
    int otherNotices = 0;
    int ownNotices = 0;
    const auto watch =
        platform::ClipboardMonitor::AddListener([&](const platform::ClipboardChange& change) {
            if (change.ownOffer)
                ++ownNotices;
            else if (change.owner != 0)
                ++otherNotices;
        });

    // Another program's burst: its first change is stored, its second is
    // dropped inside the window, which lasts until our write, however slowly
    // the burst and the write come.
    WaitForQuietWindow();
    StopTheClock();
    const auto burst =
        OfferInTurn({"other first", "other second"}, burstSpacingMs, Pace::AfterFirstRead);
    ASSERT_TRUE(testsupport::WaitFor([&] { return otherNotices == 2; }));
    ASSERT_TRUE(frame->Gate().IsOpen());
    EXPECT_EQ(Titles(), std::vector<std::string>{"other first"});

    // The program then writes behind the closed gate, as a paste does: its
    // contents take the place of the dropped change and are never captured.
    {
        CaptureGate::Hold hold(frame->Gate());
        hold.NoteOwnWrite();
        ASSERT_TRUE(PutTextOnClipboard("ours, behind the gate"));
    }
    ASSERT_TRUE(testsupport::WaitFor([&] { return ownNotices == 1; }));
    const int64_t droppedWindowEnd = frame->Gate().LastChangeTick() + 149;
    StartTheClock();

    // Wait out the window in which the change was dropped, and then a timer of
    // our own: timers due earlier have run by the time it fires.
    ASSERT_TRUE(testsupport::WaitFor([&] { return GetTickCount() > droppedWindowEnd; }));
    bool turned = false;
    wxTimer sentinel;
    sentinel.Bind(wxEVT_TIMER, [&turned](wxTimerEvent&) { turned = true; });
    sentinel.StartOnce(1);
    ASSERT_TRUE(testsupport::WaitFor([&] { return turned; }));
    EXPECT_EQ(Titles(), std::vector<std::string>{"other first"});

    // Once the window is over, a later change of another program is stored
    // after the first, and nothing came between.
    WaitForQuietWindow();
    XclipCopy("later");
    ASSERT_TRUE(testsupport::WaitFor([&] { return Stored("later"); }));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"other first", "later"}));
}

} // namespace
