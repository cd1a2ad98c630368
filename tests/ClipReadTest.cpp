// Reading stored clips: the formats of one clip, the whole record, the next
// clip for Quick Copy, the description, the tooltip text, and the two
// summaries over many clips, each with its failure value and report.
#include "ClipDatabaseSupport.h"
#include "HistoryFixture.h"

#include "Base/ClipboardFormats.h"
#include "Core/ClipFormatNames.h"
#include "Core/ClipTooltipText.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"

#include <gtest/gtest.h>

#include <wx/init.h>

using namespace cliptest;
using namespace historytest;

namespace {

const wxString rule = "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=";

class ClipReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(":memory:", wxEmptyString));
        InsertStandard(provider);
    }

    // A clip of the given formats (names), a few bytes each.
    int StoreFormats(const std::vector<wxString>& names)
    {
        MCContentData clip;
        for (const wxString& name : names) {
            auto format = std::make_shared<MCFormatData>();
            format->SetFormat(GetFormatIdByName(name));
            format->data.AppendData("data", 4);
            clip.AddFormat(format);
        }
        clip.title = names.front();
        DuplicateCheckList none(0, &provider);
        const int id = provider.AddNewLogEntry(clip, &none, false);
        EXPECT_GT(id, 0) << (reports.Errors().empty() ? wxString() : reports.Errors().back());
        return id;
    }

    void Delete(int id)
    {
        provider.GetDatabase()->ExecuteUpdate(wxString::Format("DELETE FROM log WHERE id=%d;", id));
    }

    wxInitializer wx;
    Reports reports;
    MyDataProvider provider;
};

wxString TextOf(const MCContentDataBase& clip)
{
    const MCFormatDataPtr text = clip.GetFormat(CF_UNICODETEXT);
    if (!text)
        return "<none>";
    return wxString(static_cast<const char*>(text->data.GetData()), wxMBConvUTF16LE(),
                    text->data.GetDataLen())
        .BeforeFirst('\0');
}

TEST_F(ClipReadTest, QuickCopyStepsOverDeletedClipsAndStopsAtBothEnds)
{
    FixtureClip eleventh;
    eleventh.title = "kappa";
    eleventh.description = "kappa described";
    eleventh.type = 2;
    ASSERT_EQ(Insert(provider, eleventh), 11);
    Delete(9);

    const MCContentDataPtr older = provider.GetClipboardContentDataForQuickPaste(10, false);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->id, 8);
    EXPECT_EQ(older->description, "epsilon");
    EXPECT_EQ(older->type, 2);
    EXPECT_EQ(TextOf(*older), "epsilon");
    // Only the formats, id, description and type are read.
    EXPECT_EQ(older->title, "");
    EXPECT_EQ(older->appname, "");
    EXPECT_FALSE(older->created.IsValid());

    const MCContentDataPtr newer = provider.GetClipboardContentDataForQuickPaste(10, true);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->id, 11);
    EXPECT_EQ(newer->description, "kappa described");
    EXPECT_EQ(TextOf(*newer), "kappa");

    // Quick Copy steps from a clip that is itself gone, too.
    ASSERT_TRUE(provider.GetClipboardContentDataForQuickPaste(9, false));
    EXPECT_EQ(provider.GetClipboardContentDataForQuickPaste(9, false)->id, 8);

    // At the ends: nothing, and nothing reported.
    EXPECT_FALSE(provider.GetClipboardContentDataForQuickPaste(1, false));
    EXPECT_FALSE(provider.GetClipboardContentDataForQuickPaste(11, true));
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipReadTest, TheFormatsOfAMissingClipAreReportedAndItsDescriptionIsSilent)
{
    Delete(9);
    EXPECT_FALSE(provider.GetClipboardContentDataBase(9));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_EQ(reports.Errors()[0],
              "Can't get clipboard content from database.\n Error (100): Result is empty");

    reports.Clear();
    EXPECT_EQ(provider.GetDescriptionById(9), "");
    EXPECT_EQ(provider.GetDescriptionById(8), "epsilon");
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipReadTest, TheWholeRecordParsedOrWithItsBlobKept)
{
    const MCContentDataPtr clip = provider.GetMCContentDataFromDB(2, true);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->id, 2);
    EXPECT_EQ(clip->title, "Beta notes");
    EXPECT_EQ(clip->type, 3);
    EXPECT_EQ(clip->description, "Beta notes");
    EXPECT_EQ(clip->appname, "firefox");
    EXPECT_EQ(clip->apptitle, "window");
    EXPECT_EQ(clip->url, "https://example.org/beta");
    EXPECT_EQ(clip->created, wxDateTime(2, wxDateTime::Mar, 2018, 9, 5, 7));
    EXPECT_EQ(clip->created.GetMillisecond(), 0);
    EXPECT_EQ(TextOf(*clip), "Beta notes");
    EXPECT_EQ(clip->data.GetDataLen(), 0u);

    const MCContentDataPtr raw = provider.GetMCContentDataFromDB(2, false);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(raw->formats.empty());
    EXPECT_EQ(static_cast<int>(raw->data.GetDataLen()), raw->datasize);
    MCContentDataBase unpacked;
    unpacked.Load(raw->data, true);
    EXPECT_EQ(TextOf(unpacked), "Beta notes");
    EXPECT_TRUE(reports.Errors().empty());

    EXPECT_FALSE(provider.GetMCContentDataFromDB(99, true));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_EQ(reports.Errors()[0], "GetMCContentDataFromDB Error (100): Result is empty");
}

TEST_F(ClipReadTest, AnUnreadableCaptureTimeIsInvalid)
{
    FixtureClip odd;
    odd.title = "odd";
    odd.created = "not a time";
    const int id = Insert(provider, odd);
    const MCContentDataPtr clip = provider.GetMCContentDataFromDB(id, true);
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->created.IsValid());
    EXPECT_EQ(clip->title, "odd");
}

TEST_F(ClipReadTest, FormatNamesOfTheNewestClipsOnceEachInOrdinalOrder)
{
    StoreFormats({"CF_UNICODETEXT", "HTML Format"});
    StoreFormats({"CF_UNICODETEXT"});
    StoreFormats({"CF_UNICODETEXT", "Rich Text Format"});
    StoreFormats({"CF_DIB", "image/png"});

    const wxArrayString four = provider.GetFormatNamesForLastXClips(4);
    const std::vector<wxString> expected = {"CF_DIB", "CF_UNICODETEXT", "HTML Format",
                                            "Rich Text Format", "image/png"};
    EXPECT_EQ(std::vector<wxString>(four.begin(), four.end()), expected);

    const wxArrayString two = provider.GetFormatNamesForLastXClips(2);
    EXPECT_EQ(std::vector<wxString>(two.begin(), two.end()),
              (std::vector<wxString>{"CF_DIB", "CF_UNICODETEXT", "Rich Text Format", "image/png"}));

    EXPECT_TRUE(provider.GetFormatNamesForLastXClips(0).empty());
    // A negative count is not "no limit".
    EXPECT_TRUE(provider.GetFormatNamesForLastXClips(-1).empty());
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipReadTest, ApplicationsOfTheUnstarredClipsMostClipsFirst)
{
    const wxArrayString apps = provider.GetListAppnamesAndCountForCleanupWizard();
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0], "2 - gedit");
    // Equal counts come in the engine's order.
    EXPECT_EQ(std::set<wxString>({apps[1], apps[2]}),
              std::set<wxString>({"1 - gimp", "1 - nautilus"}));

    provider.GetDatabase()->ExecuteUpdate("UPDATE log SET starred = 1;");
    EXPECT_TRUE(provider.GetListAppnamesAndCountForCleanupWizard().empty());
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipReadTest, TooltipTextOfAStoredClip)
{
    // The options' defaults: the block below the description, and the
    // program's own word wrap.
    const ClipTooltipLayout defaults;
    EXPECT_EQ(provider.GetToolTipForItem(2, defaults),
              "\nBeta notes\n \n" + rule +
                  "\n Application: firefox\n Title: window\n URL: https://example.org/beta"
                  "\n Labels: Work\n Created: 2018-03-02 09:05:07\n" +
                  rule);
    // Unstarred: no labels line.
    EXPECT_EQ(provider.GetToolTipForItem(1, defaults),
              "\nalpha report\n \n" + rule +
                  "\n Application: gedit\n Title: window\n URL: \n Created: 2018-03-01 "
                  "10:00:00\n" +
                  rule);

    FixtureClip longOne;
    longOne.title = "long";
    longOne.description = wxString('w', 200);
    const wxString wrapped = provider.GetToolTipForItem(Insert(provider, longOne), defaults);
    EXPECT_TRUE(wrapped.StartsWith("\n" + wxString('w', 79) + "\n" + wxString('w', 80) + "\n"))
        << wrapped;

    // Only the start of a long description is read, with the same tooltip
    // as the whole gives: at, below and above the cut, in characters of any
    // length.
    const wxString wide = wxString::FromUTF8("\xC3\xA9\xF0\x9F\x98\x80");
    for (const size_t length :
         {maxTooltipChars - 1, maxTooltipChars, maxTooltipChars + 1, size_t(100'000)}) {
        wxString description;
        for (size_t i = 0; description.length() < length; ++i)
            description << (i % 7 == 3 ? wide[i % 2] : wxUniChar('a' + i % 26));
        FixtureClip clip;
        clip.title = "cut";
        clip.description = description;
        const wxString tooltip = provider.GetToolTipForItem(Insert(provider, clip), defaults);
        EXPECT_TRUE(tooltip.StartsWith(FormatTooltipText(description, true) + "\n" + rule))
            << length;
    }

    // A missing clip: an empty text, told to the assertion handler only.
    EXPECT_EQ(provider.GetToolTipForItem(99, defaults), "");
    EXPECT_TRUE(reports.Errors().empty());
    ASSERT_EQ(reports.Asserts().size(), 1u);
    EXPECT_EQ(reports.Asserts()[0], "Can't get ToolTip for item.\n Error (110): Result is empty");
}

TEST_F(ClipReadTest, AClosedDatabaseGivesEveryEmptyResultSilently)
{
    provider.Close();
    EXPECT_FALSE(provider.GetClipboardContentDataBase(1));
    EXPECT_FALSE(provider.GetClipboardContentDataForQuickPaste(1, true));
    EXPECT_FALSE(provider.GetMCContentDataFromDB(1, true));
    EXPECT_EQ(provider.GetDescriptionById(1), "");
    EXPECT_TRUE(provider.GetFormatNamesForLastXClips(5).empty());
    EXPECT_TRUE(provider.GetListAppnamesAndCountForCleanupWizard().empty());
    EXPECT_EQ(provider.GetToolTipForItem(1, ClipTooltipLayout()), "");
    EXPECT_TRUE(reports.Errors().empty());
    EXPECT_EQ(reports.Asserts().size(), 7u);
    for (const wxString& message : reports.Asserts())
        EXPECT_EQ(message, "Database should be opened");
}

} // namespace
