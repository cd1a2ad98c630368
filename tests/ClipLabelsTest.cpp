// Labels of clips (the tag list strings in `log`) and the options row.
#include "ClipDatabaseSupport.h"
#include "TestSupport.h"

#include "Core/DuplicateCheckList.h"
#include "Core/LabelList.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <numeric>

using namespace cliptest;

namespace {

wxArrayString Strings(std::initializer_list<const char*> items)
{
    wxArrayString strings;
    for (const char* item : items)
        strings.Add(item);
    return strings;
}

class ClipLabelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(sandbox.File("labels.db")), wxEmptyString));
    }

    // Stores a clip with a star flag and a tag list string; returns its id.
    int AddClip(bool starred, const wxString& tags)
    {
        DuplicateCheckList none(0, &provider);
        const int id = provider.AddNewLogEntry(TextClip("clip"), &none, false);
        SqlStatement update =
            provider.GetDatabase()->PrepareStatement("UPDATE log SET starred = ?, tags = ? "
                                                     "WHERE id = ?;");
        update.Bind(1, starred ? 1 : 0);
        update.Bind(2, tags);
        update.Bind(3, id);
        update.ExecuteUpdate();
        return id;
    }

    int Starred(int id)
    {
        SqlStatement query =
            provider.GetDatabase()->PrepareStatement("SELECT starred FROM log WHERE id = ?;");
        query.Bind(1, id);
        return query.ExecuteScalar();
    }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    Reports reports;
    MyDataProvider provider;
};

TEST_F(ClipLabelsTest, RemoveTag)
{
    const wxString quote = wxString::FromUTF8("O'Brien \"ü\"");
    const struct
    {
        const char* name;
        wxString before;
        bool starred;
        wxString tag;
        wxString after;
    } cases[] = {
        {"one of two", ",Home,Work,", true, "Work", ",Home,"},
        {"from the middle", ",a,b,c,", true, "b", ",a,c,"},
        {"not carried", ",Home,", true, "Work", ",Home,"},
        {"matched whole only", ",Workshop,", true, "Work", ",Workshop,"},
        {"case matters", ",work,", true, "Work", ",work,"},
        {"quotes are data", "," + quote + ",x,", true, quote, ",x,"},
        {"every label", ",a,b,", true, "", ","},
        {"every label of an unstarred clip", ",a,", false, "", ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddClip(c.starred, c.before);
        const int other = AddClip(c.starred, c.before);
        EXPECT_TRUE(provider.RemoveTag({id}, c.tag));
        EXPECT_EQ(provider.GetClipTags(id), c.after);
        EXPECT_EQ(provider.GetClipTags(other), c.before); // not listed: untouched
        EXPECT_EQ(Starred(id), c.starred ? 1 : 0);
    }
    EXPECT_TRUE(reports.Errors().empty());

    EXPECT_FALSE(provider.RemoveTag({}, "a"));
    EXPECT_EQ(reports.Asserts(), std::vector<wxString>{"vector size is null"});
}

TEST_F(ClipLabelsTest, GetClipTags)
{
    const int a = AddClip(true, ",a,");
    const int ab = AddClip(true, ",a,b,");
    EXPECT_EQ(provider.GetClipTags(ab), ",a,b,");
    EXPECT_EQ(provider.GetClipTags(std::vector<int>{a, ab}), ",a,,a,b,");
    EXPECT_EQ(provider.GetClipTags(std::vector<int>{ab}), ",a,b,");
    // Missing clips give nothing, and nothing is reported.
    EXPECT_EQ(provider.GetClipTags(999), "");
    EXPECT_EQ(provider.GetClipTags(std::vector<int>{999, a}), ",a,");
    EXPECT_TRUE(reports.Errors().empty());
}

// Lists longer than one statement may bind work alike, and change all or nothing.
TEST_F(ClipLabelsTest, LongIdListsAreHandledWhole)
{
    provider.Begin();
    std::vector<int> ids;
    for (int i = 0; i < 1201; ++i)
        ids.push_back(AddClip(true, ",x,y,"));
    provider.Commit();

    EXPECT_EQ(provider.GetClipTags(ids).length(), 1201u * 5);
    EXPECT_TRUE(provider.RemoveTag(ids, "x"));
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log WHERE tags = ',y,';"),
              1201);

    // A failure in a later slice leaves the earlier slices unchanged too.
    provider.GetDatabase()->ExecuteUpdate(
        "CREATE TRIGGER refuse BEFORE UPDATE ON log WHEN old.id = 1100 BEGIN SELECT "
        "RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(provider.RemoveTag(ids, ""));
    EXPECT_EQ(reports.Errors(), std::vector<wxString>{"Can't remove tag.\n Error (19): refused"});
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log WHERE tags = ',y,';"),
              1201);

    // The same inside a transaction of the caller, which stays open and usable.
    provider.Begin();
    EXPECT_FALSE(provider.RemoveTag(ids, ""));
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log WHERE tags = ',y,';"),
              1201);
    EXPECT_TRUE(provider.SetClipTitle(ids[0], "kept"));
    provider.Commit();
    EXPECT_EQ(provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log WHERE tags = ',y,' "
                                                    "AND title = 'kept';"),
              1);
}

TEST_F(ClipLabelsTest, RenameOrDeleteTag)
{
    const struct
    {
        const char* name;
        wxString oldTag;
        wxString newTag;
        wxString starredAfter;
        wxString rowAfter;
    } cases[] = {
        {"rename", "Work", "Job", ",Home,Job,Workshop,", ",Important,Job,Private,"},
        {"delete one", "Work", "", ",Home,Workshop,", ",Important,Private,"},
        {"delete all", "", "", ",", ","},
        {"unknown label", "None", "Other", ",Home,Work,Workshop,", ",Important,Work,Private,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(provider.WriteOptionsString("tags", ",Important,Work,Private,"));
        const int starred = AddClip(true, ",Home,Work,Workshop,");
        const int unstarred = AddClip(false, ",Home,Work,");
        EXPECT_TRUE(provider.RenameOrDeleteTag(c.oldTag, c.newTag));
        EXPECT_EQ(provider.GetClipTags(starred), c.starredAfter);
        EXPECT_EQ(provider.GetClipTags(unstarred), ",Home,Work,");
        EXPECT_EQ(Starred(starred), 1);
        EXPECT_EQ(provider.ReadOptionsString("tags"), c.rowAfter);
    }
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipLabelsTest, UnreadableRowIsNotWrittenBackEmpty)
{
    // The label row fails to read while writing still works: the rename must
    // report the failure, not write an empty list over every label.
    AddClip(true, ",Work,");
    provider.GetDatabase()->ExecuteUpdate(
        "ALTER TABLE options RENAME TO saved;"
        "CREATE VIEW options AS SELECT key, CASE WHEN key = 'tags' THEN "
        "abs(-9223372036854775807 - 1) ELSE value END AS value FROM saved;"
        "CREATE TRIGGER write_options INSTEAD OF INSERT ON options BEGIN "
        "INSERT OR REPLACE INTO saved VALUES (new.key, new.value); END;");
    EXPECT_FALSE(provider.RenameOrDeleteTag("Work", "Job"));
    EXPECT_EQ(reports.Errors(),
              std::vector<wxString>{"Can't RenameOrDeleteTag.\n Error (1): integer overflow"});
    provider.GetDatabase()->ExecuteUpdate(
        "DROP VIEW options; ALTER TABLE saved RENAME TO options;");
    EXPECT_EQ(provider.ReadOptionsString("tags"), ",Important,Work,Private,");
}

TEST_F(ClipLabelsTest, OptionsRow)
{
    EXPECT_EQ(provider.ReadOptionsString("missing"), "");
    EXPECT_TRUE(reports.Errors().empty());

    EXPECT_TRUE(provider.WriteOptionsString("k", "first"));
    EXPECT_TRUE(provider.WriteOptionsString("k", "second"));
    EXPECT_EQ(provider.ReadOptionsString("k"), "second");
    EXPECT_EQ(
        provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM options WHERE key = 'k';"), 1);

    // Keys and values are data, whatever they hold.
    const wxString key = "it's";
    const wxString value = wxString::FromUTF8("',Ünïcödé,'); DROP TABLE log; --");
    EXPECT_TRUE(provider.WriteOptionsString(key, value));
    EXPECT_EQ(provider.ReadOptionsString(key), value);
    EXPECT_TRUE(provider.GetDatabase()->TableExists("log"));

    provider.GetDatabase()->ExecuteUpdate("DROP TABLE options;");
    EXPECT_EQ(provider.ReadOptionsString("tags"), "");
    EXPECT_FALSE(provider.WriteOptionsString("tags", ",a,"));
    EXPECT_EQ(reports.Errors(),
              (std::vector<wxString>{"Can't ReadOptionsString tags.\n Error (1): no such table: "
                                     "options",
                                     "Can't WriteOptionsString tags:,a,.\n Error (1): no such "
                                     "table: options"}));
}

} // namespace

TEST(LabelList, ListsAsStored)
{
    EXPECT_EQ(SplitLabels(",Important,Work,,Private,"), Strings({"Important", "Work", "Private"}));
    EXPECT_EQ(SplitLabels(","), wxArrayString());
    EXPECT_EQ(SplitLabels(",a\\,b,"), Strings({"a\\", "b"}));
    EXPECT_EQ(JoinLabels(Strings({"a", "b"})), ",a,b,");
    EXPECT_EQ(JoinLabels(wxArrayString()), ",");
    EXPECT_EQ(CleanLabel("  Work "), "Work");
    EXPECT_EQ(CleanLabel("a,b"), "ab");
    EXPECT_EQ(CleanLabel(" , ,"), "");
    // An entry stands in a list exactly when the list holds the label.
    EXPECT_TRUE(JoinLabels(Strings({"Workshop", "Work"})).Contains(LabelEntry("Work")));
    EXPECT_FALSE(JoinLabels(Strings({"Workshop", "work"})).Contains(LabelEntry("Work")));
}
