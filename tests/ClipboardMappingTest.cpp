// The translation between Windows clipboard formats and X targets, without a
// display: which formats an owner's targets present and in what order, how
// bytes are converted each way, and the text conversions underneath.
#include "Base/ClipboardMapping.h"
#include "Base/CfHtml.h"
#include "Base/ClipboardFormats.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "fixtures/PngBomb.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <map>

using platform::FormatSource;

namespace {

int Registered(const char* name)
{
    return platform::RegisterClipboardFormat(name);
}

std::vector<int> FormatsOf(const std::vector<FormatSource>& plan)
{
    std::vector<int> formats;
    for (const FormatSource& source : plan)
        formats.push_back(source.format);
    return formats;
}

std::string U16(std::u16string_view text, bool nul = true)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    if (nul)
        bytes += std::string(2, '\0');
    return bytes;
}

std::string AsString(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

} // namespace

TEST(ClipboardMapping, AlternativeEncodingsBecomeOneFormatInTheOwnersOrder)
{
    const std::vector<std::string> gtkText = {
        "TIMESTAMP",     "TARGETS", "MULTIPLE",   "SAVE_TARGETS", "TEXT",
        "COMPOUND_TEXT", "STRING",  "text/plain", "UTF8_STRING",  "text/plain;charset=utf-8"};
    const auto plan = platform::PlanFormats(gtkText, false);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].format, CF_UNICODETEXT);
    const std::vector<std::string> best = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                           "STRING", "TEXT"};
    EXPECT_EQ(plan[0].targets, best);

    const auto browser = platform::PlanFormats(
        {"text/html", "text/x-moz-url-priv", "text/plain;charset=UTF-8", "application/rtf",
         "text/rtf", "x-special/gnome-copied-files", "text/uri-list"},
        false);
    EXPECT_EQ(FormatsOf(browser),
              (std::vector<int>{Registered("HTML Format"), Registered("text/x-moz-url-priv"),
                                CF_UNICODETEXT, Registered("Rich Text Format"), CF_HDROP}));
    EXPECT_EQ(browser[2].targets, std::vector<std::string>{"text/plain;charset=UTF-8"});
    EXPECT_EQ(browser[3].targets, (std::vector<std::string>{"text/rtf", "application/rtf"}));
    EXPECT_EQ(browser[4].targets,
              (std::vector<std::string>{"text/uri-list", "x-special/gnome-copied-files"}));
}

TEST(ClipboardMapping, PicturesAndMarkers)
{
    // Every picture encoding a toolkit offers is the same picture: one bitmap.
    const auto picture =
        platform::PlanFormats({"image/jpeg", "image/tiff", "image/bmp", "image/png"}, false);
    ASSERT_EQ(FormatsOf(picture), std::vector<int>{CF_DIB});
    EXPECT_EQ(picture[0].targets, (std::vector<std::string>{"image/png", "image/bmp"}));
    // Without a readable one the others stay formats of their own.
    EXPECT_EQ(FormatsOf(platform::PlanFormats({"image/jpeg"}, false)),
              std::vector<int>{Registered("image/jpeg")});

    const int marker = Registered("Clipboard Viewer Ignore");
    EXPECT_EQ(FormatsOf(platform::PlanFormats({"UTF8_STRING", "x-kde-passwordManagerHint"}, true)),
              (std::vector<int>{CF_UNICODETEXT, marker}));
    EXPECT_EQ(FormatsOf(platform::PlanFormats({"UTF8_STRING", "x-kde-passwordManagerHint"}, false)),
              std::vector<int>{CF_UNICODETEXT});
    const auto both = platform::PlanFormats(
        {"x-kde-passwordManagerHint", "Clipboard Viewer Ignore", "UTF8_STRING"}, true);
    EXPECT_EQ(FormatsOf(both), (std::vector<int>{marker, CF_UNICODETEXT}));
    EXPECT_EQ(both[0].targets, std::vector<std::string>{"Clipboard Viewer Ignore"});

    EXPECT_TRUE(platform::IsSecretHint("secret"));
    EXPECT_TRUE(platform::IsSecretHint("secret\n"));
    EXPECT_FALSE(platform::IsSecretHint("accept"));
    EXPECT_FALSE(platform::IsSecretHint(""));
}

TEST(ClipboardMapping, OnlyTheTargetsThatAreReadAreRegistered)
{
    // Registered ids are never given back: the ones handed out meanwhile
    // show what was registered.
    const int before = Registered("probe before planning");
    const auto plan = platform::PlanFormats(
        {"TARGETS", "image/x-never-read-1", "COMPOUND_TEXT", "image/png", "image/x-never-read-2"},
        false);
    EXPECT_EQ(Registered("probe after planning"), before + 1);
    EXPECT_EQ(FormatsOf(plan), std::vector<int>{CF_DIB});
}

TEST(ClipboardMapping, PicturesAreMeasuredBeforeTheyAreDecoded)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    wxImage small(3, 2);
    small.SetRGB(2, 1, 10, 20, 30);
    wxMemoryOutputStream bmpStream;
    ASSERT_TRUE(small.SaveFile(bmpStream, wxBITMAP_TYPE_BMP));
    std::string bmp(bmpStream.GetLength(), '\0');
    bmpStream.CopyTo(bmp.data(), bmp.size());
    auto bmpOfWidth = [&bmp](uint32_t width) {
        std::string patched = bmp;
        for (int i = 0; i < 4; ++i)
            patched[18 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
        return patched;
    };
    const std::string bomb = fixtures::PngBomb(16000, 16000);
    struct Case
    {
        const char* name;
        std::string target;
        std::string bytes;
        int width; // of the bitmap made, 0 when refused
    };
    const Case cases[] = {
        {"a 16000 x 16000 PNG of a few kilobytes", "image/png", bomb, 0},
        {"a PNG one pixel too wide", "image/png", fixtures::PngBomb(65537, 1), 0},
        {"a PNG at the widest", "image/png", fixtures::PngBomb(65536, 1), 65536},
        {"a small PNG", "image/png", fixtures::PngBomb(64, 48), 64},
        {"a PNG cut inside its header", "image/png", bomb.substr(0, 20), 0},
        {"a PNG without its header", "image/png", bomb.substr(0, 8) + bomb.substr(33), 0},
        {"a small BMP", "image/bmp", bmp, 3},
        {"a BMP declaring 70000 pixels a row", "image/bmp", bmpOfWidth(70000), 0},
        {"a BMP cut inside its header", "image/bmp", bmp.substr(0, 20), 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string out;
        const bool made =
            platform::TargetToFormat(CF_DIB, test.target, test.target, test.bytes, "", out);
        EXPECT_EQ(made, test.width != 0);
        platform::DibHeader header;
        if (made) {
            ASSERT_TRUE(platform::ReadDibHeader(out.data(), out.size(), header));
            EXPECT_EQ(header.width, test.width);
        }
    }
    EXPECT_LT(bomb.size(), 64u * 1024);
}

TEST(ClipboardMapping, SourceUrlInEitherEncoding)
{
    EXPECT_EQ(platform::DecodeSourceUrl("https://a.example/x\nsecond line"), "https://a.example/x");
    EXPECT_EQ(platform::DecodeSourceUrl(U16(u"https://ü.example/", false) + U16(u"\ntitle", false)),
              "https://ü.example/");
    EXPECT_EQ(platform::DecodeSourceUrl("\xFF\xFE" + U16(u"http://b/", false)), "http://b/");
    EXPECT_EQ(platform::DecodeSourceUrl(""), "");
}

TEST(ClipboardMapping, TextConversions)
{
    struct Case
    {
        std::string utf8;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"plain", u"plain"},
        {"Grüße 𝄞", u"Grüße 𝄞"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                           // not UTF-8 at all
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
        {"end\xE2\x82", u"end\uFFFD\uFFFD"},     // cut short
        {std::string("stop\0here", 9), u"stop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf8ToUnicodeText(c.utf8), U16(c.expected)) << c.utf8;

    EXPECT_EQ(platform::Latin1ToUnicodeText("Gr\xFC\xDF"), U16(u"Grüß"));
    EXPECT_EQ(platform::UnicodeTextToUtf8(U16(u"Grüße 𝄞")), "Grüße 𝄞");
    EXPECT_EQ(platform::UnicodeTextToUtf8(U16(u"a\xD800z")), "a\xEF\xBF\xBDz"); // lone surrogate
    EXPECT_EQ(platform::UnicodeTextToUtf8(U16(u"ab", false) + "c"), "ab");      // odd byte dropped
    EXPECT_TRUE(platform::IsValidUtf8("Grüße \xEF\xBF\xBD"));
    EXPECT_FALSE(platform::IsValidUtf8("\xC3"));
}

// A long text is converted in parts on several threads: the same UTF-8 as a
// conversion code point by code point, whatever falls on the parts' edges
// (pairs, lone halves of pairs, a NUL that ends the text in any part).
TEST(ClipboardMapping, LongTextsToUtf8AsCodePointByCodePoint)
{
    const std::u16string patterns[] = {
        u"plain ASCII text, line after line\r\n",
        u"a\U0001F600",
        u"\xD800"
        u"a\xDC00\U0001F600\xDBFF",
        u"Gr\u00FC\u00DFe \u2713 \U0001D11E",
    };
    for (const std::u16string& pattern : patterns) {
        for (size_t units : {size_t(2) << 20, (size_t(3) << 20) + 1, (size_t(5) << 20) + 2}) {
            std::u16string text;
            while (text.size() < units)
                text += pattern;
            text.resize(units);
            for (int nulAt : {-1, 10, 50, 90}) {
                std::u16string cut = text;
                if (nulAt >= 0)
                    cut[cut.size() * static_cast<size_t>(nulAt) / 100] = u'\0';
                const std::string bytes = U16(cut, false);
                const std::string expected =
                    platform::DecodeUtf16Le(bytes.data(), bytes.size(), true).utf8_str().data();
                EXPECT_TRUE(platform::UnicodeTextToUtf8(bytes) == expected)
                    << units << " units, NUL at " << nulAt << "%";
            }
        }
    }
}

// Long UTF-8 is converted in parts on several threads: the same units as
// the conversion of small slices one after the other, whatever falls on the
// parts' edges (sequences, malformed bytes, runs of continuation bytes, a
// NUL that ends the text in any part).
TEST(ClipboardMapping, LongUtf8ToUnicodeTextAsInSmallSlices)
{
    const std::string patterns[] = {
        "plain ASCII text, line after line\r\n",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x9C\x93 \xF0\x9F\x98\x80",
        "\xFF\xC0\xAF\xED\xA0\x80 end\xE2\x82",
        std::string(1000, '\x80') + "\xE2\x9C",
    };
    // Slices short enough for the conversion in one pass, each beginning
    // where a sequence may.
    const auto inSlices = [](const std::string& utf8) {
        std::string units;
        size_t from = 0;
        while (from < utf8.size()) {
            size_t end = std::min(from + 100000, utf8.size());
            while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
                ++end;
            const std::string slice = platform::Utf8ToUnicodeText(utf8.substr(from, end - from));
            units += slice.substr(0, slice.size() - 2);
            from = end;
        }
        return units + std::string(2, '\0');
    };
    for (const std::string& pattern : patterns) {
        for (size_t size : {size_t(4) << 20, (size_t(7) << 20) + 1}) {
            std::string text;
            while (text.size() < size)
                text += pattern;
            text.resize(size);
            for (int nulAt : {-1, 10, 50, 90}) {
                std::string cut = text;
                if (nulAt >= 0)
                    cut[cut.size() * static_cast<size_t>(nulAt) / 100] = '\0';
                const std::string expected = inSlices(cut.substr(0, cut.find('\0')));
                EXPECT_TRUE(platform::Utf8ToUnicodeText(cut) == expected)
                    << size << " bytes, NUL at " << nulAt << "%";
                wxMemoryBuffer buffer;
                buffer.AppendData("ab", 2);
                platform::Utf8ToUnicodeText(cut, buffer);
                EXPECT_TRUE(std::string(static_cast<const char*>(buffer.GetData()),
                                        buffer.GetDataLen()) == "ab" + expected)
                    << size << " bytes, NUL at " << nulAt << "%, into a buffer";
            }
        }
    }
}

TEST(ClipboardMapping, TargetBytesToWindowsFormats)
{
    std::string out;
    // The type the owner sent names the encoding.
    ASSERT_TRUE(platform::TargetToFormat(CF_UNICODETEXT, "UTF8_STRING", "STRING", "\xE9", "", out));
    EXPECT_EQ(out, U16(u"é"));
    ASSERT_TRUE(platform::TargetToFormat(CF_UNICODETEXT, "TEXT", "TEXT", "caf\xE9", "", out));
    EXPECT_EQ(out, U16(u"café"));
    ASSERT_TRUE(platform::TargetToFormat(CF_UNICODETEXT, "TEXT", "TEXT", "café", "", out));
    EXPECT_EQ(out, U16(u"café"));
    EXPECT_FALSE(
        platform::TargetToFormat(CF_UNICODETEXT, "TEXT", "COMPOUND_TEXT", "\x1b%Gx", "", out));

    const int html = Registered("HTML Format");
    const std::string utf16be = std::string("\xFE\xFF\0<\0b\0>", 8);
    ASSERT_TRUE(
        platform::TargetToFormat(html, "text/html", "text/html", utf16be, "http://s/", out));
    EXPECT_EQ(out, platform::MakeCfHtml("<b>", "http://s/"));
    ASSERT_TRUE(platform::TargetToFormat(html, "text/html", "text/html",
                                         std::string("\xEF\xBB\xBF<i>\0\0", 8), "", out));
    EXPECT_EQ(out, platform::MakeCfHtml("<i>", ""));

    EXPECT_FALSE(platform::TargetToFormat(CF_HDROP, "text/uri-list", "text/uri-list",
                                          "https://example.org/\r\n", "", out));
    ASSERT_TRUE(platform::TargetToFormat(CF_HDROP, "text/uri-list", "text/uri-list",
                                         "file:///tmp/a%20b\r\n", "", out));
    EXPECT_EQ(out, AsString(platform::BuildDropFiles({"/tmp/a b"})));
    EXPECT_FALSE(platform::TargetToFormat(CF_DIB, "image/png", "image/png", "not a png", "", out));
}

TEST(ClipboardMapping, WindowsFormatsToTargets)
{
    const int marker = Registered("Clipboard Viewer Ignore");
    wxImage image(3, 2);
    image.SetRGB(2, 1, 10, 20, 30);
    const std::string dib = AsString(platform::EncodeDib(image));
    const std::vector<platform::ClipboardFormatBytes> formats = {
        {CF_UNICODETEXT, U16(u"Grüße ✓"), true},
        {CF_LOCALE, "\x09\x04\0\0", true},
        {CF_DIBV5, dib, true},
        {CF_DIB, dib, true},
        {Registered("HTML Format"), "not a CF_HTML block", true},
        {Registered("TARGETS"), "would confuse requestors", true},
        {Registered("application/x-own"), std::string("\0raw", 4), true},
        {marker, "", false},
    };
    const auto targets = platform::FormatsToTargets(formats);
    std::vector<std::string> names;
    std::map<std::string, std::string> bytes;
    for (const auto& target : targets) {
        names.push_back(target.target);
        bytes[target.target] = *target.bytes;
    }
    const std::vector<std::string> expected = {"UTF8_STRING",
                                               "text/plain;charset=utf-8",
                                               "text/plain",
                                               "TEXT",
                                               "STRING",
                                               "image/png",
                                               "image/bmp",
                                               "application/x-own",
                                               "Clipboard Viewer Ignore",
                                               "x-kde-passwordManagerHint"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(bytes["UTF8_STRING"], "Grüße ✓");
    EXPECT_EQ(bytes["STRING"], "Gr\xFC\xDF"
                               "e ?");
    EXPECT_EQ(bytes["application/x-own"], std::string("\0raw", 4));
    EXPECT_EQ(bytes["x-kde-passwordManagerHint"], "secret");
    EXPECT_EQ(targets[3].type, "UTF8_STRING"); // TEXT is sent as UTF-8

    // Every converted format comes back as it was through the reading side.
    std::string out;
    ASSERT_TRUE(
        platform::TargetToFormat(CF_DIB, "image/png", "image/png", bytes["image/png"], "", out));
    EXPECT_EQ(out, dib);
    ASSERT_TRUE(
        platform::TargetToFormat(CF_DIB, "image/bmp", "image/bmp", bytes["image/bmp"], "", out));
    EXPECT_EQ(out, dib);
}

TEST(ClipboardMapping, FileListsAndHtmlGoBothWays)
{
    const std::vector<wxString> paths = {"/tmp/one", wxString::FromUTF8("/tmp/zwei ü")};
    const std::string drop = AsString(platform::BuildDropFiles(paths));
    const std::string cfHtml = platform::MakeCfHtml("<p>x</p>", "https://e.example/");
    const auto targets = platform::FormatsToTargets(
        {{CF_HDROP, drop, true}, {Registered("HTML Format"), cfHtml, true}});
    std::map<std::string, std::string> bytes;
    for (const auto& target : targets)
        bytes[target.target] = *target.bytes;
    EXPECT_EQ(bytes["text/uri-list"], platform::MakeUriList(paths));
    EXPECT_EQ(bytes["x-special/gnome-copied-files"],
              "copy\nfile:///tmp/one\nfile:///tmp/zwei%20%C3%BC");
    EXPECT_EQ(bytes["text/html"], "<p>x</p>");
    EXPECT_EQ(bytes["chromium/x-source-url"], "https://e.example/");

    std::string out;
    ASSERT_TRUE(platform::TargetToFormat(CF_HDROP, "x-special/gnome-copied-files", "",
                                         bytes["x-special/gnome-copied-files"], "", out));
    EXPECT_EQ(out, drop);
    ASSERT_TRUE(platform::TargetToFormat(
        Registered("HTML Format"), "text/html", "text/html", bytes["text/html"],
        platform::DecodeSourceUrl(bytes["chromium/x-source-url"]), out));
    EXPECT_EQ(out, cfHtml);
}
