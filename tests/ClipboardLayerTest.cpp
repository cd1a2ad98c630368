// The X11 clipboard layer against real X clients on a private display: the
// reader (formats in the owner's order, INCR, owners that stall, die or answer
// with the wrong type), our own offer (served to xclip from the owner thread,
// read back byte for byte, taken over only from our own offer, a request
// that lands in Xlib's queue while late ones are refused), change notices,
// and window queries.
#include "Base/CfHtml.h"
#include "Base/ClipboardFormats.h"
#include "Base/ClipboardMapping.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "ClipboardTestHelpers.h"
#include "Platform/ClipboardMonitor.h"
#include "Platform/ClipboardOwner.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Windows.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <X11/Xlib.h>

#include <memory>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using cliptest::ClipOwner;
using cliptest::CommandOutput;
using cliptest::ElapsedMs;
using Clock = std::chrono::steady_clock;

namespace {

int Registered(const char* name)
{
    return platform::RegisterClipboardFormat(name);
}

std::string Utf16(const std::string& utf8)
{
    return platform::Utf8ToUnicodeText(utf8);
}

wxImage TestPicture()
{
    wxImage image(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 30),
                         static_cast<unsigned char>(y * 50), 200);
    }
    return image;
}

std::string PngBytes(const wxImage& image)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream stream;
    image.SaveFile(stream, wxBITMAP_TYPE_PNG);
    std::string bytes(stream.GetLength(), '\0');
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string AsString(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

// Reads `target` of the clipboard with xclip, as another program would.
std::string XclipRead(const std::string& target, int* status = nullptr)
{
    return CommandOutput("xclip -selection clipboard -o -t '" + target + "' 2>/dev/null", status);
}

} // namespace

TEST(ClipboardReader, ReadsEveryMappedTargetInTheOwnersOrder)
{
    testsupport::Sandbox sandbox;
    const std::string png = PngBytes(TestPicture());
    cliptest::WriteFile(sandbox.File("picture.png"), png);
    const std::string filePath = sandbox.File("a file ü.txt");
    cliptest::WriteFile(filePath, "x");
    const std::string uri = platform::MakeUriList({wxString::FromUTF8(filePath)});
    ClipOwner owner({"text/html=<b>bold</b>", "chromium/x-source-url=https://example.org/page",
                     "UTF8_STRING=Grüße 𝄞", "STRING=ignored",
                     "image/png=@" + sandbox.File("picture.png"), "image/jpeg=not read",
                     "text/uri-list=" + uri, "application/x-custom=custom bytes",
                     "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(owner.Ready());

    platform::ClipboardSession session;
    EXPECT_FALSE(session.IsOwnOffer());
    EXPECT_EQ(session.Owner(), owner.Window());
    const std::vector<int> expected = {Registered("HTML Format"),
                                       Registered("chromium/x-source-url"),
                                       CF_UNICODETEXT,
                                       CF_DIB,
                                       CF_HDROP,
                                       Registered("application/x-custom"),
                                       Registered("Clipboard Viewer Ignore")};
    EXPECT_EQ(session.Formats(), expected);

    const std::string* text = session.Data(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, Utf16("Grüße 𝄞")); // UTF8_STRING wins over STRING

    const std::string* html = session.Data(Registered("HTML Format"));
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(*html, platform::MakeCfHtml("<b>bold</b>", "https://example.org/page"));

    const std::string* dib = session.Data(CF_DIB);
    ASSERT_NE(dib, nullptr);
    wxImage decoded;
    ASSERT_TRUE(platform::DecodeDib(dib->data(), dib->size(), decoded));
    EXPECT_EQ(decoded.GetWidth(), 7);
    EXPECT_EQ(decoded.GetHeight(), 5);
    EXPECT_EQ(decoded.GetRed(6, 4), 180);
    EXPECT_EQ(decoded.GetGreen(6, 4), 200);

    const std::string* files = session.Data(CF_HDROP);
    ASSERT_NE(files, nullptr);
    const auto paths = platform::ParseDropFiles(files->data(), files->size());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].utf8_string(), filePath);

    const std::string* custom = session.Data(Registered("application/x-custom"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(*custom, "custom bytes");
    // The marker has no data, only its presence.
    EXPECT_EQ(session.Data(Registered("Clipboard Viewer Ignore")), nullptr);
    EXPECT_TRUE(platform::IsClipboardFormatAvailable(Registered("Clipboard Viewer Ignore")));
    EXPECT_FALSE(platform::IsClipboardFormatAvailable(CF_DIBV5));

    // Taken straight into a buffer, every format has the same bytes; the
    // session keeps no copy then, and asks the owner again when asked again.
    platform::ClipboardSession taking;
    for (const int format : expected) {
        wxMemoryBuffer taken;
        const bool has = taking.TakeData(format, taken);
        const std::string* bytes = session.Data(format);
        ASSERT_EQ(has, bytes != nullptr) << format;
        if (bytes) {
            EXPECT_EQ(std::string(static_cast<const char*>(taken.GetData()), taken.GetDataLen()),
                      *bytes)
                << format;
        }
    }
    const std::string* again = taking.Data(CF_UNICODETEXT);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*again, Utf16("Grüße 𝄞"));
}

TEST(ClipboardReader, FallsBackToLatin1StringAndTakesUtf16Html)
{
    // Latin-1 "Grüße" as STRING; HTML as UTF-16 with a byte order mark.
    std::string html16 = "\xFF\xFE";
    for (char c : std::string("<i>x</i>")) {
        html16 += c;
        html16 += '\0';
    }
    testsupport::Sandbox sandbox;
    cliptest::WriteFile(sandbox.File("html16"), html16);
    ClipOwner owner({"STRING=Gr\xFC\xDF"
                     "e",
                     "text/html=@" + sandbox.File("html16")});
    ASSERT_TRUE(owner.Ready());
    platform::ClipboardSession session;
    const std::string* text = session.Data(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, Utf16("Grüße"));
    const std::string* html = session.Data(Registered("HTML Format"));
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(*html, platform::MakeCfHtml("<i>x</i>", ""));
}

TEST(ClipboardReader, ReadsLargeValuesInChunksAndFromXclip)
{
    testsupport::Sandbox sandbox;
    std::string big;
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += "line " + std::to_string(i) + " ä\n";
    cliptest::WriteFile(sandbox.File("big.txt"), big);
    {
        ClipOwner owner({"--chunk", "65536", "UTF8_STRING=@" + sandbox.File("big.txt")});
        ASSERT_TRUE(owner.Ready());
        platform::ClipboardSession session;
        const std::string* text = session.Data(CF_UNICODETEXT);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(*text == Utf16(big));
    }
    cliptest::XclipOwner xclip(sandbox.File("big.txt"));
    ASSERT_TRUE(xclip.Ready());
    platform::ClipboardSession session;
    const std::string* text = session.Data(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(*text == Utf16(big));
}

TEST(ClipboardReader, SlowOwnerIsReadWhileItKeepsSending)
{
    // Four chunks 300 ms apart: longer than the idle timeout in all, but
    // never idle that long.
    std::string text(4 * 1000, 'z');
    ClipOwner owner(
        {"--mode", "slow", "--delay-ms", "300", "--chunk", "1000", "UTF8_STRING=" + text});
    ASSERT_TRUE(owner.Ready());
    platform::ClipboardSession session;
    const std::string* data = session.Data(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*data, Utf16(text));
}

// Each wait on a silent owner is the idle timeout of one request, and every
// request is in the owner's log: one request asked is one wait. The upper
// bound of the time is for the timeout itself: a request that only the
// session's 5 s limit ended would take at least that long under any load,
// while the one-second timeout stays below it however long a loaded machine
// holds the test (no bound short of the limit tells the two apart better).
constexpr long idleTimeoutAtMostMs = 5000;

TEST(ClipboardReader, OwnerThatNeverAnswersCostsAboutASecondOnce)
{
    testsupport::Sandbox sandbox;
    const std::string log = sandbox.File("requests");
    ClipOwner owner({"--mode", "silent", "--log", log, "UTF8_STRING=never"});
    ASSERT_TRUE(owner.Ready());
    const auto start = Clock::now();
    EXPECT_FALSE(platform::IsClipboardFormatAvailable(CF_UNICODETEXT));
    platform::ClipboardSession session;
    EXPECT_TRUE(session.Formats().empty());
    EXPECT_EQ(session.Data(CF_UNICODETEXT), nullptr);
    const long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, idleTimeoutAtMostMs);
    // Asked once: the second look and the data do not wait again.
    EXPECT_EQ(cliptest::LoggedRequests(log), std::vector<std::string>{"TARGETS"});
}

TEST(ClipboardReader, OwnerThatListsButNeverSendsCostsAboutASecondOnce)
{
    testsupport::Sandbox sandbox;
    const std::string log = sandbox.File("requests");
    ClipOwner owner(
        {"--mode", "silent-data", "--log", log, "UTF8_STRING=never", "text/html=never"});
    ASSERT_TRUE(owner.Ready());
    platform::ClipboardSession session;
    EXPECT_EQ(session.Formats().size(), 2u);
    const auto start = Clock::now();
    EXPECT_EQ(session.Data(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(session.Data(Registered("HTML Format")), nullptr);
    EXPECT_EQ(session.Data(CF_UNICODETEXT), nullptr);
    const long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, idleTimeoutAtMostMs);
    // A later session of the same owner does not ask (and wait) again.
    platform::ClipboardSession next;
    EXPECT_EQ(next.Data(Registered("HTML Format")), nullptr);
    // One wait in all: neither the other format nor the later session asked.
    EXPECT_EQ(cliptest::LoggedRequests(log), (std::vector<std::string>{"TARGETS", "UTF8_STRING"}));
}

TEST(ClipboardReader, OwnerDyingInTheMiddleOfATransferEndsTheReadAtOnce)
{
    ClipOwner owner(
        {"--mode", "die-incr", "--chunk", "4096", "UTF8_STRING=" + std::string(100000, 'd')});
    ASSERT_TRUE(owner.Ready());
    platform::ClipboardSession session;
    ASSERT_EQ(session.Formats().size(), 1u);
    EXPECT_EQ(session.Data(CF_UNICODETEXT), nullptr);
    // The read ended on the owner's going away, not by waiting out its idle
    // timeout: that would end it as an owner that stopped answering.
    EXPECT_TRUE(session.OwnerLost());
    EXPECT_TRUE(testsupport::WaitFor([&] { return !owner.Process().Running(); }));
}

// What an endless transfer's owner reports about it: the bytes sent so far,
// and whether the reader stopped asking for more.
struct SentReport
{
    size_t bytes = 0;
    bool givenUp = false;
};

SentReport ReadSent(const std::string& path)
{
    SentReport report;
    std::istringstream in(testsupport::ReadFile(path));
    std::string word;
    in >> report.bytes >> word;
    report.givenUp = word == "given-up";
    return report;
}

TEST(ClipboardReader, TransferThatNeverEndsStopsAtTheTextLimit)
{
    testsupport::Sandbox sandbox;
    const std::string sent = sandbox.File("sent");
    constexpr size_t chunk = 64 * 1024;
    constexpr size_t limit = 300 * 1024;
    {
        // Ends after 20 s after all: a reader without limits gets it whole.
        ClipOwner owner({"--mode", "endless-incr", "--chunk", std::to_string(chunk), "--delay-ms",
                         "10", "--endless-ms", "20000", "--sent", sent, "UTF8_STRING=t"});
        ASSERT_TRUE(owner.Ready());
        platform::ClipboardSession session;
        session.LimitText(limit);
        const auto start = Clock::now();
        EXPECT_EQ(session.Data(CF_UNICODETEXT), nullptr);
        // Stopped by the limit, not by the session's deadline: a read cut
        // there takes its 5 s (the list of targets, asked for here too,
        // included) under any load. The few chunks up to the limit come
        // 10 ms apart.
        EXPECT_LT(ElapsedMs(start), 2500);
        EXPECT_TRUE(session.TextTooLarge());
        // Three bytes of UTF-8 make at least two of text: no more than half
        // as much again as the limit was read.
        ASSERT_TRUE(testsupport::WaitFor([&] { return ReadSent(sent).givenUp; }));
        EXPECT_LE(ReadSent(sent).bytes, limit * 3 / 2 + 2 * chunk);
    }
    // Text under the limit is read as ever, the next change's too.
    ClipOwner next({"UTF8_STRING=next"});
    ASSERT_TRUE(next.Ready());
    platform::ClipboardSession session;
    session.LimitText(limit);
    const std::string* text = session.Data(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, Utf16("next"));
    EXPECT_FALSE(session.TextTooLarge());
}

TEST(ClipboardReader, TransferThatNeverEndsIsCutAtTheDeadline)
{
    // Never idle for long, never large: only time ends it. An owner that a
    // loaded machine does not run for a second goes idle instead, which
    // another test covers: that try does not count, and a new owner starts.
    for (int attempt = 1;; ++attempt) {
        testsupport::Sandbox sandbox;
        const std::string sent = sandbox.File("sent");
        const std::string log = sandbox.File("requests");
        ClipOwner owner({"--mode", "endless-incr", "--chunk", "1000", "--delay-ms", "50",
                         "--endless-ms", "30000", "--sent", sent, "--log", log,
                         "application/x-stream=s", "UTF8_STRING=never asked"});
        ASSERT_TRUE(owner.Ready());
        // The deadline is the whole session's: the time the owner took to
        // list its targets counts too (long on a busy machine).
        const auto start = Clock::now();
        platform::ClipboardSession session;
        const int stream = Registered("application/x-stream");
        ASSERT_EQ(session.Formats(), (std::vector<int>{stream, CF_UNICODETEXT}));
        EXPECT_EQ(session.Data(stream), nullptr);
        const long elapsed = ElapsedMs(start);
        if (session.GaveUp().limit != platform::ClipboardContents::GivenUp::Limit::Time &&
            attempt < 5)
            continue;
        EXPECT_EQ(session.GaveUp().limit, platform::ClipboardContents::GivenUp::Limit::Time);
        EXPECT_EQ(session.GaveUp().format, stream);
        EXPECT_GE(elapsed, 4500);
        EXPECT_LT(elapsed, 15000);
        EXPECT_TRUE(testsupport::WaitFor([&] { return ReadSent(sent).givenUp; }));
        // The owner is asked nothing more, in this session or the next.
        EXPECT_EQ(session.Data(CF_UNICODETEXT), nullptr);
        platform::ClipboardSession next;
        EXPECT_EQ(next.Data(CF_UNICODETEXT), nullptr);
        EXPECT_EQ(cliptest::LoggedRequests(log),
                  (std::vector<std::string>{"TARGETS", "application/x-stream"}));
        return;
    }
}

TEST(ClipboardReader, OwnerOfThousandsOfTargetsIsReadUpToItsFirstFew)
{
    ClipOwner owner({"--flood", "10000", "UTF8_STRING=first"});
    ASSERT_TRUE(owner.Ready());
    // Ids registered meanwhile: the formats looked at, not all of them.
    const int before = Registered("probe before the flood");
    platform::ClipboardSession session;
    const std::vector<int> formats = session.Formats();
    const int after = Registered("probe after the flood");
    EXPECT_LE(formats.size(), 256u);
    EXPECT_LE(after - before - 1, 256);
    ASSERT_FALSE(formats.empty());
    EXPECT_EQ(formats[0], CF_UNICODETEXT);
    const std::string* text = session.Data(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, Utf16("first"));
}

TEST(ClipboardReader, AnswerOfAnotherTypeIsRefused)
{
    ClipOwner owner({"--mode", "wrong-type", "UTF8_STRING=text", "image/png=not a picture",
                     "application/x-custom=bytes"});
    ASSERT_TRUE(owner.Ready());
    platform::ClipboardSession session;
    EXPECT_EQ(session.Formats().size(), 3u);
    for (int format : session.Formats())
        EXPECT_EQ(session.Data(format), nullptr) << format;
}

TEST(ClipboardReader, EmptyClipboardHasNoFormats)
{
    {
        ClipOwner owner({"UTF8_STRING=short-lived"});
        ASSERT_TRUE(owner.Ready());
    } // ended: its window, and the ownership, are gone
    ASSERT_TRUE(testsupport::WaitFor([] { return platform::GetClipboardOwnerWindow() == 0; }));
    platform::ClipboardSession session;
    EXPECT_TRUE(session.Formats().empty());
    EXPECT_EQ(session.Owner(), 0u);
}

namespace {

std::vector<platform::ClipboardFormatBytes> SampleClip(const std::string& filePath)
{
    const wxMemoryBuffer dib = platform::EncodeDib(TestPicture());
    const wxMemoryBuffer drop = platform::BuildDropFiles({wxString::FromUTF8(filePath)});
    return {
        {CF_UNICODETEXT, Utf16("Hello, wörld ✓"), true},
        {Registered("HTML Format"), platform::MakeCfHtml("<p>Hi</p>", "https://example.com/x"),
         true},
        {Registered("Rich Text Format"), "{\\rtf1 Hi}", true},
        {CF_DIB, AsString(dib), true},
        {CF_HDROP, AsString(drop), true},
        {Registered("application/x-kestrilog-test"), std::string("\0\1\2 raw", 7), true},
        {CF_LOCALE, std::string("\x09\x04\0\0", 4), true}, // no counterpart on X
        {Registered("Clipboard Viewer Ignore"), std::string(), false},
    };
}

} // namespace

TEST(ClipboardOwner, OfferRoundTripsThroughXclipAndOurReader)
{
    testsupport::Sandbox sandbox;
    const std::string filePath = sandbox.File("file.txt");
    cliptest::WriteFile(filePath, "x");
    const auto clip = SampleClip(filePath);
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const uint64_t serial = cliptest::OfferOwn(clip);
    ASSERT_NE(serial, 0u);
    EXPECT_EQ(platform::GetClipboardOwnerWindow(), owner->OwnerWindow());

    // Other programs, through X, while this (UI) thread is blocked.
    const std::string targets = XclipRead("TARGETS");
    for (const char* target : {"UTF8_STRING", "text/html", "text/rtf", "image/png", "text/uri-list",
                               "application/x-kestrilog-test", "Clipboard Viewer Ignore",
                               "x-kde-passwordManagerHint", "MULTIPLE"})
        EXPECT_NE(targets.find(target), std::string::npos) << target;
    EXPECT_EQ(XclipRead("UTF8_STRING"), "Hello, wörld ✓");
    EXPECT_EQ(XclipRead("STRING"), "Hello, w\xF6rld ?");
    EXPECT_EQ(XclipRead("text/html"), "<p>Hi</p>");
    EXPECT_EQ(XclipRead("chromium/x-source-url"), "https://example.com/x");
    EXPECT_EQ(XclipRead("text/rtf"), "{\\rtf1 Hi}");
    EXPECT_EQ(XclipRead("text/uri-list"), platform::MakeUriList({wxString::FromUTF8(filePath)}));
    EXPECT_EQ(XclipRead("application/x-kestrilog-test"), std::string("\0\1\2 raw", 7));
    EXPECT_EQ(XclipRead("x-kde-passwordManagerHint"), "secret");
    int status = 0;
    EXPECT_EQ(XclipRead("Clipboard Viewer Ignore", &status), "");
    EXPECT_EQ(status, 0);
    const std::string png = XclipRead("image/png");
    wxMemoryInputStream pngStream(png.data(), png.size());
    wxImage fromPng(pngStream, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(fromPng.IsOk());
    EXPECT_EQ(fromPng.GetWidth(), 7);
    EXPECT_EQ(fromPng.GetRed(6, 4), 180);
    EXPECT_GE(owner->FetchCount(serial), 9u);

    // Our own reader through X gives every mapped format back byte for byte.
    platform::ClipboardSession throughX(true);
    EXPECT_FALSE(throughX.IsOwnOffer());
    for (const auto& item : clip) {
        if (!item.hasData || item.format == CF_LOCALE)
            continue;
        const std::string* bytes = throughX.Data(item.format);
        ASSERT_NE(bytes, nullptr) << item.format;
        EXPECT_TRUE(*bytes == item.bytes) << item.format;
    }
    EXPECT_TRUE(throughX.HasFormat(Registered("Clipboard Viewer Ignore")));

    // And from memory: the very formats, in their order, with no X traffic.
    platform::ClipboardSession own;
    EXPECT_TRUE(own.IsOwnOffer());
    std::vector<int> formats;
    for (const auto& item : clip)
        formats.push_back(item.format);
    EXPECT_EQ(own.Formats(), formats);
    for (const auto& item : clip) {
        const std::string* bytes = own.Data(item.format);
        if (item.hasData) {
            ASSERT_NE(bytes, nullptr);
            EXPECT_TRUE(*bytes == item.bytes);
        } else {
            EXPECT_EQ(bytes, nullptr);
        }
    }
}

TEST(ClipboardOwner, LargeOfferGoesInChunksAndFetchIsReported)
{
    std::string big;
    for (int i = 0; big.size() < 6 * 1024 * 1024; ++i)
        big += std::to_string(i) + " ✓\n";
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const uint64_t serial = cliptest::OfferOwn({{CF_UNICODETEXT, Utf16(big), true}});
    ASSERT_NE(serial, 0u);
    EXPECT_FALSE(owner->WaitForFetch(serial, 50ms)); // nobody asked yet
    EXPECT_TRUE(XclipRead("UTF8_STRING") == big);
    EXPECT_TRUE(owner->WaitForFetch(serial, testsupport::defaultWait));
    EXPECT_EQ(owner->FetchCount(serial), 1u);

    platform::ClipboardSession throughX(true);
    const std::string* bytes = throughX.Data(CF_UNICODETEXT);
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(*bytes == Utf16(big));

    // A requestor that vanishes in the middle of a transfer costs nothing:
    // the transfer is not counted, and the next one is served.
    const uint64_t before = owner->FetchCount(serial);
    EXPECT_EQ(CommandOutput(std::string(CLIP_REQUEST_PATH) + " --abandon UTF8_STRING"),
              "abandoned\n");
    EXPECT_TRUE(XclipRead("UTF8_STRING") == big);
    EXPECT_EQ(owner->FetchCount(serial), before + 1);
}

TEST(ClipboardOwner, AnswersSeveralTargetsInOneMultipleRequest)
{
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const uint64_t serial = cliptest::OfferOwn(
        {{CF_UNICODETEXT, Utf16("multi"), true},
         {Registered("application/x-big"), std::string(3 * 1024 * 1024, 'b'), true}});
    ASSERT_NE(serial, 0u);
    const std::string output =
        CommandOutput(std::string(CLIP_REQUEST_PATH) + " UTF8_STRING image/png TIMESTAMP");
    EXPECT_EQ(output.substr(0, output.find("TIMESTAMP")),
              "UTF8_STRING 5 multi\nimage/png refused\n");
    EXPECT_NE(output.find("TIMESTAMP 1 "), std::string::npos);
    EXPECT_EQ(owner->FetchCount(serial), 1u); // the text; the time stamp is no data

    // A list longer than any real requestor asks for is refused unread.
    std::string many = std::string(CLIP_REQUEST_PATH);
    for (int i = 0; i < 1025; ++i)
        many += " TIMESTAMP";
    const std::string answer = CommandOutput(many);
    EXPECT_TRUE(answer == "MULTIPLE refused\n") << answer.substr(0, 60);
}

TEST(ClipboardOwner, GivesUpWhenAnotherProgramTakesTheClipboard)
{
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const uint64_t serial = cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("mine"), true}});
    ASSERT_NE(serial, 0u);
    ASSERT_NE(owner->CurrentOffer(), nullptr);
    ClipOwner other({"UTF8_STRING=theirs"});
    ASSERT_TRUE(other.Ready());
    EXPECT_TRUE(testsupport::WaitFor([owner] { return owner->CurrentOffer() == nullptr; }));
    // No longer ours: it returns at once instead of waiting out the time
    // given, which is long enough to tell the two apart on any machine.
    const auto start = Clock::now();
    EXPECT_FALSE(owner->WaitForFetch(serial, 20s));
    EXPECT_LT(ElapsedMs(start), 10000);
    platform::ClipboardSession session;
    EXPECT_FALSE(session.IsOwnOffer());
    ASSERT_NE(session.Data(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(*session.Data(CF_UNICODETEXT), Utf16("theirs"));
}

TEST(ClipboardOwner, RequestsMadeBeforeAnOfferIsSealedGetTheWholeOffer)
{
    // The clipboard is ours from Take on; a program that asks meanwhile (a
    // clipboard tool reacting to the change) must not see the offer half
    // made, say without the marker that tells it to keep away.
    testsupport::Sandbox sandbox;
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const uint64_t serial = owner->Take();
    ASSERT_NE(serial, 0u);
    EXPECT_EQ(platform::GetClipboardOwnerWindow(), owner->OwnerWindow());
    EXPECT_TRUE(owner->Owns(serial));
    const std::string targetsFile = sandbox.File("targets");
    const std::string textFile = sandbox.File("text");
    cliptest::ChildProcess targets(
        {"sh", "-c", "xclip -selection clipboard -o -t TARGETS > '" + targetsFile + "'"});
    cliptest::ChildProcess text(
        {"sh", "-c", "xclip -selection clipboard -o -t UTF8_STRING > '" + textFile + "'"});
    ASSERT_TRUE(testsupport::WaitFor([owner] { return owner->WaitingRequests() == 2; }));
    EXPECT_EQ(owner->FetchCount(serial), 0u);

    EXPECT_EQ(owner->Seal(serial, {{CF_UNICODETEXT, Utf16("sealed ✓"), true},
                                   {Registered("Clipboard Viewer Ignore"), "", false}}),
              platform::ClipboardOwner::SealResult::Served);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !targets.Running() && !text.Running(); }));
    EXPECT_EQ(owner->WaitingRequests(), 0u);
    EXPECT_EQ(testsupport::ReadFile(textFile), "sealed ✓");
    const std::string names = testsupport::ReadFile(targetsFile);
    EXPECT_NE(names.find("UTF8_STRING"), std::string::npos) << names;
    EXPECT_NE(names.find("Clipboard Viewer Ignore\nx-kde-passwordManagerHint"), std::string::npos)
        << names;
    EXPECT_EQ(owner->FetchCount(serial), 1u);

    // Sealing an offer that another program has overtaken reports it.
    const uint64_t second = owner->Take();
    ASSERT_NE(second, 0u);
    ClipOwner other({"UTF8_STRING=theirs"});
    ASSERT_TRUE(other.Ready());
    EXPECT_FALSE(owner->Owns(second));
    EXPECT_EQ(owner->Seal(second, {{CF_UNICODETEXT, Utf16("late"), true}}),
              platform::ClipboardOwner::SealResult::Lost);
    EXPECT_EQ(XclipRead("UTF8_STRING"), "theirs");
}

TEST(ClipboardOwner, TakesTheClipboardOverOnlyFromItsOwnOfferStillHoldingIt)
{
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const uint64_t first = cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("first"), true}});
    ASSERT_NE(first, 0u);
    const uint64_t second = owner->TakeOver(first);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(owner->Seal(second, {{CF_UNICODETEXT, Utf16("second"), true}}),
              platform::ClipboardOwner::SealResult::Served);
    EXPECT_EQ(XclipRead("UTF8_STRING"), "second");
    // Only from the offer that holds it now.
    EXPECT_EQ(owner->TakeOver(first), 0u);
    EXPECT_EQ(owner->TakeOver(0), 0u);
    EXPECT_TRUE(owner->Owns(second));

    // Another program takes the clipboard, and at once, before our owner may
    // have heard of it, we try to take it over: theirs it stays.
    ClipOwner other({"UTF8_STRING=theirs"});
    ASSERT_TRUE(other.Ready());
    EXPECT_EQ(owner->TakeOver(second), 0u);
    EXPECT_EQ(platform::GetClipboardOwnerWindow(), other.Window());
    EXPECT_EQ(XclipRead("UTF8_STRING"), "theirs");
}

TEST(ClipboardOwner, ARequestThatCameDuringTheRefusalOfLateOnesIsAnswered)
{
    // Requests that waited too long for an offer's formats are refused with a
    // round trip to the server, which reads into Xlib's queue whatever the
    // server sent before its answer. A request among it must be answered at
    // once, not when something else wakes the owner. A server grab holds
    // that round trip up until the request has surely come before its answer.
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_NE(display, nullptr);
    Display* x = display.get();
    const Window requestor = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    const Atom targets = XInternAtom(x, "TARGETS", False);
    const Atom property = XInternAtom(x, "KESTRILOG_TEST_REQUEST", False);

    // An offer whose formats never come, and a request that waits for them.
    ASSERT_NE(owner->Take(), 0u);
    XConvertSelection(x, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(x);
    ASSERT_TRUE(testsupport::WaitFor([owner] { return owner->WaitingRequests() == 1; }));

    XGrabServer(x);
    XSync(x, False);
    // Nothing here may wait for the server: only we are served now.
    const auto deadline = Clock::now() + 30s;
    while (owner->WaitingRequests() != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    const bool refusing = owner->WaitingRequests() == 0;
    // The owner has handed the late request its refusal, which waits for
    // the grab to end: this request reaches it before the answer to that.
    XConvertSelection(x, clipboard, targets, property, requestor, CurrentTime);
    XUngrabServer(x);
    XFlush(x);
    ASSERT_TRUE(refusing) << "the waiting request was never refused";

    // Both answers come, the second within moments.
    bool refused = false;
    bool answered = false;
    const auto answerDeadline = Clock::now() + 5s;
    while (!answered && Clock::now() < answerDeadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(x, requestor, SelectionNotify, &event)) {
            if (event.xselection.target == utf8)
                refused = event.xselection.property == None;
            else if (event.xselection.target == targets)
                answered = event.xselection.property != None;
            continue;
        }
        pollfd descriptor{ConnectionNumber(x), POLLIN, 0};
        poll(&descriptor, 1, 50);
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(answered) << "the request waits in the owner's queue";
    XDestroyWindow(x, requestor);
    // Whatever the outcome, the owner goes on with a clipboard of its own.
    EXPECT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("after"), true}}), 0u);
}

TEST(ClipboardOwner, LendsTheClipboardToPrimaryUntilItIsFetchedThere)
{
    // Terminals paste PRIMARY on Shift+Insert. During such a paste PRIMARY
    // offers the clip too, and afterwards gets back what it held: here the
    // user's selection, served by xclip.
    testsupport::Sandbox sandbox;
    auto readPrimary = [](int* status = nullptr) {
        return CommandOutput("xclip -selection primary -o -t UTF8_STRING 2>/dev/null", status);
    };
    auto selectText = [&](const std::string& text) {
        const std::string file = sandbox.File(text);
        cliptest::WriteFile(file, text);
        auto xclip = std::make_unique<cliptest::ChildProcess>(
            std::vector<std::string>{"xclip", "-selection", "primary", "-quiet", "-i", file});
        EXPECT_TRUE(testsupport::WaitFor([&] { return readPrimary() == text; }));
        return xclip;
    };
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(owner, nullptr);
    const auto selection = selectText("selected by the user");
    const uint64_t serial = cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("the clip ✓"), true}});
    ASSERT_NE(serial, 0u);
    ASSERT_TRUE(platform::LendClipboardToPrimary(10s));
    EXPECT_TRUE(owner->IsLendingToPrimary());
    EXPECT_EQ(readPrimary(), "the clip ✓");
    // Fetched there: PRIMARY goes back at once, with the user's text.
    ASSERT_TRUE(testsupport::WaitFor([owner] { return !owner->IsLendingToPrimary(); }));
    EXPECT_EQ(owner->FetchCount(serial, platform::Selection::Primary), 1u);
    EXPECT_EQ(readPrimary(), "selected by the user");
    EXPECT_EQ(XclipRead("UTF8_STRING"), "the clip ✓"); // the clipboard keeps the clip
    // A caller that saw the loan running just before it ended asks to go on
    // with it: nothing is lent, and PRIMARY keeps what it got back.
    EXPECT_EQ(owner->LendToPrimary(serial, std::nullopt, 10s),
              platform::ClipboardOwner::LoanResult::LoanEnded);
    EXPECT_FALSE(owner->IsLendingToPrimary());
    EXPECT_EQ(readPrimary(), "selected by the user");

    // Nobody pastes PRIMARY (the program pasted the clipboard): it goes back
    // after the time given. PRIMARY that had no owner has none again.
    selectText("gone")->Stop();
    ASSERT_TRUE(testsupport::WaitFor(
        [] { return platform::ClipboardSession(platform::Selection::Primary).Owner() == 0; }));
    ASSERT_TRUE(platform::LendClipboardToPrimary(300ms));
    ASSERT_TRUE(testsupport::WaitFor([owner] { return !owner->IsLendingToPrimary(); }));
    int status = 0;
    EXPECT_EQ(readPrimary(&status), "");
    EXPECT_NE(status, 0) << "PRIMARY has no owner";
    EXPECT_EQ(platform::ClipboardSession(platform::Selection::Primary).Owner(), 0u);

    // Another program that takes PRIMARY during the loan keeps it, and the
    // loan ends there.
    ASSERT_TRUE(platform::LendClipboardToPrimary(20s));
    const auto newer = selectText("newer");
    EXPECT_TRUE(testsupport::WaitFor([owner] { return !owner->IsLendingToPrimary(); }));
    EXPECT_EQ(readPrimary(), "newer");

    // Without our offer on the clipboard nothing is lent.
    ClipOwner other({"UTF8_STRING=theirs"});
    ASSERT_TRUE(other.Ready());
    EXPECT_FALSE(platform::LendClipboardToPrimary(10s));
    EXPECT_EQ(readPrimary(), "newer");
}

TEST(ClipboardOwner, PrimaryGetsItsTextBackWhenTheNextLoanComesAsTheLastOneEnds)
{
    // Two pastes into a terminal in a row: the second loan is asked for
    // while the owner's thread may be ending the first. Whichever comes
    // first, PRIMARY gets the user's text back at the end. The second loans
    // come at times around the end of the first, a few microseconds apart.
    testsupport::Sandbox sandbox;
    const std::string file = sandbox.File("selection");
    cliptest::WriteFile(file, "selected by the user");
    cliptest::ChildProcess xclip({"xclip", "-selection", "primary", "-quiet", "-i", file});
    ASSERT_TRUE(testsupport::WaitFor([] {
        return CommandOutput("xclip -selection primary -o 2>/dev/null") == "selected by the user";
    }));
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("the clip"), true}}), 0u);
    const std::string expected = Utf16("selected by the user");
    for (int loan = 0; loan < 100; ++loan) {
        ASSERT_TRUE(platform::LendClipboardToPrimary(20ms));
        std::this_thread::sleep_for(19ms + (loan % 40) * 50us);
        ASSERT_TRUE(platform::LendClipboardToPrimary(5ms));
        ASSERT_TRUE(testsupport::WaitFor([owner] { return !owner->IsLendingToPrimary(); }));
        // (Our own offer on PRIMARY now, read from memory.)
        platform::ClipboardSession primary(platform::Selection::Primary);
        const std::string* text = primary.Data(CF_UNICODETEXT);
        ASSERT_TRUE(text && *text == expected) << "PRIMARY is lost after the loan " << loan;
    }
}

TEST(ClipboardMonitor, NoticeArrivesOncePerChangeAndOursAreRecognised)
{
    std::vector<platform::ClipboardChange> changes;
    auto subscription = platform::ClipboardMonitor::AddListener(
        [&changes](const platform::ClipboardChange& change) { changes.push_back(change); });
    ASSERT_TRUE(subscription.IsActive());
    // Notices of earlier tests may still be on their way: they come before
    // the one of this change.
    platform::ClipboardOwner* owner = platform::ClipboardOwner::Get();
    ASSERT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("zero"), true}}), 0u);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !changes.empty() && changes.back().ownOffer; }));
    changes.clear();

    ClipOwner first({"UTF8_STRING=one"});
    ASSERT_TRUE(first.Ready());
    ASSERT_TRUE(testsupport::WaitFor([&] { return changes.size() >= 1; }));
    ASSERT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("two"), true}}), 0u);
    ASSERT_TRUE(testsupport::WaitFor([&] { return changes.size() >= 2; }));
    ClipOwner third({"UTF8_STRING=three"});
    ASSERT_TRUE(third.Ready());
    // Notices come in order: a duplicate of an earlier one would be here by now.
    ASSERT_TRUE(testsupport::WaitFor([&] { return changes.size() >= 3; }));
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].owner, first.Window());
    EXPECT_FALSE(changes[0].ownOffer);
    EXPECT_EQ(changes[1].owner, owner->OwnerWindow());
    EXPECT_TRUE(changes[1].ownOffer);
    EXPECT_EQ(changes[2].owner, third.Window());
    EXPECT_FALSE(changes[2].ownOffer);

    // An owner that dies while owning empties the clipboard: one notice.
    third.Process().Stop();
    ASSERT_TRUE(testsupport::WaitFor([&] { return changes.size() >= 4; }));
    ClipOwner fifth({"UTF8_STRING=five"});
    ASSERT_TRUE(fifth.Ready());
    ASSERT_TRUE(testsupport::WaitFor([&] { return changes.size() >= 5; }));
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[3].owner, 0u);

    subscription.Reset();
    ASSERT_NE(cliptest::OfferOwn({{CF_UNICODETEXT, Utf16("six"), true}}), 0u);
    testsupport::WaitFor([] { return false; }, 100ms);
    EXPECT_EQ(changes.size(), 5u);
}

// Plain xclip and xsel connect, take the clipboard, fork and end the process
// that connected; the server still names that one. The program is the child
// that serves, found by the connection it holds.
TEST(DesktopWindows, TheProgramOfAForkingOwnerIsTheChildThatServes)
{
    testsupport::Sandbox sandbox;
    cliptest::WriteFile(sandbox.File("text"), "served by a child");
    const std::string text = "'" + sandbox.File("text") + "'";
    const std::pair<const char*, std::string> owners[] = {
        {"xclip", "cat " + text + " | xclip -selection clipboard"},
        {"xsel", "cat " + text + " | xsel --clipboard --input"},
    };
    for (const auto& [program, command] : owners) {
        SCOPED_TRACE(program);
        cliptest::ForkingOwner owner(command);
        ASSERT_TRUE(owner.Ready());
        const long pid = platform::GetWindowPid(owner.Window());
        EXPECT_GT(pid, 0);
        EXPECT_EQ(platform::GetProcessProgramName(pid), program);
        EXPECT_EQ(platform::GetWindowPid(owner.Window()), pid); // asked again
        // The child really serves: the text comes back through the clipboard.
        EXPECT_EQ(CommandOutput("xclip -selection clipboard -o"), "served by a child");
    }
}

TEST(DesktopWindows, OwnerProgramAndTitleOfAClipboardOwner)
{
    ClipOwner owner({"--title", "Fixture Wïndow", "UTF8_STRING=x"});
    ASSERT_TRUE(owner.Ready());
    const auto window = platform::GetClipboardOwnerWindow();
    EXPECT_TRUE(platform::IsWindow(window));
    EXPECT_FALSE(platform::IsWindow(0x7FFFFFF));
    EXPECT_EQ(platform::GetWindowPid(window), owner.Process().Pid());
    EXPECT_EQ(platform::GetProcessProgramName(owner.Process().Pid()), "clip-owner");
    EXPECT_EQ(platform::GetTopLevelWindow(window), window);
    EXPECT_EQ(platform::GetWindowTitle(window), "");
    // The titled window of the same client, as the window manager lists it.
    ASSERT_TRUE(testsupport::WaitFor(
        [window] { return !platform::GetClientTopLevelWindows(window).empty(); }));
    const auto windows = platform::GetClientTopLevelWindows(window);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(platform::GetWindowTitle(windows[0]), wxString::FromUTF8("Fixture Wïndow"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return platform::GetActiveWindow() == windows[0]; }));
    EXPECT_EQ(platform::GetWindowPid(platform::GetActiveWindow()), owner.Process().Pid());
}
