// Every clipboard change becomes a clip: the real program, started with a
// private HOME on a display with a window manager, while real X clients
// (xclip and the clip-owner fixture) set the clipboard. What it stored is read
// from its database file; what its history tree shows, from the file its test
// hook writes. A stored clip put back on the clipboard goes out to other
// programs byte for byte.
#include "Base/ClipboardFormats.h"
#include "Base/DropFiles.h"
#include "ClipboardTestHelpers.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlResultSet.h"
#include "Core/UnicodeFunctions.h"
#include "Platform/ClipboardOwner.h"
#include "ProgramProcess.h"
#include "StoredHistory.h"
#include "TestSupport.h"
#include "UpdateServer.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct StoredClip
{
    int id = 0;
    std::string title;
    int type = -1;
    std::string description;
    std::string appname;
    std::string url;
};

// The program as a user starts it: its own HOME, the test hook's file, its
// output in a log; killed by its process id when the test ends.
class Program
{
public:
    Program(const fs::path& exe, const fs::path& home, const fs::path& log)
        : exe(exe), home(home), log(log)
    {}
    ~Program() { Stop(); }

    fs::path DataDir() const { return home / ".local/share/Kestrilog"; }
    fs::path TreeFile() const { return home / "tree.txt"; }
    std::string Log() const { return testsupport::ReadFile(log); }

    void Start(const std::vector<std::string>& args = {}, const fs::path& workDir = {},
               std::vector<std::string> environment = {})
    {
        environment.push_back("KESTRILOG_TEST_TREE_FILE=" + TreeFile().string());
        pid = testsupport::SpawnProgram({exe, args, home, log, environment, workDir});
        ASSERT_GT(pid, 0);
    }

    // Sends the signal of the end of the session and waits until the
    // program has gone; false when it is still there after `deadline`.
    bool EndSession(std::chrono::milliseconds deadline)
    {
        if (pid <= 0 || kill(pid, SIGTERM) != 0 || !testsupport::WaitForExit(pid, deadline))
            return false;
        pid = -1;
        return true;
    }

    void Stop()
    {
        testsupport::KillAndReap(pid);
        pid = -1;
    }

    // The program has opened its history and filled its tree.
    bool WaitReady() const
    {
        return testsupport::WaitFor([this] { return fs::exists(TreeFile()); });
    }

    std::vector<std::string> TreeTitles() const
    {
        std::vector<std::string> titles;
        std::istringstream in(testsupport::ReadFile(TreeFile()));
        for (std::string line; std::getline(in, line);)
            titles.push_back(line);
        return titles;
    }

private:
    fs::path exe;
    fs::path home;
    fs::path log;
    pid_t pid = -1;
};

// The rows of the database file, read through our engine while the program
// runs; none while the file is busy or missing.
std::optional<std::vector<StoredClip>> ReadClips(const fs::path& file)
{
    std::vector<StoredClip> clips;
    if (!testsupport::ReadStoredRows(
            file, "SELECT id, title, type, description, appname, url FROM log ORDER BY id;",
            [&](SqlResultSet& rows) {
                clips.push_back({rows.GetInt(0), rows.GetAsString(1).utf8_string(), rows.GetInt(2),
                                 rows.GetAsString(3).utf8_string(),
                                 rows.GetAsString(4).utf8_string(),
                                 rows.GetAsString(5).utf8_string()});
            }))
        return std::nullopt;
    return clips;
}

class CaptureEndToEnd : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterUnicodeExtension(); }

    void SetUp() override
    {
        fs::create_directories(home / ".local/share/Kestrilog");
        program = std::make_unique<Program>(KESTRILOG_EXE, home, sandbox.Path() / "program.log");
    }

    void TearDown() override
    {
        program.reset();
        owner.reset();
        xclip.reset();
        if (HasFailure())
            std::cerr << "program output:\n"
                      << testsupport::ReadFile(sandbox.Path() / "program.log");
    }

    // "key=value" lines under [Options] and its subgroups, as the store keeps them.
    void WriteConfig(const std::string& options)
    {
        std::ofstream(home / ".local/share/Kestrilog/kestrilog.cfg") << "[Options]\nConfigOK=1\n"
                                                                     << options;
    }

    fs::path Database() const { return program->DataDir() / "kestri.db"; }

    std::vector<StoredClip> Clips()
    {
        return ReadClips(Database()).value_or(std::vector<StoredClip>{});
    }

    std::optional<StoredClip> Find(const std::string& title)
    {
        for (const StoredClip& clip : Clips())
            if (clip.title == title)
                return clip;
        return std::nullopt;
    }

    void SetText(const std::string& text)
    {
        const std::string file = sandbox.File("text-" + std::to_string(++files));
        cliptest::WriteFile(file, text);
        owner.reset();
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
    }

    void SetTargets(const std::vector<std::string>& targets)
    {
        xclip.reset();
        owner = std::make_unique<cliptest::ClipOwner>(targets);
        ASSERT_TRUE(owner->Ready());
    }

    // Offers the same contents again until `stored` holds (each offer a new
    // change). A change that comes while the program still handles the one
    // before is dropped, as the capture gate says; an offer repeated after
    // that is taken, and an equal one taken twice is refused as a duplicate.
    // Offers come `interval` apart, which must be longer than the quiet
    // window that follows each capture.
    bool OfferUntil(const std::function<void()>& offer, const std::function<bool()>& stored,
                    std::chrono::milliseconds interval = 1s)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::defaultWait;
        do {
            offer();
            if (testsupport::WaitFor(stored, interval))
                return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    bool Stored(const std::string& title)
    {
        for (const StoredClip& clip : Clips())
            if (clip.title == title)
                return true;
        return false;
    }

    bool OfferText(const std::string& text, std::chrono::milliseconds interval = 1s)
    {
        return OfferUntil([&] { SetText(text); }, [&] { return Stored(text); }, interval);
    }

    bool OfferTargets(const std::vector<std::string>& targets, size_t rows)
    {
        return OfferUntil([&] { SetTargets(targets); }, [&] { return Clips().size() == rows; });
    }

    // A change that must not be stored, then a text that must: once the text
    // is there, the change before it has been handled (changes are handled in
    // turn).
    bool Flush(const std::string& marker) { return OfferText(marker); }

    testsupport::Sandbox sandbox;
    fs::path home = sandbox.Path() / "home";
    std::unique_ptr<Program> program;
    std::unique_ptr<cliptest::XclipOwner> xclip;
    std::unique_ptr<cliptest::ClipOwner> owner;
    int files = 0;
};

// ASCII text in the clipboard's Unicode form: UTF-16LE ended by a NUL.
std::string Utf16(const std::string& text)
{
    std::string bytes;
    for (char c : text)
        bytes += std::string{c, '\0'};
    return bytes + std::string(2, '\0');
}

// A small picture (2x1 pixels) saved as PNG.
bool WritePng(const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(2, 1);
    image.SetRGB(0, 0, 200, 30, 30);
    image.SetRGB(1, 0, 30, 30, 200);
    return image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

TEST_F(CaptureEndToEnd, EveryKindOfChangeBecomesAClipOrIsRefusedForItsReason)
{
    // The program's own copy of a problem program's name; and the quiet
    // window after each capture shortened to nothing, so that every step's
    // change is taken however quickly the steps follow each other (the window
    // itself is the next test's subject).
    const fs::path problemOwner = sandbox.Path() / "problem-owner";
    fs::copy_file(CLIP_OWNER_PATH, problemOwner);
    WriteConfig("CatchBufferDelayCompensator=149\n[Options/Filters]\nProblemApps=/opt/x/"
                "problem-owner*\n");
    program->Start();
    ASSERT_TRUE(program->WaitReady()) << program->Log();
    EXPECT_TRUE(Clips().empty());

    // Plain text from xclip.
    ASSERT_TRUE(OfferText("Hello from the end-to-end test"));
    auto text = Find("Hello from the end-to-end test");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, 1);
    EXPECT_EQ(text->description, "Hello from the end-to-end test");
    EXPECT_EQ(text->appname, "xclip");
    EXPECT_EQ(text->url, "");
    // The tree shows it at its newest end (the bottom by default).
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const auto titles = program->TreeTitles();
        return !titles.empty() && titles.back() == "Hello from the end-to-end test";
    }));

    // HTML with its source address, as a browser offers it.
    ASSERT_TRUE(
        OfferTargets({"text/html=<p>Some <b>bold</b> words</p>", "UTF8_STRING=Some bold words",
                      "chromium/x-source-url=https://example.org/articles/7"},
                     2));
    auto html = Find("Some bold words");
    ASSERT_TRUE(html);
    EXPECT_EQ(html->type, 3);
    EXPECT_EQ(html->appname, "clip-owner");
    EXPECT_EQ(html->url, "https://example.org/articles/7");

    // A picture.
    const std::string png = sandbox.File("picture.png");
    ASSERT_TRUE(WritePng(png));
    ASSERT_TRUE(OfferTargets({"image/png=@" + png}, 3));
    const StoredClip picture = Clips().back();
    EXPECT_EQ(picture.type, 5);
    EXPECT_EQ(picture.description.rfind("Image 2x1, ", 0), 0u) << picture.description;
    EXPECT_EQ(picture.appname, "clip-owner");

    // A list of files.
    ASSERT_TRUE(
        OfferTargets({"text/uri-list=file:///tmp/report%20one.txt\r\nfile:///tmp/b.txt\r\n"}, 4));
    const StoredClip files = Clips().back();
    EXPECT_EQ(files.type, 4);
    EXPECT_NE(files.description.find("/tmp/report one.txt"), std::string::npos)
        << files.description;
    EXPECT_NE(files.description.find("/tmp/b.txt"), std::string::npos);

    // What a password manager marks is not stored.
    SetTargets({"UTF8_STRING=hunter2", "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(Flush("after the password"));

    // The same text again is refused as a duplicate.
    SetText("Hello from the end-to-end test");
    ASSERT_TRUE(Flush("after the duplicate"));

    // A text above the default limit of 300 KB is refused whole.
    SetText(std::string(400 * 1024, 'x'));
    ASSERT_TRUE(Flush("after the big text"));

    // A listed problem program's changes are not taken.
    {
        const std::string ready = sandbox.File("problem-ready");
        cliptest::ChildProcess problem(
            {problemOwner.string(), "--ready", ready, "UTF8_STRING=from a problem program"});
        ASSERT_TRUE(testsupport::WaitFor([&] { return fs::exists(ready); }));
        ASSERT_TRUE(Flush("after the problem program"));
    }

    std::vector<std::string> titles;
    for (const StoredClip& clip : Clips())
        titles.push_back(clip.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Hello from the end-to-end test", "Some bold words",
                                                picture.title, files.title, "after the password",
                                                "after the duplicate", "after the big text",
                                                "after the problem program"}));
    EXPECT_TRUE(testsupport::WaitFor([&] { return program->TreeTitles() == titles; }));
}

TEST_F(CaptureEndToEnd, TextFromAForkingXclipIsStoredWithItsProgramName)
{
    // Plain xclip, as users run it: the process that connected has ended by
    // the time the change is read; the child that serves names the program.
    WriteConfig("CatchBufferDelayCompensator=149\n");
    program->Start();
    ASSERT_TRUE(program->WaitReady()) << program->Log();
    const std::string file = sandbox.File("forked");
    cliptest::WriteFile(file, "Served by a child of xclip");
    std::unique_ptr<cliptest::ForkingOwner> forked;
    ASSERT_TRUE(OfferUntil(
        [&] {
            forked.reset();
            forked = std::make_unique<cliptest::ForkingOwner>("cat '" + file +
                                                              "' | xclip -selection clipboard");
        },
        [&] { return Stored("Served by a child of xclip"); }));
    const auto clip = Find("Served by a child of xclip");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->appname, "xclip");
    forked.reset();
}

TEST_F(CaptureEndToEnd, TheLastOfTwoQuickChangesIsStoredAfterTheFirst)
{
    // The window is measured when a notice is handled, not when the change
    // happened: on a loaded machine the program may handle the second notice
    // more than 149 ms after the first capture although the changes were
    // milliseconds apart. A negative compensator lengthens the window by its
    // value, so the outcome here does not hang on the machine's load.
    WriteConfig("CatchBufferDelayCompensator=-1000\n");
    program->Start();
    ASSERT_TRUE(program->WaitReady()) << program->Log();

    // Two offers of this test program one right after the other: the second
    // change comes while the first is captured or within the window after.
    // (A loaded machine may hold this test between the two for longer than
    // the window: both are then captured, in order, as the expectation
    // below allows.)
    platform::ClipboardOwner* ours = platform::ClipboardOwner::Get();
    ASSERT_TRUE(ours);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("first of two"), true}}), 0u);
    ASSERT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("second of two"), true}}), 0u);
    const long apart = cliptest::ElapsedMs(start);
    // The second is captured once the window after the first capture is over.
    ASSERT_TRUE(testsupport::WaitFor([&] { return Stored("second of two"); }));

    // The first capture read the first change, or already the second (it
    // waits "/Options/CatchSleep" before reading); then the capture at the
    // end of the window read the second, refused as a duplicate when it was
    // stored already. Never the other way round.
    std::vector<std::string> titles;
    for (const StoredClip& clip : Clips())
        titles.push_back(clip.title);
    EXPECT_TRUE(titles == (std::vector<std::string>{"first of two", "second of two"}) ||
                titles == std::vector<std::string>{"second of two"})
        << testing::PrintToString(titles) << " " << apart << " ms apart";

    // Later changes are taken again.
    ASSERT_TRUE(OfferText("later", 2s));
    EXPECT_EQ(Clips().back().title, "later");
}

TEST_F(CaptureEndToEnd, AChangeMadeWhileTheProgramWaitsForAnOwnerThatDoesNotAnswerIsStored)
{
    WriteConfig("");
    program->Start();
    ASSERT_TRUE(program->WaitReady()) << program->Log();
    // Once this is stored, the program captures what comes next.
    ASSERT_TRUE(OfferText("captures run"));
    const struct
    {
        const char* mode;
        size_t requests; // asked of it once the program waits for the last
    } owners[] = {{"silent", 1}, {"silent-data", 2}};
    for (const auto& hung : owners) {
        SCOPED_TRACE(hung.mode);
        const std::string log = sandbox.File(std::string("requests-") + hung.mode);
        SetTargets({"--mode", hung.mode, "--log", log, "UTF8_STRING=never answered"});
        ASSERT_TRUE(testsupport::WaitFor([&] {
            return testsupport::NonEmptyLines(testsupport::ReadFile(log)).size() >= hung.requests;
        }));
        // One change, not repeated: the wait on the old owner ends with it,
        // and it is stored on its own notice.
        const std::string text = std::string("copied after the owner that is ") + hung.mode;
        const std::string file = sandbox.File(std::string("after-") + hung.mode);
        cliptest::WriteFile(file, text);
        xclip = std::make_unique<cliptest::XclipOwner>(file);
        ASSERT_TRUE(xclip->Ready());
        EXPECT_TRUE(testsupport::WaitFor([&] { return Stored(text); }));
        EXPECT_FALSE(Stored("never answered"));
    }
}

TEST_F(CaptureEndToEnd, APortableHistoryStaysInTheProgramFolderWhereverItIsStarted)
{
    // The program copied into a folder of its own, started in portable mode
    // from another working folder, with a relative database path.
    const fs::path folder = sandbox.Path() / "Kestrilog Portable";
    const fs::path elsewhere = sandbox.Path() / "elsewhere";
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    const fs::path exe = folder / "kestrilog";
    fs::copy_file(KESTRILOG_EXE, exe);
    std::ofstream(folder / "kestrilog.cfg")
        << "[Options]\nConfigOK=1\nPortableDBPath=data/kestri.db\n"
        << "PortableSnippetsPath=notes/snippets.sdb\n";
    program = std::make_unique<Program>(exe, home, sandbox.Path() / "program.log");
    program->Start({"--portable"}, elsewhere);
    ASSERT_TRUE(program->WaitReady()) << program->Log();

    EXPECT_TRUE(OfferUntil([&] { SetText("kept beside the program"); },
                           [&] {
                               const auto clips = ReadClips(folder / "data" / "kestri.db");
                               return clips && !clips->empty() &&
                                      clips->back().title == "kept beside the program";
                           }));
    EXPECT_FALSE(fs::exists(elsewhere / "data"));
    // The snippets database follows the same rule. Its tab starts after the
    // history's, whose capture at opening may already have stored the text.
    EXPECT_TRUE(testsupport::WaitFor([&] { return fs::is_directory(folder / "notes"); }));
    EXPECT_FALSE(fs::exists(elsewhere / "notes"));
}

} // namespace

TEST_F(CaptureEndToEnd, ClipsAreStoredWhileTheUpdateServerNeverAnswers)
{
    // The update check is due (the last one was in 1970), and its server
    // takes the connection and never answers.
    UpdateServer server(sandbox.Path());
    ASSERT_TRUE(server.Ready());
    WriteConfig("CatchBufferDelayCompensator=149\n[updates]\nLastUpdate=86400\n");
    program->Start({}, {}, {"KESTRILOG_TEST_UPDATE_SITE=" + server.Site("hang")});
    ASSERT_TRUE(program->WaitReady()) << program->Log();
    // The check starts five seconds after the start.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return server.Logged("/hang/download/updates.php?utm_nooverride=1&ver=5.1"); }, 30s));
    EXPECT_TRUE(server.Logged("&s=qkau"));

    // The user interface goes on meanwhile: a change is captured and shown.
    ASSERT_TRUE(OfferText("copied while the server is silent"));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const auto titles = program->TreeTitles();
        return !titles.empty() && titles.front() == "copied while the server is silent";
    }));

    // The program ends without waiting for the request.
    EXPECT_TRUE(program->EndSession(testsupport::defaultWait)) << program->Log();
}

// The pixels of a picture in PNG or BMP bytes; empty when they do not decode.
std::vector<unsigned char> Pixels(const std::string& bytes, wxBitmapType type)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image(stream, type);
    if (!image.IsOk())
        return {};
    const unsigned char* data = image.GetData();
    return std::vector<unsigned char>(data, data + image.GetWidth() * image.GetHeight() * 3);
}

TEST_F(CaptureEndToEnd, EveryStoredKindGoesBackOutByteForByte)
{
    // The program stores five kinds of clip that other programs offered;
    // each is put back on the clipboard as the program puts a clip for a
    // paste, and every target reads as what was offered.
    WriteConfig("CatchBufferDelayCompensator=149\n");
    program->Start();
    ASSERT_TRUE(program->WaitReady()) << program->Log();
    const std::string png = sandbox.File("picture.png");
    ASSERT_TRUE(WritePng(png));
    const std::string uriList = platform::MakeUriList(
        {wxString::FromUTF8("/tmp/report one.txt"), wxString::FromUTF8("/tmp/b ü.txt")});
    ASSERT_EQ(uriList, "file:///tmp/report%20one.txt\r\nfile:///tmp/b%20%C3%BC.txt\r\n");
    const std::string binary("\x00\x01\xFEraw\x00bytes\xFF", 13);
    cliptest::WriteFile(sandbox.File("uri-list"), uriList);
    cliptest::WriteFile(sandbox.File("binary"), binary);
    const std::string text = "Grüße aus 日本 ✓";
    const std::string html = "<p>Some <b>bold</b> wörds</p>";
    const std::vector<std::vector<std::string>> offers = {
        {"UTF8_STRING=" + text},
        {"text/html=" + html, "UTF8_STRING=Some bold wörds",
         "chromium/x-source-url=https://example.org/articles/7"},
        {"image/png=@" + png},
        {"text/uri-list=@" + sandbox.File("uri-list")},
        {"application/x-kestrilog-binary=@" + sandbox.File("binary")},
    };
    for (size_t i = 0; i < offers.size(); ++i)
        ASSERT_TRUE(OfferTargets(offers[i], i + 1)) << i << program->Log();
    const std::vector<StoredClip> stored = Clips();
    program->Stop();
    owner.reset();

    MyDataProvider history;
    ASSERT_TRUE(history.Open(wxString::FromUTF8(Database().string()), ""));
    auto putBack = [&](size_t index, bool marker) {
        const MCContentDataBasePtr clip = history.GetClipboardContentDataBase(stored[index].id);
        ASSERT_TRUE(clip);
        MyClipboardBase clipboard(nullptr, true);
        ASSERT_TRUE(clip->PutToClipboard(&clipboard, marker));
    };
    auto read = [](const std::string& target) {
        return testsupport::CommandOutput("xclip -selection clipboard -o -t '" + target +
                                          "' 2>/dev/null");
    };

    putBack(0, false);
    EXPECT_EQ(read("UTF8_STRING"), text);
    EXPECT_EQ(read("text/plain;charset=utf-8"), text);
    EXPECT_EQ(read("TEXT"), text);
    EXPECT_EQ(read("STRING"), "Gr\xFC\xDF"
                              "e aus ?? ?"); // Latin-1, the rest unknown

    putBack(1, false);
    EXPECT_EQ(read("text/html"), html);
    EXPECT_EQ(read("chromium/x-source-url"), "https://example.org/articles/7");
    EXPECT_EQ(read("UTF8_STRING"), "Some bold wörds");

    putBack(2, false);
    const std::vector<unsigned char> offered =
        Pixels(testsupport::ReadFile(png), wxBITMAP_TYPE_PNG);
    ASSERT_EQ(offered.size(), 6u);
    EXPECT_EQ(Pixels(read("image/png"), wxBITMAP_TYPE_PNG), offered);
    EXPECT_EQ(Pixels(read("image/bmp"), wxBITMAP_TYPE_BMP), offered);

    putBack(3, false);
    EXPECT_EQ(read("text/uri-list"), uriList);
    EXPECT_EQ(read("x-special/gnome-copied-files"),
              "copy\nfile:///tmp/report%20one.txt\nfile:///tmp/b%20%C3%BC.txt");

    putBack(4, false);
    EXPECT_TRUE(read("application/x-kestrilog-binary") == binary);

    // With the marker it comes last, and tells password-aware tools too.
    putBack(0, true);
    std::vector<std::string> targets;
    std::istringstream lines(read("TARGETS"));
    for (std::string line; std::getline(lines, line);)
        targets.push_back(line);
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets[targets.size() - 2], "Clipboard Viewer Ignore");
    EXPECT_EQ(targets.back(), "x-kde-passwordManagerHint");
    EXPECT_EQ(read("x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(read("UTF8_STRING"), text);
}
