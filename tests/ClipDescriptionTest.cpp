// What is derived from a clip's formats: its type, description, title and
// picture, the source address of its HTML, and its plain-text forms.
#include "Core/ClipDescription.h"
#include "Base/Dib.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipType.h"
#include "Core/MCContentData.h"
#include "Core/MyClipboardBase.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Utf16(const std::u16string& text, bool nul = true)
{
    std::string bytes;
    for (char16_t unit : nul ? text + u'\0' : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

MCFormatDataPtr MakeFormat(int id, const std::string& bytes)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes.data(), bytes.size());
    return format;
}

std::string Str(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

int Html()
{
    return GetFormatIdByName("HTML Format");
}

int Rtf()
{
    return GetFormatIdByName("Rich Text Format");
}

std::string Files(const std::vector<wxString>& paths)
{
    return Str(platform::BuildDropFiles(paths));
}

// A 2x2 picture whose top row is red, green and bottom row blue, white.
wxImage SmallImage()
{
    wxImage image(2, 2, false);
    image.SetRGB(0, 0, 255, 0, 0);
    image.SetRGB(1, 0, 0, 255, 0);
    image.SetRGB(0, 1, 0, 0, 255);
    image.SetRGB(1, 1, 255, 255, 255);
    return image;
}

std::string Dib()
{
    return Str(platform::EncodeDib(SmallImage()));
}

void Put32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The same picture stored top-down at 32 bits with three colour masks after
// the header, as BI_BITFIELDS pictures are.
std::string TopDownBitfieldsDib()
{
    std::string bytes;
    Put32(bytes, 40);
    Put32(bytes, 2);
    Put32(bytes, static_cast<uint32_t>(-2));
    bytes += std::string("\x01\x00\x20\x00", 4); // planes, 32 bits
    Put32(bytes, 3);                             // BI_BITFIELDS
    for (int i = 0; i < 5; ++i)
        Put32(bytes, 0);
    Put32(bytes, 0x000000FF); // red in the low byte
    Put32(bytes, 0x0000FF00);
    Put32(bytes, 0x00FF0000);
    for (uint32_t pixel : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFFFFu})
        Put32(bytes, pixel);
    return bytes;
}

MCContentData ClipOf(const std::vector<std::pair<int, std::string>>& formats)
{
    MCContentData clip;
    for (const auto& [id, bytes] : formats)
        clip.AddFormat(MakeFormat(id, bytes));
    return clip;
}

TEST(ClipTypeTest, DecisionTable)
{
    const std::string text = Utf16(u"x");
    const struct
    {
        const char* name;
        std::vector<int> formats;
        int type;
    } cases[] = {
        {"text only", {CF_UNICODETEXT}, CT_TEXT},
        {"text and RTF", {CF_UNICODETEXT, Rtf()}, CT_RTF},
        {"text, RTF and HTML", {Rtf(), CF_UNICODETEXT, Html()}, CT_HTML},
        {"file list with text", {CF_UNICODETEXT, CF_HDROP}, CT_FILE},
        {"picture with HTML, no text", {Html(), CF_DIB}, CT_BITMAP},
        {"picture V5 with HTML, no text", {CF_DIBV5, Html()}, CT_BITMAP},
        {"picture with HTML and text", {CF_DIB, Html(), CF_UNICODETEXT}, CT_HTML},
        {"picture with file list", {CF_DIB, CF_HDROP}, CT_FILE},
        {"picture and text", {CF_DIB, CF_UNICODETEXT}, CT_TEXT},
        {"picture only", {CF_DIBV5}, CT_BITMAP},
        {"8-bit text only", {CF_TEXT}, CT_UNKNOWN},
        {"another program's format", {GetFormatIdByName("Some Program Format")}, CT_UNKNOWN},
        {"nothing", {}, CT_UNKNOWN},
    };
    for (const auto& c : cases) {
        MCContentData clip;
        for (int id : c.formats)
            clip.AddFormat(MakeFormat(id, text));
        EXPECT_EQ(clip.DetermineType(), c.type) << c.name;
        EXPECT_EQ(clip.type, c.type) << c.name;
    }
}

// The description as it is stored: UTF-8.
std::string StoredDescription(const MCContentData& clip)
{
    return clip.descriptionUtf8.empty() ? clip.description.utf8_string() : clip.descriptionUtf8;
}

TEST(ClipDescriptionTest, TextClips)
{
    // Megabytes of text are kept whole, every pair joined.
    std::u16string longText;
    std::string longUtf8;
    for (int i = 0; i < 100'000; ++i) {
        longText += u"Grüße 😀\t";
        longUtf8 += "Grüße 😀\t";
    }
    const struct
    {
        const char* name;
        int type;
        std::vector<std::pair<int, std::string>> formats;
        wxString description;
    } cases[] = {
        {"text up to its NUL",
         CT_TEXT,
         {{CF_UNICODETEXT, Utf16(u"Grüße 😀") + Utf16(u"after the NUL")}},
         wxString::FromUTF8("Grüße 😀")},
        {"text without NUL and an odd byte",
         CT_TEXT,
         {{CF_UNICODETEXT, Utf16(u"abc", false) + "d"}},
         "abc"},
        {"empty text", CT_TEXT, {{CF_UNICODETEXT, ""}}, ""},
        {"long text", CT_TEXT, {{CF_UNICODETEXT, Utf16(longText)}}, wxString::FromUTF8(longUtf8)},
        {"lone surrogate",
         CT_TEXT,
         {{CF_UNICODETEXT, Utf16(std::u16string(u"a") + char16_t(0xD800) + u"b")}},
         wxString("a") + wxUniChar(0xFFFD) + "b"},
        {"HTML clip shows its text",
         CT_HTML,
         {{Html(), "Version:0.9"}, {CF_UNICODETEXT, Utf16(u"plain")}},
         "plain"},
        {"RTF clip without text",
         CT_RTF,
         {{Rtf(), "{\\rtf1}"}},
         "Can't make description and title :("},
    };
    for (const auto& c : cases) {
        MCContentData clip = ClipOf(c.formats);
        clip.type = c.type;
        clip.MakeDescription();
        EXPECT_EQ(StoredDescription(clip), c.description.utf8_string()) << c.name;
    }
}

TEST(ClipDescriptionTest, LongTextsGetTheDescriptionAndTitleOfShortOnes)
{
    // Megabytes of text are described in UTF-8 straight from the text: what
    // is stored, and the title, must be what the text decoded as a string
    // gives, at the title's edge, at the text's NUL, with odd units and at
    // the end.
    std::u16string filler;
    while (filler.size() < 700'000)
        filler += u"x ü𝄞\n";
    const char16_t high = 0xD800;
    const char16_t low = 0xDC00;
    const std::string pair = Utf16(u"😀", false);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"tabs and breaks in the title", Utf16(u"a\tb\r\nc" + filler)},
        {"a pair across the title's edge",
         Utf16(std::u16string(49, u'y'), false) + pair + Utf16(filler)},
        {"a pair just inside the title",
         Utf16(std::u16string(48, u'y'), false) + pair + Utf16(filler)},
        {"the text ends at the title's length", Utf16(std::u16string(50, u'y')) + Utf16(filler)},
        {"the text ends one past it", Utf16(std::u16string(51, u'y')) + Utf16(filler)},
        {"a NUL first", Utf16(u"") + Utf16(filler)},
        {"lone surrogates",
         Utf16(std::u16string(u"a") + high + u"b" + low + filler + low + high, false)},
        {"a high surrogate at the end", Utf16(filler + high, false)},
        {"an odd byte at the end", Utf16(filler, false) + "z"},
    };
    for (const auto& c : cases) {
        MCContentData clip = ClipOf({{CF_UNICODETEXT, c.bytes}});
        clip.type = CT_TEXT;
        clip.MakeDescription();

        MCContentData shortWay;
        shortWay.description = platform::DecodeUtf16Le(c.bytes.data(), c.bytes.size(), true);
        shortWay.MakeTitle();
        EXPECT_EQ(StoredDescription(clip), shortWay.description.utf8_string()) << c.name;
        EXPECT_EQ(clip.title, shortWay.title) << c.name;
        // (Each case is long enough to be described the long way.)
        EXPECT_EQ(clip.descriptionUtf8.empty(), shortWay.description.empty()) << c.name;
    }
}

TEST(ClipDescriptionTest, FileLists)
{
    wxString longName = "/" + wxString('n', 1021) + wxString::FromUTF8("😀") + "tail";
    const struct
    {
        const char* name;
        std::vector<std::pair<int, std::string>> formats;
        wxString description;
    } cases[] = {
        {"two files",
         {{CF_HDROP, Files({"/home/a.txt", "/home/b c.txt"})}},
         "List of copied files:\n\n\n/home/a.txt\n/home/b c.txt"},
        {"no names", {{CF_HDROP, Files({})}}, "List of copied files:\n\n"},
        {"no data", {{CF_HDROP, ""}}, "List of copied files: Can't get information about files:("},
        {"no file list", {}, "List of copied files: Can't get information about files:("},
        {"a name cut to 1023 units, the pair not split",
         {{CF_HDROP, Files({longName})}},
         "List of copied files:\n\n\n/" + wxString('n', 1021)},
    };
    for (const auto& c : cases) {
        MCContentData clip = ClipOf(c.formats);
        clip.type = CT_FILE;
        clip.MakeDescription();
        EXPECT_EQ(clip.description, c.description) << c.name;
    }
}

TEST(ClipDescriptionTest, Pictures)
{
    std::string zeroWidth = Dib();
    zeroWidth.replace(4, 4, std::string(4, '\0'));
    const struct
    {
        const char* name;
        std::vector<std::pair<int, std::string>> formats;
        const char* appname;
        const char* apptitle;
        wxString description;
    } cases[] = {
        {"picture", {{CF_DIB, Dib()}}, "", "title", "Image 2x2, 24 Bit Depth"},
        {"with program", {{CF_DIB, Dib()}}, "gimp", "", "Image 2x2, 24 Bit Depth copied from gimp"},
        {"with program and title",
         {{CF_DIB, Dib()}},
         "gimp",
         "pic.png",
         "Image 2x2, 24 Bit Depth copied from gimp : pic.png"},
        {"top-down shows its negative height",
         {{CF_DIB, TopDownBitfieldsDib()}},
         "",
         "",
         "Image 2x-2, 32 Bit Depth"},
        {"V5 first",
         {{CF_DIB, Dib()}, {CF_DIBV5, TopDownBitfieldsDib()}},
         "",
         "",
         "Image 2x-2, 32 Bit Depth"},
        {"width 0", {{CF_DIB, zeroWidth}}, "", "", "Image: Can't get information about image:("},
        {"header cut short",
         {{CF_DIB, Dib().substr(0, 20)}},
         "",
         "",
         "Image: Can't get information about image:("},
        {"no picture", {}, "", "", "Image: Can't get information about image:("},
    };
    for (const auto& c : cases) {
        MCContentData clip = ClipOf(c.formats);
        clip.type = CT_BITMAP;
        clip.appname = c.appname;
        clip.apptitle = c.apptitle;
        clip.MakeDescription();
        EXPECT_EQ(clip.description, c.description) << c.name;
    }
}

TEST(ClipDescriptionTest, UnknownAndUnsupported)
{
    MCContentData clip = ClipOf({{GetFormatIdByName("Some Program Format"), "x"}});
    clip.appname = "someprog";
    clip.apptitle = "Main window";
    clip.DetermineType();
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Unknown data format: Data was taken from someprog - Main window");
    clip.type = 9;
    clip.MakeDescription();
    EXPECT_EQ(clip.description, "Unsupported data format");
    EXPECT_EQ(clip.title, "Unsupported data format");
}

class TitleTest : public testing::Test
{
protected:
    void SetUp() override { titleLength = 70; }
    void TearDown() override { titleLength = defaultTitleLength; }

    static wxString TitleOf(const wxString& description)
    {
        MCContentData clip;
        clip.description = description;
        clip.MakeTitle();
        EXPECT_EQ(clip.description, description); // never changed
        return clip.title;
    }
};

TEST_F(TitleTest, CutAtTitleLength)
{
    const wxString seventy(wxUniChar('x'), 70);
    EXPECT_EQ(TitleOf(seventy), seventy);
    EXPECT_EQ(TitleOf(seventy + "y"), seventy + "...");
    EXPECT_EQ(TitleOf(""), "");
    // 69 units and a surrogate pair: 71 units, and the pair is not split.
    const wxString pair = wxString::FromUTF8("😀");
    EXPECT_EQ(TitleOf(wxString('x', 69) + pair), wxString('x', 69) + "...");
    EXPECT_EQ(TitleOf(wxString('x', 68) + pair), wxString('x', 68) + pair);
}

TEST_F(TitleTest, LineBreaksAndTabsBecomeBlanks)
{
    EXPECT_EQ(TitleOf("a\tb\r\nc"), "a b  c");
    titleLength = 3;
    EXPECT_EQ(TitleOf("a\nbcd"), "a b...");
}

TEST(ClipDescriptionTest, MakeDescriptionEndsWithTheTitle)
{
    MCContentData clip = ClipOf({{CF_UNICODETEXT, Utf16(u"line one\nline two")}});
    clip.DetermineType();
    clip.MakeDescription();
    EXPECT_EQ(clip.title, "line one line two");
}

TEST(ClipPictureTest, DecodesTheClipsPicture)
{
    for (const std::string& bytes : {Dib(), TopDownBitfieldsDib()}) {
        auto clip = std::make_shared<MCContentDataBase>();
        clip->AddFormat(MakeFormat(CF_DIB, bytes));
        const wxBitmap bitmap = GetBitmapFromContent(clip);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetWidth(), 2);
        EXPECT_EQ(bitmap.GetHeight(), 2);
        const wxImage image = bitmap.ConvertToImage();
        EXPECT_EQ(image.GetRed(0, 0), 255);   // top left red
        EXPECT_EQ(image.GetGreen(1, 0), 255); // top right green
        EXPECT_EQ(image.GetBlue(0, 1), 255);  // bottom left blue
        EXPECT_EQ(image.GetRed(0, 1), 0);
    }
}

TEST(ClipPictureTest, InvalidWithoutAReadablePicture)
{
    auto clip = std::make_shared<MCContentDataBase>();
    EXPECT_FALSE(GetBitmapFromContent(clip).IsOk());
    EXPECT_FALSE(GetBitmapFromContent(nullptr).IsOk());
    clip->AddFormat(MakeFormat(CF_UNICODETEXT, Utf16(u"x")));
    clip->AddFormat(MakeFormat(CF_DIB, ""));
    EXPECT_FALSE(GetBitmapFromContent(clip).IsOk());
    clip->formats.back() = MakeFormat(CF_DIB, Dib().substr(0, Dib().size() - 1));
    EXPECT_FALSE(GetBitmapFromContent(clip).IsOk());
}

TEST(SourceUrlTest, TextAfterTheKeyUpToWhiteSpace)
{
    const struct
    {
        const char* name;
        std::string data;
        wxString url;
    } cases[] = {
        {"address and line break", "Version:0.9\r\nSourceURL:https://example.com/a?b=1\r\n<html>",
         "https://example.com/a?b=1"},
        {"blank after the colon", "SourceURL: https://example.com/\r\n", ""},
        {"address at the very end", "Version:0.9\r\nSourceURL:https://example.com/", ""},
        {"tab ends it", "SourceURL:http://a/b\tc", "http://a/b"},
        {"no key", "Version:0.9\r\nStartHTML:0\r\n", ""},
        {"key is case-sensitive", "sourceurl:http://a/\n", ""},
        {"first of two", "SourceURL:http://one/\nSourceURL:http://two/\n", "http://one/"},
        {"UTF-8 address",
         "SourceURL:https://example.com/Gr\xC3\xBC\xC3\x9F"
         "e\r\n",
         wxString::FromUTF8("https://example.com/Grüße")},
        {"not UTF-8", "SourceURL:http://a/\xE9\n", wxString::FromUTF8("http://a/é")},
        {"data ends at a NUL", std::string("SourceURL:http://a/\0 b\n", 23), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractSourceUrl(c.data.c_str()), c.url) << c.name;
        EXPECT_EQ(ExtractSourceUrl(c.data.data(), c.data.size()), c.url) << c.name;
    }
    EXPECT_EQ(ExtractSourceUrl(nullptr), "");
}

TEST(SourceUrlTest, ReadsNoFurtherThanTheSizeGiven)
{
    const std::string data = "SourceURL:http://a/ tail";
    EXPECT_EQ(ExtractSourceUrl(data.data(), 19), ""); // cut before the blank
    EXPECT_EQ(ExtractSourceUrl(data.data(), 20), "http://a/");
}

TEST(SourceUrlTest, LongDataTakesOnePass)
{
    // Megabytes without white space: a backtracking search would take
    // quadratic time or exhaust the stack here.
    const std::string address = "http://example.com/" + std::string(8 << 20, 'a');
    std::string data = "Version:0.9\r\nSourceURL:" + address;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ExtractSourceUrl(data.c_str()), "");
    data += "\r\n";
    EXPECT_EQ(ExtractSourceUrl(data.c_str()).length(), address.size());
    std::string keys;
    for (int i = 0; i < 400000; ++i)
        keys += "SourceURL:";
    EXPECT_EQ(ExtractSourceUrl(keys.c_str()), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(PlainTextTest, MakeTextContent)
{
    const struct
    {
        wxString text;
        std::string bytes;
    } cases[] = {
        {"", Utf16(u"")},
        {"abc", Utf16(u"abc")},
        {wxString::FromUTF8("Grüße 😀\r\n"), Utf16(u"Grüße 😀\r\n")},
    };
    for (const auto& c : cases) {
        const MCContentDataBasePtr clip = MakeTextContent(c.text);
        ASSERT_EQ(clip->formats.size(), 1u);
        EXPECT_EQ(clip->formats[0]->format, CF_UNICODETEXT);
        EXPECT_EQ(clip->formats[0]->name, "CF_UNICODETEXT");
        EXPECT_EQ(Str(clip->formats[0]->data), c.bytes);
    }
}

std::vector<int> Ids(const MCContentDataBasePtr& clip)
{
    std::vector<int> ids;
    for (const auto& format : clip->formats)
        ids.push_back(format->format);
    return ids;
}

TEST(PlainTextTest, ToPlainText)
{
    const std::string text = Utf16(u"text");
    const struct
    {
        const char* name;
        std::vector<std::pair<int, std::string>> formats;
        std::vector<int> ids;
        std::string textBytes; // of the one text format, when it is made anew
    } cases[] = {
        {"two files",
         {{CF_HDROP, Files({"/a/one.txt", "/b/two"})}},
         {CF_UNICODETEXT},
         Utf16(u"\r\n/a/one.txt\r\n/b/two")},
        {"file list without names", {{CF_HDROP, Files({})}}, {CF_UNICODETEXT}, Utf16(u"")},
        {"HTML keeps its text",
         {{Html(), "h"}, {CF_UNICODETEXT, text}, {Rtf(), "r"}},
         {CF_UNICODETEXT},
         text},
        {"files with text keep the text",
         {{CF_HDROP, Files({"/a"})}, {CF_UNICODETEXT, text}},
         {CF_UNICODETEXT},
         text},
        {"empty file list data", {{CF_HDROP, ""}}, {}, ""},
        {"picture", {{CF_DIB, Dib()}}, {}, ""},
    };
    for (const auto& c : cases) {
        MCContentDataBasePtr clip = std::make_shared<MCContentDataBase>();
        for (const auto& [id, bytes] : c.formats)
            clip->AddFormat(MakeFormat(id, bytes));
        ToPlainText(clip);
        EXPECT_EQ(Ids(clip), c.ids) << c.name;
        if (!c.ids.empty()) {
            EXPECT_EQ(Str(clip->formats[0]->data), c.textBytes) << c.name;
        }
    }
    MCContentDataBasePtr none;
    ToPlainText(none);
    EXPECT_FALSE(none);
}

TEST(PlainTextTest, LongFileNamesAreCut)
{
    MCContentDataBasePtr clip = std::make_shared<MCContentDataBase>();
    clip->AddFormat(MakeFormat(CF_HDROP, Files({"/" + wxString('x', 1500)})));
    ToPlainText(clip);
    ASSERT_EQ(clip->formats.size(), 1u);
    EXPECT_EQ(clip->formats[0]->data.GetDataLen(), (2 + 1023 + 1) * 2u);
}

} // namespace
