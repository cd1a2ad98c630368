// The query filter: the rows each filter selects, how it binds its values,
// and the counts and statements the clip database runs with it, over a small
// history of ten clips.
#include "ClipDatabaseSupport.h"
#include "HistoryFixture.h"
#include "TestSupport.h"

#include "Core/FilterHelper.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <functional>
#include <string>
#include <vector>

using namespace cliptest;
using namespace historytest;

namespace {

FilterHelperPtr Make(const std::function<void(FilterHelper&)>& build)
{
    auto filter = std::make_shared<FilterHelper>();
    build(*filter);
    return filter;
}

wxDateTime Local(int year, wxDateTime::Month month, int day, int hour, int minute, int second)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

class ClipQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(":memory:", wxEmptyString));
        InsertStandard(provider);
    }

    wxInitializer wx;
    Reports reports;
    MyDataProvider provider;
};

} // namespace

TEST_F(ClipQueryTest, EachFilterSelectsItsRows)
{
    // The history: 1 to 10, starred 2, 3, 4, 7, 8, 9; clips 2 and 4 carry
    // Work, 3 Workshop, 7 work; gedit made 1, 3 and 10, gimp 5, writer 8.
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<int> starred = {2, 3, 4, 7, 8, 9};
    struct Case
    {
        const char* name;
        std::function<void(FilterHelper&)> build;
        std::vector<int> rows;
    };
    const std::vector<Case> cases = {
        {"fresh", [](FilterHelper&) {}, all},
        {"first condition",
         [](FilterHelper& f) {
             f.AddCondition("appname = ?", true);
             f.AddStringParam("gedit");
         },
         {1, 3, 10}},
        {"second condition joined",
         [](FilterHelper& f) {
             f.AddCondition("appname = ?", true);
             f.AddStringParam("gedit");
             f.AddCondition("starred = 1", true);
         },
         {3}},
        {"second condition taken as it is",
         [](FilterHelper& f) {
             f.AddCondition("appname = ?", false);
             f.AddStringParam("gimp");
             f.AddCondition("OR appname = ?", false);
             f.AddStringParam("writer");
         },
         {5, 8}},
        {"unstarred view",
         [](FilterHelper& f) { f.SetListMode(LM_UNSTARRED, "Work"); },
         {1, 5, 6, 10}},
        {"starred view", [](FilterHelper& f) { f.SetListMode(LM_STARRED, ""); }, starred},
        {"all clips", [](FilterHelper& f) { f.SetListMode(LM_ALL, "Work"); }, all},
        {"unknown mode lists starred clips", [](FilterHelper& f) { f.SetListMode(9, ""); },
         starred},
        {"label view compares the whole label",
         [](FilterHelper& f) { f.SetListMode(LM_LABEL, "Work"); },
         {2, 4}},
        {"each mode replaces the whole filter",
         [](FilterHelper& f) {
             f.SetListMode(LM_LABEL, "Work");
             f.SetListMode(LM_UNSTARRED, "");
             f.SetListMode(LM_STARRED, "");
         },
         starred},
        {"clear empties all",
         [](FilterHelper& f) {
             f.SetListMode(LM_LABEL, "Work");
             f.Clear();
         },
         all},
        {"search after a view",
         [](FilterHelper& f) {
             f.SetListMode(LM_STARRED, "");
             f.AddCondition("(description LIKE ? OR title LIKE ?)", true);
             f.AddStringParam("%ta%");
             f.AddStringParam("%ta%");
         },
         {2, 4, 9}},
        {"integer",
         [](FilterHelper& f) {
             f.AddCondition("type = ?", true);
             f.AddIntParam(4);
         },
         {6}},
        // Clip 3 was made one second after clip 2, on the same day.
        {"date-time compares as the column is written",
         [](FilterHelper& f) {
             f.AddCondition("created < ?", true);
             f.AddDateParam(Local(2018, wxDateTime::Mar, 2, 9, 5, 8));
         },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterHelper filter;
        c.build(filter);
        // Here only a filter without a condition lists every clip.
        EXPECT_EQ(filter.IsSet(), c.rows != all);
        wxString sql = "SELECT id FROM log ";
        if (filter.IsSet())
            sql += "WHERE " + filter.GetFilterText();
        SqlStatement query = provider.GetDatabase()->PrepareStatement(sql + " ORDER BY id;");
        filter.BindParams(query);
        SqlResultSet rows = query.ExecuteQuery();
        std::vector<int> ids;
        while (rows.NextRow())
            ids.push_back(rows.GetInt(0));
        EXPECT_EQ(ids, c.rows);
    }
}

TEST(FilterHelperText, DateParameterReadBack)
{
    FilterHelper filter;
    filter.AddDateParam(Local(2018, wxDateTime::Mar, 2, 9, 5, 7));
    filter.AddStringParam("2018-03-02T09:05:07 and more"); // text after it is ignored
    filter.AddStringParam("2018-03-02 09:05:07");          // not the ISO form with T
    filter.AddStringParam("yesterday");
    filter.AddDateParam(wxDateTime()); // an invalid date-time

    EXPECT_EQ(filter.GetDateParam(0), Local(2018, wxDateTime::Mar, 2, 9, 5, 7));
    EXPECT_EQ(filter.GetDateParam(1), Local(2018, wxDateTime::Mar, 2, 9, 5, 7));
    EXPECT_FALSE(filter.GetDateParam(2).IsValid());
    EXPECT_FALSE(filter.GetDateParam(3).IsValid());
    EXPECT_FALSE(filter.GetDateParam(4).IsValid());
    EXPECT_FALSE(filter.GetDateParam(5).IsValid()); // no such parameter
}

TEST(FilterHelperBinding, EachKindBindsAsTheColumnsCompare)
{
    PrepareEngine();
    SqlDatabase db;
    db.Open(":memory:");
    FilterHelper filter;
    filter.AddStringParam("it's; DROP TABLE log");
    filter.AddIntParam(-5);
    filter.AddDateParam(Local(2018, wxDateTime::Mar, 2, 9, 5, 7));
    SqlStatement statement = db.PrepareStatement("SELECT ?, typeof(?2), ?2, typeof(?3), ?3;");
    filter.BindParams(statement);
    SqlResultSet row = statement.ExecuteQuery();
    ASSERT_TRUE(row.NextRow());
    EXPECT_EQ(row.GetAsString(0), "it's; DROP TABLE log");
    EXPECT_EQ(row.GetAsString(1), "integer");
    EXPECT_EQ(row.GetInt(2), -5);
    EXPECT_EQ(row.GetAsString(3), "text");
    EXPECT_EQ(row.GetAsString(4), "2018-03-02 09:05:07");
}

TEST(FilterHelperBinding, RefusesWhatItCannotBind)
{
    PrepareEngine();
    SqlDatabase db;
    db.Open(":memory:");
    struct Case
    {
        const char* name;
        int type;
        const char* value;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"unknown kind", 7, "1", 103, "What is ParamType?"},
        {"date-time that does not parse", PT_DATETIME, "2018-03-02 09:05:07", 1000, nullptr},
        {"integer that does not parse", PT_INT, "12abc", 1000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterHelper filter;
        filter.AddStringParam("first");
        filter.paramTypes.push_back(c.type);
        filter.paramValues.Add(c.value);
        SqlStatement statement = db.PrepareStatement("SELECT ?, ?;");
        try {
            filter.BindParams(statement);
            ADD_FAILURE() << "bound";
        } catch (const SqlException& e) {
            EXPECT_EQ(e.GetErrorCode(), c.code);
            if (c.message) {
                EXPECT_EQ(e.GetMessage(), c.message);
            }
        }
        // The parameters before the bad one stay bound.
        SqlResultSet row = statement.ExecuteQuery();
        ASSERT_TRUE(row.NextRow());
        EXPECT_EQ(row.GetAsString(0), "first");
    }
}

TEST_F(ClipQueryTest, CountsByViewAndSearch)
{
    struct Case
    {
        const char* name;
        std::function<void(FilterHelper&)> build;
        int count;
    };
    const std::vector<Case> cases = {
        {"no filter", [](FilterHelper&) {}, 10},
        {"all clips view", [](FilterHelper& f) { f.SetListMode(LM_ALL, ""); }, 10},
        {"unstarred", [](FilterHelper& f) { f.SetListMode(LM_UNSTARRED, ""); }, 4},
        {"starred", [](FilterHelper& f) { f.SetListMode(LM_STARRED, ""); }, 6},
        // Clips 2 and 4 carry Work; 3 carries Workshop, 7 work, 8 W_rk.
        {"label", [](FilterHelper& f) { f.SetListMode(LM_LABEL, "Work"); }, 2},
        {"label in other letter case", [](FilterHelper& f) { f.SetListMode(LM_LABEL, "work"); }, 1},
        {"label with an underscore", [](FilterHelper& f) { f.SetListMode(LM_LABEL, "W_rk"); }, 1},
        {"label with a percent sign", [](FilterHelper& f) { f.SetListMode(LM_LABEL, "100%"); }, 1},
        {"label nobody carries", [](FilterHelper& f) { f.SetListMode(LM_LABEL, "Nope"); }, 0},
        {"label part", [](FilterHelper& f) { f.SetListMode(LM_LABEL, "Wor"); }, 0},
        {"search",
         [](FilterHelper& f) {
             f.AddCondition("(description LIKE ? OR title LIKE ?)", true);
             f.AddStringParam("%REPORT%");
             f.AddStringParam("%REPORT%");
         },
         1},
        {"search beyond ASCII ignores letter case",
         [](FilterHelper& f) {
             f.AddCondition("title LIKE ?", true);
             f.AddStringParam(wxString::FromUTF8("%ärger%"));
         },
         1},
        {"application",
         [](FilterHelper& f) {
             f.AddCondition("appname LIKE ?", true);
             f.AddStringParam("gedit");
         },
         3},
        {"type as integer",
         [](FilterHelper& f) {
             f.AddCondition("type = ?", true);
             f.AddIntParam(1);
         },
         6},
        {"created before a time",
         [](FilterHelper& f) {
             f.AddCondition("created < ?", true);
             f.AddDateParam(Local(2018, wxDateTime::Mar, 2, 9, 5, 8));
         },
         2},
        {"starred text clips",
         [](FilterHelper& f) {
             f.SetListMode(LM_STARRED, "");
             f.AddCondition("type = ?", true);
             f.AddIntParam(1);
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(provider.GetCountClipInDatabase(Make(c.build)), c.count);
    }
    EXPECT_EQ(provider.GetCountClipInDatabase(nullptr), 10);
    EXPECT_EQ(provider.GetCountStarredClipInDatabase(), 6);
    EXPECT_EQ(provider.GetCountNotStarredClipInDatabase(), 4);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipQueryTest, StarredCountTakesAnyPositiveFlag)
{
    provider.GetDatabase()->ExecuteUpdate("UPDATE log SET starred = 2 WHERE id = 1;");
    EXPECT_EQ(provider.GetCountStarredClipInDatabase(), 7);
    EXPECT_EQ(provider.GetCountNotStarredClipInDatabase(), 3);
}

TEST_F(ClipQueryTest, FailingCountIsLoggedWithItsCondition)
{
    auto broken = Make([](FilterHelper& f) { f.AddCondition("nosuchcolumn = 1", true); });
    EXPECT_EQ(provider.GetCountClipInDatabase(broken), 0);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith("GetCountClipInDatabase Error :  nosuchcolumn = 1 "))
        << reports.Errors()[0];
    EXPECT_NE(reports.Errors()[0].Find("Error (1): "), wxNOT_FOUND);

    reports.Clear();
    auto unknownKind = Make([](FilterHelper& f) {
        f.AddCondition("type = ?", true);
        f.paramTypes.push_back(5);
        f.paramValues.Add("1");
    });
    EXPECT_EQ(provider.GetCountClipInDatabase(unknownKind), 0);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_NE(reports.Errors()[0].Find("Error (103): What is ParamType?"), wxNOT_FOUND);
}

TEST_F(ClipQueryTest, RunSqlUsingFilterRunsTheWholeStatement)
{
    auto filter = Make([](FilterHelper& f) { f.SetListMode(LM_UNSTARRED, ""); });
    filter->filterText = "delete from log where " + filter->filterText;
    EXPECT_TRUE(provider.RunSQLUsingFilter(filter));
    EXPECT_EQ(Ids(provider), (std::vector<int>{2, 3, 4, 7, 8, 9}));

    // Values are bound, so text that looks like SQL is only a value.
    auto byTitle = Make([](FilterHelper& f) {
        f.filterText = "delete from log where title = ?";
        f.AddStringParam("x' OR 1=1 --");
    });
    EXPECT_TRUE(provider.RunSQLUsingFilter(byTitle));
    EXPECT_EQ(Ids(provider).size(), 6u);
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipQueryTest, RunSqlUsingFilterRefusesAnEmptyOrBrokenStatement)
{
    EXPECT_FALSE(provider.RunSQLUsingFilter(std::make_shared<FilterHelper>()));
    EXPECT_FALSE(provider.RunSQLUsingFilter(nullptr));
    EXPECT_EQ(reports.Asserts().size(), 2u);
    EXPECT_TRUE(reports.Errors().empty());

    auto broken = Make([](FilterHelper& f) { f.filterText = "delete from nowhere"; });
    EXPECT_FALSE(provider.RunSQLUsingFilter(broken));
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(reports.Errors()[0].StartsWith("Can't RunSQLUsingFilter.\n Error (1): "));
    EXPECT_EQ(Ids(provider).size(), 10u);
}

TEST(ClipQueryClosed, EveryOperationFailsWithoutTouchingAnything)
{
    wxInitializer wx;
    Reports reports;
    MyDataProvider provider;
    auto filter = std::make_shared<FilterHelper>();
    filter->SetListMode(LM_UNSTARRED, "");
    EXPECT_EQ(provider.GetCountClipInDatabase(filter), 0);
    EXPECT_EQ(provider.GetCountStarredClipInDatabase(), 0);
    EXPECT_EQ(provider.GetCountNotStarredClipInDatabase(), 0);
    EXPECT_FALSE(provider.RunSQLUsingFilter(filter));
    EXPECT_EQ(reports.Asserts().size(), 4u);
    for (const wxString& message : reports.Asserts())
        EXPECT_NE(message.Find("Database should be opened"), wxNOT_FOUND) << message;
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipQueryTest, SearchesReadTheListIndexAndSelectTheSameRows)
{
    // Opening made the indexes; the table is as other programs know it.
    ASSERT_TRUE(provider.HasListIndex());
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar(
                  "SELECT count(*) FROM sqlite_schema WHERE name IN ('kestrilog_rows', "
                  "'kestrilog_starred');"),
              2);
    const auto textSearch = [](const wxString& pattern) {
        return [pattern](FilterHelper& f) {
            MyDataProvider::AddTextSearch(f, pattern);
        };
    };
    struct Search
    {
        std::function<void(FilterHelper&)> build;
        bool readsDescription;
    };
    const Search searches[] = {
        {[&](FilterHelper& f) {
             f.SetListMode(LM_ALL, "");
             textSearch("%A%")(f);
         },
         true},
        {[&](FilterHelper& f) {
             f.SetListMode(LM_UNSTARRED, "");
             textSearch("%e%")(f);
         },
         true},
        {[](FilterHelper& f) {
             f.SetListMode(LM_ALL, "");
             f.AddCondition("appname LIKE ?", true);
             f.AddStringParam("%KATE%");
             f.AddCondition("(apptitle LIKE ? OR url LIKE ?)", true);
             f.AddStringParam("%%");
             f.AddStringParam("%%");
             f.AddCondition("type IN(?, ?, ?)", true);
             f.AddIntParam(1);
             f.AddIntParam(3);
             f.AddIntParam(2);
         },
         false},
    };
    for (const Search& search : searches) {
        const FilterHelperPtr plain = Make(search.build);
        const FilterHelperPtr indexed = Make(search.build);
        indexed->indexHint = MyDataProvider::listIndex;
        const int count = provider.GetCountClipInDatabase(plain);
        EXPECT_GT(count, 0);
        EXPECT_EQ(provider.GetCountClipInDatabase(indexed), count);
        // The index holds every column a search or view asks about but the
        // end of a long description: the engine reads the table for nothing
        // else.
        SqlStatement plan = provider.GetDatabase()->PrepareStatement(
            "EXPLAIN QUERY PLAN SELECT id, title, type, starred, url FROM log INDEXED BY "
            "kestrilog_rows WHERE " +
            indexed->GetFilterText() + " ORDER BY id DESC LIMIT 100;");
        indexed->BindParams(plan);
        SqlResultSet steps = plan.ExecuteQuery();
        ASSERT_TRUE(steps.NextRow());
        EXPECT_TRUE(steps.GetAsString(3).Contains(search.readsDescription
                                                      ? "USING INDEX kestrilog_rows"
                                                      : "COVERING INDEX kestrilog_rows"))
            << steps.GetAsString(3);
    }
    EXPECT_TRUE(reports.Errors().empty());
}

// The index holds the start of each description: a search finds the clips
// that a search of the whole descriptions finds, whatever lies beyond that
// start, whatever the pattern.
TEST_F(ClipQueryTest, SearchesOfLongDescriptionsFindWhatTheWholeTextHolds)
{
    const int chars = MyDataProvider::listDescriptionChars;
    const auto repeat = [](const char* piece, int times) {
        wxString text;
        for (int i = 0; i < times; ++i)
            text += wxString::FromUTF8(piece);
        return text;
    };
    const wxString descriptions[] = {
        "short needle",
        repeat("x", chars - 7) + "needle",
        repeat("x", chars - 6) + "needle",
        repeat("x", chars - 5) + "needle",
        repeat("\xc3\xa4", chars - 3) + "needle",
        repeat("\xc3\xa4", 5 * chars) + "needle",
        "needle" + repeat("\xf0\x9f\x98\x80", 2 * chars),
        repeat("y", 3 * chars),
        repeat("\xc3\xa4", chars),
    };
    SqlStatement insert = provider.GetDatabase()->PrepareStatement(
        "INSERT INTO log (title, type, description, data) VALUES ('long', 1, ?, '');");
    for (const wxString& description : descriptions) {
        insert.Bind(1, description);
        insert.ExecuteUpdate();
        insert.Reset();
    }
    const auto ids = [&](const wxString& sql, const wxString& pattern, int patterns) {
        SqlStatement query = provider.GetDatabase()->PrepareStatement(sql);
        for (int i = 1; i <= patterns; ++i)
            query.Bind(i, pattern);
        SqlResultSet rows = query.ExecuteQuery();
        std::vector<int> found;
        while (rows.NextRow())
            found.push_back(rows.GetInt(0));
        return found;
    };
    for (const char* pattern : {"%needle%", "%NEEDLE", "%\xc3\xa4_needle%", "\xc3\xa4%", "%y",
                                "%\xc3\xa4", "needle%", "%"}) {
        SCOPED_TRACE(pattern);
        const wxString text = wxString::FromUTF8(pattern);
        const std::vector<int> whole = ids("SELECT id FROM log NOT INDEXED WHERE (description "
                                           "LIKE ? OR title LIKE ?) ORDER BY id;",
                                           text, 2);
        EXPECT_FALSE(whole.empty());
        EXPECT_EQ(ids("SELECT id FROM log INDEXED BY kestrilog_rows WHERE " +
                          MyDataProvider::TextSearchCondition() + " ORDER BY id;",
                      text, MyDataProvider::textSearchPatterns),
                  whole);
        auto filter = std::make_shared<FilterHelper>();
        MyDataProvider::AddTextSearch(*filter, text);
        filter->indexHint = MyDataProvider::listIndex;
        EXPECT_EQ(provider.GetCountClipInDatabase(filter), static_cast<int>(whole.size()));
    }
    EXPECT_TRUE(reports.Errors().empty());
}

TEST(ClipQueryIndexes, AFileWithoutTheIndexesGetsThemWhenOpened)
{
    PrepareEngine();
    wxInitializer wx;
    testsupport::Sandbox sandbox;
    const wxString file = wxString::FromUTF8(sandbox.File("older.db"));
    {
        MyDataProvider first;
        ASSERT_TRUE(first.Open(file, wxEmptyString));
        InsertStandard(first);
        // As an older file, or one that another program cleaned up.
        first.GetDatabase()->ExecuteUpdate("DROP INDEX kestrilog_rows;");
        first.GetDatabase()->ExecuteUpdate("DROP INDEX kestrilog_starred;");
    }
    MyDataProvider provider;
    ASSERT_TRUE(provider.Open(file, wxEmptyString));
    EXPECT_TRUE(provider.HasListIndex());
    auto search = std::make_shared<FilterHelper>();
    MyDataProvider::AddTextSearch(*search, "%a%");
    search->indexHint = MyDataProvider::listIndex;
    EXPECT_EQ(provider.GetCountClipInDatabase(search), 8);
}

// An earlier version lists through an index of every whole description,
// which it makes whenever it opens the file: opening drops it again, and
// each version goes on storing, searching and listing the same rows.
TEST(ClipQueryIndexes, TheFormerListIndexIsDroppedAndMayComeBack)
{
    PrepareEngine();
    wxInitializer wx;
    testsupport::Sandbox sandbox;
    const wxString file = wxString::FromUTF8(sandbox.File("shared.db"));
    const auto indexes = [](MyDataProvider& provider) {
        SqlResultSet rows = provider.GetDatabase()->ExecuteQuery(
            "SELECT name FROM sqlite_schema WHERE type = 'index' AND name LIKE 'kestrilog%' "
            "ORDER BY name;");
        std::vector<std::string> names;
        while (rows.NextRow())
            names.push_back(rows.GetAsString(0).ToStdString());
        return names;
    };
    const char* const former =
        "CREATE INDEX IF NOT EXISTS kestrilog_list ON log(id, starred, type, title, url, tags, "
        "appname, apptitle, description);";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            MyDataProvider provider;
            ASSERT_TRUE(provider.Open(file, wxEmptyString));
            if (round == 0)
                InsertStandard(provider);
            EXPECT_EQ(indexes(provider),
                      (std::vector<std::string>{"kestrilog_rows", "kestrilog_starred"}));
            // The earlier version at work on the same file.
            provider.GetDatabase()->ExecuteUpdate(former);
            provider.GetDatabase()->ExecuteUpdate(
                "INSERT INTO log (title, description, data) VALUES ('t', 'an earlier one', '');");
            EXPECT_EQ(provider.GetDatabase()->ExecuteScalar(
                          "SELECT count(*) FROM log INDEXED BY kestrilog_list WHERE "
                          "(description LIKE '%earlier%' OR title LIKE '%earlier%');"),
                      round + 1);
            SqlResultSet check = provider.GetDatabase()->ExecuteQuery("PRAGMA integrity_check;");
            ASSERT_TRUE(check.NextRow());
            EXPECT_EQ(check.GetAsString(0), "ok");
        }
        MyDataProvider provider;
        ASSERT_TRUE(provider.Open(file, wxEmptyString));
        EXPECT_EQ(indexes(provider),
                  (std::vector<std::string>{"kestrilog_rows", "kestrilog_starred"}));
        auto search = std::make_shared<FilterHelper>();
        MyDataProvider::AddTextSearch(*search, "%earlier%");
        search->indexHint = MyDataProvider::listIndex;
        EXPECT_EQ(provider.GetCountClipInDatabase(search), round + 1);
    }
}
