// Reading clips from and writing clips to the real X clipboard through
// MyClipboardBase: the source program and title, clips of each kind, the
// password managers' hint, owners that never answer or go away, and our own
// writes going back out byte for byte. The capture rules themselves are
// tested on an in-memory clipboard (CaptureRulesTest).
#include "Core/MyClipboardBase.h"
#include "Base/CfHtml.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "ClipboardTestHelpers.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipType.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBaseFormatFilter.h"
#include "Core/MyUserFormatFilter.h"
#include "Platform/ClipboardMonitor.h"
#include "Platform/ClipboardOwner.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Windows.h"
#include "Platform/XConnection.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <fstream>

using namespace std::chrono_literals;
using cliptest::ClipOwner;
using cliptest::CommandOutput;
using cliptest::ElapsedMs;
using Clock = std::chrono::steady_clock;

namespace {

std::string Utf16(const wxString& text)
{
    wxMemoryBuffer units;
    platform::AppendUtf16Le(units, text, true);
    return std::string(static_cast<const char*>(units.GetData()), units.GetDataLen());
}

std::string Bytes(const MCFormatDataPtr& format)
{
    return std::string(static_cast<const char*>(format->data.GetData()), format->data.GetDataLen());
}

std::vector<wxString> FormatNames(const MCContentDataBase& clip)
{
    std::vector<wxString> names;
    for (const auto& format : clip.formats)
        names.push_back(format->name);
    return names;
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string XclipRead(const std::string& target)
{
    return CommandOutput("xclip -selection clipboard -o -t '" + target + "' 2>/dev/null");
}

class ClipboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Failed checks must not open message boxes on the test display.
        wxSetAssertHandler(nullptr);
        SetFilterOutBigTextClipsKB(300);
        userFilter.dontCatchDataWithCVIF = true;
    }

    MyUserFormatFilter userFilter;
};

} // namespace

TEST_F(ClipboardTest, CapturesTextFromXclipWithItsProgramName)
{
    testsupport::Sandbox sandbox;
    cliptest::WriteFile(sandbox.File("text"), "Hello from xclip\twith ü");
    // xclip -quiet serves from the process that connected; plain xclip, as
    // users run it, forks and serves from a child.
    for (const bool forking : {false, true}) {
        SCOPED_TRACE(forking ? "forking" : "-quiet");
        std::unique_ptr<cliptest::XclipOwner> quiet;
        std::unique_ptr<cliptest::ForkingOwner> forked;
        if (forking) {
            forked = std::make_unique<cliptest::ForkingOwner>("cat '" + sandbox.File("text") +
                                                              "' | xclip -selection clipboard");
            ASSERT_TRUE(forked->Ready());
        } else {
            quiet = std::make_unique<cliptest::XclipOwner>(sandbox.File("text"));
            ASSERT_TRUE(quiet->Ready());
        }

        MCContentData clip;
        {
            MyClipboardBase clipboard(nullptr, false, &userFilter);
            ASSERT_TRUE(clip.ReadFromClipboard(&clipboard));
            EXPECT_TRUE(clipboard.opened); // the reader opened it and leaves it open
        }
        EXPECT_EQ(clip.appname, "xclip");
        EXPECT_EQ(clip.apptitle, ""); // xclip shows no window
        EXPECT_EQ(FormatNames(clip), std::vector<wxString>{"CF_UNICODETEXT"});
        EXPECT_EQ(Bytes(clip.formats[0]), Utf16(wxString::FromUTF8("Hello from xclip\twith ü")));
        EXPECT_EQ(clip.type, CT_TEXT);
        EXPECT_EQ(clip.description, wxString::FromUTF8("Hello from xclip\twith ü"));
        EXPECT_EQ(clip.title, wxString::FromUTF8("Hello from xclip with ü"));
        EXPECT_EQ(clip.url, "");
    }
}

// On a server that names no process for its clients (run on one without the
// X-Resource extension; skipped elsewhere), a change is taken to come from the
// program of the active window, and the title follows it.
class WithoutXResTest : public ClipboardTest
{
protected:
    void SetUp() override
    {
        ClipboardTest::SetUp();
        platform::XConnection* connection = platform::XConnection::Get();
        ASSERT_NE(connection, nullptr);
        if (connection->HasXRes())
            GTEST_SKIP() << "runs on a server without the X-Resource extension";
    }
};

// The window with this title is the active one: the window manager is asked
// for it (it may not focus a new window by itself, or take its time on a
// loaded machine) until it says so.
bool BecomesActive(const wxString& title, const std::string& titlePattern)
{
    return testsupport::WaitFor([&] {
        if (platform::GetWindowTitle(platform::GetActiveWindow()) == title)
            return true;
        testsupport::RunCommand("xdotool search --onlyvisible --name '" + titlePattern +
                                "' windowactivate >/dev/null 2>&1");
        return false;
    });
}

TEST_F(WithoutXResTest, TheActiveWindowsProgramIsTheSource)
{
    testsupport::Sandbox sandbox;
    cliptest::WriteFile(sandbox.File("text"), "from a script");
    ClipOwner editor({"--title", "Notes – Editor", "--stay", "UTF8_STRING=before"});
    ASSERT_TRUE(editor.Ready());
    ASSERT_TRUE(BecomesActive(wxString::FromUTF8("Notes – Editor"), "^Notes . Editor$"));
    cliptest::ForkingOwner xclip("cat '" + sandbox.File("text") + "' | xclip -selection clipboard");
    ASSERT_TRUE(xclip.Ready());

    wxString appname;
    wxString apptitle;
    GetAppInfo(xclip.Window(), appname, apptitle);
    EXPECT_EQ(appname, "clip-owner");
    EXPECT_EQ(apptitle, wxString::FromUTF8("Notes – Editor"));

    // Never our own program, when the active window is ours.
    struct FrameDeleter
    {
        void operator()(wxFrame* frame) const { frame->Destroy(); }
    };
    std::unique_ptr<wxFrame, FrameDeleter> frame(new wxFrame(nullptr, wxID_ANY, "Our own window"));
    frame->Show();
    ASSERT_TRUE(BecomesActive("Our own window", "^Our own window$"));
    GetAppInfo(xclip.Window(), appname, apptitle);
    EXPECT_EQ(appname, "");
    EXPECT_EQ(apptitle, "");
}

TEST_F(ClipboardTest, EachOwnerIsNamedByItsOwnProgramAskedAgainOrAfterAnother)
{
    // The owner's program is kept for its window; an owner asked about again
    // keeps its name, and the next owner, whose window may well get the id
    // of the one that went (the server hands the freed client's ids out
    // again), is named by its own program.
    testsupport::Sandbox sandbox;
    cliptest::WriteFile(sandbox.File("text"), "from xclip");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        unsigned long window = 0;
        {
            ClipOwner owner({"UTF8_STRING=owned by the fixture"});
            ASSERT_TRUE(owner.Ready());
            window = owner.Window();
            for (int ask = 0; ask < 2; ++ask) {
                wxString appname;
                wxString apptitle;
                GetAppInfo(owner.Window(), appname, apptitle);
                EXPECT_EQ(appname, "clip-owner");
            }
        }
        cliptest::ForkingOwner xclip("cat '" + sandbox.File("text") +
                                     "' | xclip -selection clipboard");
        ASSERT_TRUE(xclip.Ready());
        wxString appname;
        wxString apptitle;
        GetAppInfo(xclip.Window(), appname, apptitle);
        EXPECT_EQ(appname, "xclip") << std::hex << window << " then " << xclip.Window();
        // And a gone window is nobody's.
        if (window != xclip.Window()) {
            ASSERT_TRUE(testsupport::WaitFor([&] { return !platform::IsWindow(window); }));
            GetAppInfo(window, appname, apptitle);
            EXPECT_EQ(appname, "");
        }
    }
}

TEST_F(ClipboardTest, CapturesHtmlWithSourceAddressAndTheOwnersWindowTitle)
{
    testsupport::Sandbox sandbox;
    const std::string log = sandbox.File("requests");
    ClipOwner owner({"--title", "Browser – Page", "--log", log, "text/html=<b>Bold</b> text",
                     "chromium/x-source-url=https://example.org/article", "UTF8_STRING=Bold text"});
    ASSERT_TRUE(owner.Ready());
    // The titled window must be known to the window manager first (its list
    // may still name a window of an earlier test, which is going).
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return !platform::GetClientTopLevelWindows(owner.Window()).empty(); }));

    MyClipboardBase clipboard(nullptr, false, &userFilter);
    MCContentData clip(&clipboard);
    clipboard.Close();
    EXPECT_EQ(clip.appname, "clip-owner");
    EXPECT_EQ(clip.apptitle, wxString::FromUTF8("Browser – Page"));
    EXPECT_EQ(FormatNames(clip),
              (std::vector<wxString>{"HTML Format", "chromium/x-source-url", "CF_UNICODETEXT"}));
    EXPECT_EQ(clip.url, "https://example.org/article");
    EXPECT_EQ(Bytes(clip.GetFormat(GetFormatIdByName("HTML Format"))),
              platform::MakeCfHtml("<b>Bold</b> text", "https://example.org/article"));
    EXPECT_EQ(clip.type, CT_HTML);
    EXPECT_EQ(clip.description, "Bold text");

    // The filter's look at the text, the size limit and the read itself
    // cost one transfer of each target.
    const auto requests = Lines(log);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "UTF8_STRING"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "text/html"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "TARGETS"), 1);
}

TEST_F(ClipboardTest, AnOwnerThatChangesInTheMiddleOfTheReadGivesNoClip)
{
    // The program watches the clipboard, as the main window does.
    const auto watch = platform::ClipboardMonitor::AddListener([](const auto&) {});
    ASSERT_TRUE(watch.IsActive());
    // The text is read; when the HTML is asked for, another owner has taken
    // the clipboard. A clip of the text alone would store an HTML copy as
    // plain text.
    ClipOwner owner(
        {"--handover", "text/html", "text/html=<b>Bold</b> text", "UTF8_STRING=Bold text"});
    ASSERT_TRUE(owner.Ready());
    {
        MyClipboardBase clipboard(nullptr, false, &userFilter);
        MCContentData clip(&clipboard);
        EXPECT_EQ(FormatNames(clip), std::vector<wxString>{});
    }
    // The new owner's offer, whose change has a notice of its own, is read
    // whole.
    MyClipboardBase clipboard(nullptr, false, &userFilter);
    MCContentData clip(&clipboard);
    EXPECT_EQ(FormatNames(clip), (std::vector<wxString>{"HTML Format", "CF_UNICODETEXT"}));
    EXPECT_EQ(clip.type, CT_HTML);
}

TEST_F(ClipboardTest, PictureAndFileListClips)
{
    testsupport::Sandbox sandbox;
    wxImage image(12, 9);
    image.SetRGB(0, 0, 255, 0, 0);
    wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(sandbox.File("p.png"), wxBITMAP_TYPE_PNG));
    {
        ClipOwner owner({"image/png=@" + sandbox.File("p.png"), "image/jpeg=x", "text/html=<img>"});
        ASSERT_TRUE(owner.Ready());
        MyClipboardBase clipboard(nullptr, false, &userFilter);
        MCContentData clip(&clipboard);
        // One picture format, last (the one-picture rule holds it back until
        // the end); no picture encodings beside it.
        EXPECT_EQ(FormatNames(clip), (std::vector<wxString>{"HTML Format", "CF_DIB"}));
        EXPECT_EQ(clip.type, CT_BITMAP);
        EXPECT_EQ(clip.description, "Image 12x9, 24 Bit Depth copied from clip-owner");
    }
    const std::string file1 = sandbox.File("one.txt");
    const std::string file2 = sandbox.File("two ü.txt");
    ClipOwner owner(
        {"x-special/gnome-copied-files=copy\n" +
         platform::MakeUriList({wxString::FromUTF8(file1), wxString::FromUTF8(file2)})});
    ASSERT_TRUE(owner.Ready());
    MyClipboardBase clipboard(nullptr, false, &userFilter);
    MCContentData clip(&clipboard);
    EXPECT_EQ(FormatNames(clip), std::vector<wxString>{"CF_HDROP"});
    EXPECT_EQ(clip.type, CT_FILE);
    EXPECT_EQ(clip.description, "List of copied files:\n\n\n" + wxString::FromUTF8(file1) + "\n" +
                                    wxString::FromUTF8(file2));
}

TEST_F(ClipboardTest, PasswordManagersHintsAreTheViewerIgnoreMarkerBothWays)
{
    {
        ClipOwner owner({"UTF8_STRING=hunter2", "x-kde-passwordManagerHint=secret"});
        ASSERT_TRUE(owner.Ready());
        EXPECT_TRUE(IsClipboardFormatAvailable(GetFormatIdByName("Clipboard Viewer Ignore")));
        MyClipboardBase clipboard(nullptr, false, &userFilter);
        MCContentData clip(&clipboard);
        EXPECT_TRUE(clip.formats.empty());
    }
    // Our own write with the marker tells the programs that know the hint.
    {
        MyClipboardBase clipboard(nullptr, true);
        ASSERT_TRUE(MakeTextContent("copied by us")->PutToClipboard(&clipboard, true));
    }
    EXPECT_TRUE(IsClipboardFormatAvailable(GetFormatIdByName("Clipboard Viewer Ignore")));
    EXPECT_EQ(XclipRead("x-kde-passwordManagerHint"), "secret");
}
TEST_F(ClipboardTest, OwnersThatNeverAnswerOrDieCostAtMostASecond)
{
    testsupport::Sandbox sandbox;
    {
        const std::string log = sandbox.File("requests");
        ClipOwner owner({"--mode", "silent", "--log", log, "UTF8_STRING=never"});
        ASSERT_TRUE(owner.Ready());
        const auto start = Clock::now();
        MyClipboardBase clipboard(nullptr, false, &userFilter);
        MCContentData clip(&clipboard);
        EXPECT_TRUE(clip.formats.empty());
        EXPECT_EQ(clip.appname, "clip-owner");
        // One wait, of the idle timeout of about a second: the owner is
        // asked once, and the time stays far below the 5 s that a request
        // ended only by the session's limit would take under any load.
        EXPECT_LT(ElapsedMs(start), 3000);
        EXPECT_EQ(cliptest::LoggedRequests(log), std::vector<std::string>{"TARGETS"});
    }
    // The owner dies in the middle of sending the HTML, after the text came
    // whole. The read ends on its going away, and nothing of it is a clip;
    // had the read waited out its idle timeout instead, the owner would only
    // have stopped answering, and the text would be kept.
    ClipOwner owner({"--mode", "die-incr", "--chunk", "1000", "UTF8_STRING=all of the text",
                     "text/html=" + std::string(50000, 'x')});
    ASSERT_TRUE(owner.Ready());
    MyClipboardBase clipboard(nullptr, false, &userFilter);
    MCContentData clip(&clipboard);
    EXPECT_TRUE(clip.formats.empty());
    EXPECT_TRUE(testsupport::WaitFor([&] { return !owner.Process().Running(); }));
}

TEST_F(ClipboardTest, NoOwnerGivesEmptyNamesAndNothingToRead)
{
    {
        ClipOwner owner({"UTF8_STRING=gone soon"});
        ASSERT_TRUE(owner.Ready());
    }
    ASSERT_TRUE(testsupport::WaitFor([] { return !IsClipboardFormatAvailable(CF_UNICODETEXT); }));
    wxString name = "x";
    wxString title = "y";
    GetAppInfo(0, name, title);
    EXPECT_EQ(name, "");
    EXPECT_EQ(title, "");
    MyClipboardBase clipboard(nullptr);
    MCContentData clip(&clipboard);
    EXPECT_TRUE(clip.formats.empty());
    EXPECT_EQ(clip.appname, "");
}

TEST_F(ClipboardTest, ClipPutOnTheClipboardGoesOutByteForByte)
{
    testsupport::Sandbox sandbox;
    wxImage image(4, 3);
    image.SetRGB(3, 2, 1, 2, 3);
    const wxMemoryBuffer dib = platform::EncodeDib(image);
    const std::string path = sandbox.File("f.txt");
    const wxMemoryBuffer drop = platform::BuildDropFiles({wxString::FromUTF8(path)});
    const std::string cfHtml = platform::MakeCfHtml("<u>u</u>", "https://s.example/");

    MCContentDataBase original;
    auto add = [&original](const wxString& name, const void* bytes, size_t size) {
        auto format = std::make_shared<MCFormatData>();
        format->SetFormat(GetFormatIdByName(name));
        format->data.AppendData(bytes, size);
        original.AddFormat(format);
    };
    const std::string text = Utf16(wxString::FromUTF8("Grüße, ✓"));
    add("CF_UNICODETEXT", text.data(), text.size());
    add("HTML Format", cfHtml.data(), cfHtml.size());
    add("Rich Text Format", "{\\rtf1 x}", 9);
    add("CF_DIB", dib.GetData(), dib.GetDataLen());
    add("CF_HDROP", drop.GetData(), drop.GetDataLen());
    add("application/x-kestrilog", "\x01\x02", 2);
    {
        MyClipboardBase clipboard(nullptr, true);
        ASSERT_TRUE(clipboard.opened);
        ASSERT_TRUE(original.PutToClipboard(&clipboard, true));
    } // closing publishes

    // Read back (our own offer, from memory): the same formats, order and
    // bytes, the marker last and without data.
    EXPECT_TRUE(IsClipboardFormatAvailable(GetFormatIdByName("Clipboard Viewer Ignore")));
    MCContentDataBase copy;
    {
        MyClipboardBase clipboard(nullptr);
        ASSERT_TRUE(copy.ReadFromClipboard(&clipboard));
    }
    ASSERT_EQ(FormatNames(copy), FormatNames(original));
    for (size_t i = 0; i < original.formats.size(); ++i)
        EXPECT_EQ(Bytes(copy.formats[i]), Bytes(original.formats[i])) << i;

    // Out to another program.
    EXPECT_EQ(XclipRead("UTF8_STRING"), "Grüße, ✓");
    EXPECT_EQ(XclipRead("text/html"), "<u>u</u>");
    EXPECT_EQ(XclipRead("text/rtf"), "{\\rtf1 x}");
    EXPECT_EQ(XclipRead("application/x-kestrilog"), "\x01\x02");
    EXPECT_EQ(XclipRead("text/uri-list"), platform::MakeUriList({wxString::FromUTF8(path)}));
    const std::string png = XclipRead("image/png");
    wxMemoryInputStream stream(png.data(), png.size());
    wxImage fromPng(stream, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(fromPng.IsOk());
    EXPECT_EQ(fromPng.GetBlue(3, 2), 3);

    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    EXPECT_TRUE(owner->WaitForFetch(owner->LastPublishedSerial(), testsupport::defaultWait));
}

TEST_F(ClipboardTest, WritingReportsWhenTheClipDidNotReachTheClipboard)
{
    // A caller that is told the clip is on the clipboard pastes next: it must
    // never be told so when another program's contents are there instead.
    testsupport::Sandbox sandbox;
    const MCContentDataBasePtr clip = MakeTextContent(wxString::FromUTF8("mine ✓"));

    // Another program takes the clipboard before the write is complete.
    {
        MyClipboardBase clipboard(nullptr, true);
        ASSERT_TRUE(clip->PutToClipboard(&clipboard, false));
        ClipOwner other({"UTF8_STRING=theirs"});
        ASSERT_TRUE(other.Ready());
        EXPECT_FALSE(clipboard.Close());
        EXPECT_EQ(XclipRead("UTF8_STRING"), "theirs");
    }

    // The display stops answering (another client holds a server grab) while
    // the clipboard is taken: the write fails within the owner's bound, and
    // the clipboard is not taken late, once the display answers again.
    ClipOwner before({"UTF8_STRING=before"});
    ASSERT_TRUE(before.Ready());
    const std::string grabbed = sandbox.File("grabbed");
    cliptest::ChildProcess grabber({KEY_GRABBER_PATH, "server", grabbed, "6000"});
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return testsupport::ReadFile(grabbed) == "grabbed\n"; }));
    {
        MyClipboardBase clipboard(nullptr, true);
        EXPECT_FALSE(clip->PutToClipboard(&clipboard, true));
        EXPECT_TRUE(grabber.Running()) << "reported while the display still did not answer";
    }
    ASSERT_TRUE(testsupport::WaitFor([&] { return !grabber.Running(); }));
    EXPECT_EQ(XclipRead("UTF8_STRING"), "before");
    EXPECT_TRUE(before.Process().Running());
    EXPECT_EQ(platform::GetClipboardOwnerWindow(), before.Window());

    // Once the display answers, writing works again.
    {
        MyClipboardBase clipboard(nullptr, true);
        EXPECT_TRUE(clip->PutToClipboard(&clipboard, false));
    }
    EXPECT_EQ(XclipRead("UTF8_STRING"), "mine ✓");
}
