// Snippet items in memory and in the database: the kinds CreateSNData makes
// and what each does with operations it does not have, storing new and
// changed items, clip snippets read back format for format, and the previews
// and descriptions that the clip editor makes of a clip.
#include "ClipDatabaseSupport.h"
#include "SnippetsSupport.h"
#include "StubHosts.h"
#include "TestSupport.h"

#include "Base/ClipboardFormats.h"
#include "Base/DropFiles.h"
#include "Base/Utf16.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipPreview.h"
#include "Core/RtfText.h"
#include "Core/SNData.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <cstring>
#include <typeinfo>

using namespace cliptest;
using namespace snippetstest;

namespace {

MCFormatDataPtr Format(int id, const void* bytes, size_t size)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(id);
    format->data.AppendData(bytes, size);
    return format;
}

MCFormatDataPtr Format(int id, const std::string& bytes)
{
    return Format(id, bytes.data(), bytes.size());
}

MCFormatDataPtr TextFormat(const wxString& text)
{
    auto format = std::make_shared<MCFormatData>();
    format->SetFormat(CF_UNICODETEXT);
    platform::AppendUtf16Le(format->data, text, true);
    return format;
}

// A bitmap information header of `headerSize` bytes, cut to `keep` bytes.
std::string DibHeader(uint32_t headerSize, int32_t width, int32_t height, uint16_t bits,
                      size_t keep)
{
    std::string bytes(headerSize, '\0');
    std::memcpy(&bytes[0], &headerSize, 4);
    std::memcpy(&bytes[4], &width, 4);
    std::memcpy(&bytes[8], &height, 4);
    const uint16_t planes = 1;
    std::memcpy(&bytes[12], &planes, 2);
    std::memcpy(&bytes[14], &bits, 2);
    return bytes.substr(0, keep);
}

class SnippetItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(sandbox.File("notes.sdb")), wxString()));
    }

    int Count() { return provider.ExecuteScalarHelper("SELECT count(*) FROM common;", "count"); }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    Reports reports;
    TimedProvider provider;
};

} // namespace

TEST_F(SnippetItemsTest, CreateSNDataMakesTheItemOfEachTypeAndPlainItemsForTheRest)
{
    const struct
    {
        int type;
        const std::type_info& kind;
    } cases[] = {
        {0, typeid(SNDataFolder)}, {1, typeid(SNDataBase)}, {2, typeid(SNDataText)},
        {3, typeid(SNDataBase)},   {4, typeid(SNDataClip)}, {7, typeid(SNDataBase)},
        {255, typeid(SNDataBase)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const SNDataBasePtr item = CreateSNData(c.type);
        EXPECT_EQ(typeid(*item), c.kind);
        EXPECT_EQ(item->type, c.type);
        EXPECT_EQ(item->id, -1);
        EXPECT_EQ(item->pid, -1);
        EXPECT_EQ(item->pos, -1);
        EXPECT_TRUE(item->name.empty() && item->data.empty() && item->description.empty());
    }

    // What a plain item or a folder cannot do is logged and changes nothing.
    StubSnippetHost host;
    EXPECT_FALSE(CreateSNData(1)->Edit(host));
    EXPECT_FALSE(CreateSNData(7)->Edit(host));
    EXPECT_EQ(CreateSNData(7)->GetMCContentDataBase(), nullptr);
    EXPECT_FALSE(CreateSNData(SNDataBase::SNT_FOLDER)->Paste(host));
    CreateSNData(SNDataBase::SNT_FOLDER)->CopyToCB(host);
    EXPECT_EQ(CreateSNData(SNDataBase::SNT_FOLDER)->GetMCContentDataBase(), nullptr);
    EXPECT_EQ(reports.Errors(), std::vector<wxString>(6, "SNDataBase !!!"));
}

TEST_F(SnippetItemsTest, ContentOfTextAndClipItems)
{
    SNDataBasePtr text = CreateSNData(SNDataBase::SNT_TEXT);
    text->data = wxString::FromUTF8("Grüße 🙂");
    const MCContentDataBasePtr first = text->GetMCContentDataBase();
    const MCContentDataBasePtr second = text->GetMCContentDataBase();
    EXPECT_NE(first, second); // made anew every time
    ASSERT_EQ(first->formats.size(), 1u);
    EXPECT_EQ(first->formats[0]->format, CF_UNICODETEXT);
    EXPECT_EQ(platform::DecodeUtf16Le(first->formats[0]->data.GetData(),
                                      first->formats[0]->data.GetDataLen(), false),
              text->data + wxUniChar(0));

    SNDataBasePtr clip = CreateSNData(SNDataBase::SNT_CLIP);
    EXPECT_EQ(clip->GetMCContentDataBase(), clip->GetMCContentDataBase()); // its own, shared
    EXPECT_TRUE(clip->GetMCContentDataBase()->formats.empty());
}

TEST_F(SnippetItemsTest, SavingInsertsOnceThenUpdatesTheSameRow)
{
    SNDataBasePtr item = CreateSNData(SNDataBase::SNT_TEXT);
    item->pid = 0;
    item->pos = provider.GetCountChildForId(0) + 1;
    item->name = " padded ";
    item->data = "line 1\nline 2";
    ASSERT_TRUE(provider.SaveSnippetData(item));
    EXPECT_EQ(item->id, 1);
    EXPECT_TRUE(provider.modified);
    item->name = "renamed";
    ASSERT_TRUE(provider.SaveSnippetData(item));
    EXPECT_EQ(item->id, 1);
    EXPECT_EQ(Count(), 1);

    const SNDataBasePtr read = provider.GetSnippetData(1);
    ASSERT_TRUE(read);
    EXPECT_EQ(typeid(*read), typeid(SNDataText));
    EXPECT_EQ(read->name, "renamed");
    EXPECT_EQ(read->data, "line 1\nline 2");
    EXPECT_EQ(read->pid, 0);
    EXPECT_EQ(read->pos, 1);
    EXPECT_EQ(provider.GetSnippetFieldText(1, "data"), "line 1\nline 2");
    EXPECT_EQ(provider.GetCountChildForId(1), 0);
    EXPECT_EQ(provider.GetCountChildForId(42), 0);
    EXPECT_TRUE(reports.Asserts().empty());
}

TEST_F(SnippetItemsTest, ClipItemsReadBackFormatForFormat)
{
    const struct
    {
        const char* name;
        std::vector<MCFormatDataPtr> formats;
    } cases[] = {
        {"several formats, in their order",
         {Format(GetFormatIdByName("Rich Text Format"), "{\\rtf1 bold}"), TextFormat("bold"),
          Format(CF_DIB, DibHeader(40, 640, 480, 24, 40)),
          Format(GetFormatIdByName("application/x-binary"), std::string("\0\1\2\xff", 4))}},
        {"no format at all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = CreateSNData(SNDataBase::SNT_CLIP);
        auto* clip = static_cast<SNDataClip*>(item.get());
        clip->pContent->formats = c.formats;
        item->pid = 0;
        item->pos = 1;
        item->name = "clip";
        item->description = "what it is";
        ASSERT_TRUE(provider.SaveSnippetData(item));

        const SNDataBasePtr read = provider.GetSnippetData(item->id);
        ASSERT_TRUE(read);
        auto* readClip = dynamic_cast<SNDataClip*>(read.get());
        ASSERT_TRUE(readClip);
        EXPECT_TRUE(read->data.empty());
        EXPECT_EQ(read->description, "what it is");
        ASSERT_EQ(readClip->pContent->formats.size(), c.formats.size());
        for (size_t i = 0; i < c.formats.size(); ++i) {
            const MCFormatData& got = *readClip->pContent->formats[i];
            EXPECT_EQ(got.format, c.formats[i]->format);
            EXPECT_EQ(got.name, c.formats[i]->name);
            EXPECT_EQ(Bytes(got.data), Bytes(c.formats[i]->data));
        }
    }
}

TEST_F(SnippetItemsTest, MissingRowsAndClosedDatabasesGiveTheFailureValueWithoutALog)
{
    EXPECT_EQ(provider.GetSnippetData(99), nullptr);
    EXPECT_EQ(provider.GetSnippetFieldText(99, "name"), "");
    ASSERT_EQ(reports.Asserts().size(), 2u);
    EXPECT_TRUE(reports.Asserts()[0].StartsWith("Can't get DATA for snippet.\n Error ("));
    EXPECT_TRUE(reports.Asserts()[1].StartsWith("Can't get ToolTip for snippet.\n Error ("));

    provider.Close();
    reports.Clear();
    auto item = CreateSNData(SNDataBase::SNT_TEXT);
    EXPECT_FALSE(provider.SaveSnippetData(item));
    EXPECT_EQ(item->id, -1);
    EXPECT_EQ(provider.GetSnippetData(1), nullptr);
    EXPECT_EQ(provider.GetSnippetFieldText(1, "name"), "");
    EXPECT_EQ(reports.Asserts(), std::vector<wxString>(3, "Database should be opened"));
    EXPECT_TRUE(reports.Errors().empty());
}

TEST(SnippetPreviewTest, ThePreviewOfAClipIsTheFirstOfItsKindsThatItHas)
{
    wxInitializer wx;
    const int rtf = GetFormatIdByName("Rich Text Format");
    const std::string fullHeader = DibHeader(40, 640, 480, 24, 40);
    const struct
    {
        const char* name;
        std::vector<MCFormatDataPtr> formats;
        wxString preview;
    } cases[] = {
        {"rich text before text",
         {TextFormat("plain"), Format(rtf, "{\\rtf1 {\\b rich}\\par}")},
         "rich\n"},
        {"text", {TextFormat("plain")}, "plain"},
        {"files",
         {Format(
             CF_HDROP,
             [] {
                 const wxMemoryBuffer block = platform::BuildDropFiles({"/home/a.txt", "/tmp/b"});
                 return std::string(static_cast<const char*>(block.GetData()), block.GetDataLen());
             }())},
         "List of copied files:\n\n\n/home/a.txt\n/tmp/b"},
        {"a picture", {Format(CF_DIB, fullHeader)}, "Image 640x480, 24 Bit Depth"},
        {"the V5 picture first",
         {Format(CF_DIB, fullHeader), Format(CF_DIBV5, DibHeader(124, 10, -20, 32, 124))},
         "Image 10x-20, 32 Bit Depth"},
        {"an empty V5 picture hides the other",
         {Format(CF_DIB, fullHeader), Format(CF_DIBV5, "")},
         ""},
        // The header comes from another program: a short one is not read.
        {"a header cut short", {Format(CF_DIB, fullHeader.substr(0, 12))}, ""},
        {"a header that claims more than there is",
         {Format(CF_DIB, DibHeader(124, 1, 1, 8, 40))},
         ""},
        {"an empty file list", {Format(CF_HDROP, "")}, ""},
        {"nothing it knows", {Format(GetFormatIdByName("application/x-binary"), "xyz")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCContentDataBase clip;
        clip.formats = c.formats;
        EXPECT_EQ(MakeClipPreviewText(clip), c.preview);
    }
}

TEST(SnippetPreviewTest, RichTextShowsItsTextOnly)
{
    const struct
    {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "\\f0\\cf1 Hello {\\b world}\\par second\\tab line}",
         "Hello world\nsecond\tline"},
        {"{\\rtf1 {\\*\\generator Writer;}{\\info{\\title T}}visible}", "visible"},
        {"{\\rtf1 caf\\'e9 \\u8364?\\uc2\\u9731xy!}", "caf\xc3\xa9 \xe2\x82\xac\xe2\x98\x83!"},
        {"{\\rtf1 a\\u-10179?\\u-8704?b}", "a\xf0\x9f\x98\x80"
                                           "b"}, // a surrogate pair
        {"{\\rtf1 \\{braces\\} and \\\\ slash}", "{braces} and \\ slash"},
        {"{\\rtf1 {\\pict\\pngblip 89504e47}after}", "after"},
        {"{\\rtf1 bin\\bin4 \x01\x02}\x03 end}", "bin end"},
        // Hostile or broken input ends where the bytes end.
        {"{\\rtf1 unclosed {{{{ groups", "unclosed  groups"},
        {"{\\rtf1 cut \\'e", "cut "},
        {"{\\rtf1 cut \\u", "cut "},
        {"{\\rtf1 cut \\bin999999999", "cut "},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(RtfToPlainText(c.rtf, std::strlen(c.rtf)), wxString::FromUTF8(c.text));
    }
    // Deep nesting costs nothing beyond the bytes, and text after a NUL is not read.
    const std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x" +
                             std::string(100000, '}') + std::string("\0hidden", 7);
    EXPECT_EQ(RtfToPlainText(deep.data(), deep.size()), "x");
}
