// The main window's clipboard listener on a private display: every change
// made by another program (xclip) reaches the capture exactly once, the
// program's own writes behind the closed gate never do, an owner that goes
// away is no change, the history tab stores what the listener hands it, and
// the close request ends the window without asking.
#include "ClipboardTestHelpers.h"
#include "MainFrameFixture.h"

#include "CHFrame.h"
#include "Core/MCContentData.h"
#include "Core/MCFormatData.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/UnicodeFunctions.h"
#include "MyTabFrameBase.h"
#include "Platform/ClipboardFormats.h"
#include "Platform/ClipboardMonitor.h"
#include "Platform/Utf16.h"
#include "Utility/TickCount.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/utils.h>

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
            EXPECT_FALSE(frame->clipboardMonitorGate) << "the gate is closed during a capture";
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
            [] { return GetTickCount() - mainFrame->lastClipboardChangeTick > 149; }));
    }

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
    frame->clipboardMonitorGate = false;
    ASSERT_TRUE(PutTextOnClipboard("ours, gate only"));
    ASSERT_TRUE(PutTextOnClipboard("ours, twice"));
    frame->clipboardMonitorGate = true;
    ASSERT_TRUE(testsupport::WaitFor([&] { return ownNotices == 2; }));
    EXPECT_GT(GetTickCount() - frame->lastClipboardChangeTick, 149);
    EXPECT_TRUE(captured.empty());

    // A writer that follows the whole protocol, its notice handled only
    // after the quiet window.
    frame->clipboardMonitorGate = false;
    frame->lastClipboardChangeTick = GetTickCount();
    ASSERT_TRUE(PutTextOnClipboard("ours, with the tick"));
    frame->clipboardMonitorGate = true;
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
    EXPECT_FALSE(frame->clipboardMonitorGate);
    // Even with the gate open again, the window no longer listens.
    frame->clipboardMonitorGate = true;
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
    MainFrame* frame = Start();
    auto* history = dynamic_cast<CHFrame*>(frame->pHistoryTab);
    ASSERT_TRUE(history && history->IsDatabaseOpen());
    ASSERT_EQ(history->pDataProvider->GetCountClipInDatabase(nullptr), 0);
    WaitForQuietWindow();
    XclipCopy("stored by the history tab");
    ASSERT_TRUE(testsupport::WaitFor(
        [history] { return history->pDataProvider->GetCountClipInDatabase(nullptr) == 1; }));
    const MCContentDataPtr clip = history->pDataProvider->GetMCContentDataFromDB(1, false);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->title, "stored by the history tab");
    EXPECT_EQ(clip->appname, "xclip");
}

TEST_F(ClipboardListenerTest, TheCloseRequestEndsTheWindowWithoutAsking)
{
    MainFrame* frame = Start();
    // A button of the same id inside the window is no close request.
    auto* button = new wxButton(frame->pHistoryTab, 10010, "same id");
    wxCommandEvent click(wxEVT_BUTTON, 10010);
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
    frame->modalDialogOpen = true;
    dialog->CallAfter([frame] { frame->PostCloseRequest(); });
    dialog->ShowModal();
    frame->modalDialogOpen = false;
    // Only once the code that showed the dialog has control back.
    EXPECT_EQ(mainFrame, frame);
    EXPECT_TRUE(testsupport::WaitFor([] { return mainFrame == nullptr; }));
}

} // namespace
