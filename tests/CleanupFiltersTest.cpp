// The clean-up wizard's choices turned into conditions, without a display:
// the condition texts and their parameters, and on a history of clips of
// every kind, size, age and program, that each choice counts and deletes
// exactly the clips a condition written independently in SQL selects, never
// a starred one; and the deletion of duplicates.
#include "Core/CleanupFilters.h"
#include "ClipDatabaseSupport.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "HistoryFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace cliptest;

namespace {

std::vector<wxString> Values(const FilterHelper& filter)
{
    return std::vector<wxString>(filter.paramValues.begin(), filter.paramValues.end());
}

// A history of 240 clips: every type, starred or not, sizes, description
// lengths, programs (one without a name) and ages from today to a month.
void InsertVariedHistory(MyDataProvider& provider, const wxDateTime& today)
{
    const char* const apps[] = {"editor", "browser", "", "terminal"};
    const int ages[] = {0, 1, 5, 9, 10, 30, 31};
    for (int i = 0; i < 240; ++i) {
        historytest::FixtureClip clip;
        clip.title = wxString::Format("clip %i", i);
        clip.type = i % 6;
        clip.starred = i % 7 == 3 ? 1 : 0;
        clip.appname = apps[i % 4];
        clip.description = wxString('d', static_cast<size_t>(1 + i % 15));
        clip.created = (today - wxDateSpan::Days(ages[i % 7])).Format("%Y-%m-%d %H:%M:%S");
        const int id = historytest::Insert(provider, clip);
        SqlStatement size =
            provider.GetDatabase()->PrepareStatement("UPDATE log SET datasize = ? WHERE id = ?;");
        size.Bind(1, (i % 5) * 60000);
        size.Bind(2, id);
        size.ExecuteUpdate();
    }
}

} // namespace

TEST(CleanupFiltersTest, TheConditionTextsAndTheirParameters)
{
    const wxDateTime now(12, wxDateTime::Mar, 2024, 15, 30, 0);
    FilterHelper filter;

    // The page's defaults: formats, sizes and lengths joined by OR, limited
    // to unstarred clips created before the start of the day nine days ago.
    BuildFormatFilter(filter, CleanupFormatChoices(), now);
    EXPECT_EQ(filter.GetFilterText(),
              " (  type IN ( ?,  ?,  ?)  OR datasize > ?  OR "
              "LENGTH(description) < ?  ) AND starred = 0  AND created < ? ");
    EXPECT_EQ(Values(filter),
              (std::vector<wxString>{"5", "4", "0", "512000", "10", "2024-03-03T00:00:00"}));
    EXPECT_EQ(filter.paramTypes,
              (std::vector<int>{PT_INT, PT_INT, PT_INT, PT_INT, PT_INT, PT_DATETIME}));

    CleanupFormatChoices large;
    large.pictures = large.fileLists = large.unknownFormat = large.shortTexts = false;
    large.olderThan = false;
    large.largeClipsKb = 100;
    BuildFormatFilter(filter, large, now);
    EXPECT_EQ(filter.GetFilterText(), " (  datasize > ?  ) AND starred = 0 ");
    EXPECT_EQ(Values(filter), std::vector<wxString>{"102400"});

    CleanupFormatChoices plain = large;
    plain.largeClips = false;
    plain.plainText = true;
    BuildFormatFilter(filter, plain, now);
    EXPECT_EQ(filter.GetFilterText(), " (  type IN ( ?)  ) AND starred = 0 ");
    EXPECT_EQ(Values(filter), std::vector<wxString>{"1"});

    // Nothing chosen: empty, whatever the age says.
    CleanupFormatChoices nothing = plain;
    nothing.plainText = false;
    nothing.olderThan = true;
    BuildFormatFilter(filter, nothing, now);
    EXPECT_TRUE(filter.GetFilterText().empty());
    EXPECT_TRUE(filter.paramValues.empty());

    wxArrayString entries;
    entries.Add("12 - editor");
    entries.Add("3 - ");
    BuildApplicationsFilter(filter, entries, true, 1, now);
    EXPECT_EQ(filter.GetFilterText(), " appname IN (  ?,  ?) AND starred = 0  AND created < ? ");
    EXPECT_EQ(Values(filter), (std::vector<wxString>{"editor", "", "2024-03-12T00:00:00"}));
    EXPECT_EQ(filter.paramTypes, (std::vector<int>{PT_TEXT, PT_TEXT, PT_DATETIME}));
    BuildApplicationsFilter(filter, wxArrayString(), true, 1, now);
    EXPECT_TRUE(filter.GetFilterText().empty());

    // The cut-off: the start of today for 1 day, nine days before for 10.
    EXPECT_EQ(CleanupCutOffDate(1, now), wxDateTime(12, wxDateTime::Mar, 2024));
    EXPECT_EQ(CleanupCutOffDate(10, now), wxDateTime(3, wxDateTime::Mar, 2024));
}

TEST(CleanupFiltersTest, EveryChoiceCountsAndDeletesExactlyWhatItsConditionSays)
{
    PrepareEngine();
    Reports reports;
    const auto format = [](auto change) {
        CleanupFormatChoices choices;
        change(choices);
        return choices;
    };
    struct Case
    {
        const char* name;
        // Builds the wizard's filter.
        std::function<void(MyDataProvider&, FilterHelper&)> build;
        // The same choice written as plain SQL.
        const char* where;
    };
    // One moment for the clips, the wizard and the plain SQL (its "NOW"), so
    // the test never depends on when it runs.
    const wxDateTime now = wxDateTime::Now();
    const wxString nowText = "'" + now.Format("%Y-%m-%d %H:%M:%S") + "'";
    const auto formats = [now](const CleanupFormatChoices& choices) {
        return [choices, now](MyDataProvider&, FilterHelper& filter) {
            BuildFormatFilter(filter, choices, now);
        };
    };
    // The entries of the named programs as the wizard's list shows them.
    const auto programs = [now](std::set<wxString> names, bool older, int days) {
        return [names, older, days, now](MyDataProvider& provider, FilterHelper& filter) {
            wxArrayString chosen;
            for (const wxString& entry : provider.GetListAppnamesAndCountForCleanupWizard())
                if (names.count(entry.AfterFirst('-').Mid(1)))
                    chosen.Add(entry);
            ASSERT_EQ(chosen.size(), names.size());
            BuildApplicationsFilter(filter, chosen, older, days, now);
        };
    };
    const Case cases[] = {
        {"the defaults", formats(CleanupFormatChoices()),
         "(type IN (5, 4, 0) OR datasize > 512000 OR length(description) < 10) AND "
         "created < date(NOW, '-9 days')"},
        {"large clips only", formats(format([](CleanupFormatChoices& c) {
             c.pictures = c.fileLists = c.unknownFormat = c.shortTexts = c.olderThan = false;
             c.largeClipsKb = 100;
         })),
         "datasize > 102400"},
        {"plain text only", formats(format([](CleanupFormatChoices& c) {
             c.pictures = c.fileLists = c.unknownFormat = c.shortTexts = c.largeClips = false;
             c.olderThan = false;
             c.plainText = true;
         })),
         "type = 1"},
        {"every format, older than one day", formats(format([](CleanupFormatChoices& c) {
             c.plainText = c.richText = c.html = true;
             c.largeClips = c.shortTexts = false;
             c.olderThanDays = 1;
         })),
         "created < date(NOW)"},
        {"short texts, older than 31 days", formats(format([](CleanupFormatChoices& c) {
             c.pictures = c.fileLists = c.unknownFormat = c.largeClips = false;
             c.shortTextChars = 4;
             c.olderThanDays = 31;
         })),
         "length(description) < 4 AND created < date(NOW, '-30 days')"},
        {"one program", programs({"editor"}, false, 1), "appname = 'editor'"},
        {"two programs, one without a name, older than 10 days",
         programs({"browser", ""}, true, 10),
         "appname IN ('browser', '') AND created < date(NOW, '-9 days')"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(":memory:", wxString()));
        InsertVariedHistory(provider, now);
        const std::vector<int> all = historytest::Ids(provider);
        const std::vector<int> starred = historytest::Ids(provider, "starred = 1");
        wxString where = c.where;
        where.Replace("NOW", nowText);
        const std::vector<int> chosen = historytest::Ids(provider, "starred = 0 AND " + where);
        ASSERT_FALSE(chosen.empty());
        ASSERT_LT(chosen.size(), all.size());

        const auto filter = std::make_shared<FilterHelper>();
        c.build(provider, *filter);
        ASSERT_FALSE(filter->GetFilterText().empty());
        EXPECT_EQ(provider.GetCountClipInDatabase(filter), static_cast<int>(chosen.size()));

        MakeDeletionStatement(*filter);
        ASSERT_TRUE(provider.RunSQLUsingFilter(filter));
        std::vector<int> expected;
        std::set<int> gone(chosen.begin(), chosen.end());
        for (int id : all)
            if (!gone.count(id))
                expected.push_back(id);
        EXPECT_EQ(historytest::Ids(provider), expected);
        EXPECT_EQ(historytest::Ids(provider, "starred = 1"), starred);
    }
    EXPECT_TRUE(reports.Errors().empty());
}

TEST(CleanupFiltersTest, DuplicatesGoAndTheNewestOrStarredCopyStays)
{
    PrepareEngine();
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(":memory:", wxString()));
    struct Row
    {
        const char* title;
        const char* text;
        int starred;
    };
    // Ids 1 to 10, in this order.
    const Row rows[] = {
        {"same", "same", 0},        {"same", "same", 0},        {"same", "same", 0}, // 1, 2 go
        {"newest starred", "x", 0}, {"newest starred", "x", 1},                      // 4 goes
        {"older starred", "y", 1},  {"older starred", "y", 0},                       // both stay
        {"title", "one", 0},        {"title", "two", 0}, // differ in data
        {"other title", "one", 0},                       // differs in title
    };
    for (const Row& row : rows) {
        historytest::FixtureClip clip;
        clip.title = row.title;
        clip.text = row.text;
        clip.starred = row.starred;
        historytest::Insert(provider, clip);
    }
    const auto filter = std::make_shared<FilterHelper>();
    filter->filterText = deleteDuplicatesSql;
    ASSERT_TRUE(provider.RunSQLUsingFilter(filter));
    EXPECT_EQ(historytest::Ids(provider), (std::vector<int>{3, 5, 6, 7, 8, 9, 10}));
}
