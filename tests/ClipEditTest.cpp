// Deleting, trimming and emptying the history, and the edits of one clip:
// title, star with labels, and exchanging two clips. Includes the cases where
// the duplicate list must forget deleted clips, and where an exchange or a
// long deletion fails half-way and must leave nothing half-done.
#include "ClipDatabaseSupport.h"
#include "HistoryFixture.h"
#include "TestSupport.h"

#include "Core/DuplicateCheckList.h"
#include "Core/HistoryTrimmer.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <functional>
#include <numeric>
#include <vector>

using namespace cliptest;
using namespace historytest;

namespace {

class ClipEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(":memory:", wxEmptyString));
    }

    SqlDatabase& Db() { return *provider.GetDatabase(); }

    wxString Column(int id, const char* column)
    {
        SqlStatement query =
            Db().PrepareStatement(wxString("SELECT ") + column + " FROM log WHERE id = ?;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        return row.NextRow() ? row.GetAsString(0) : wxString("<none>");
    }

    // Every column of a row as one text, to compare whole rows.
    wxString Row(int id)
    {
        return Column(id, "created || '|' || title || '|' || type || '|' || description || '|' || "
                          "hex(data) || '|' || datasize || '|' || appname || '|' || apptitle || "
                          "'|' || starred || '|' || tags || '|' || url");
    }

    // One clip per flag, in order: true for a starred one.
    void InsertClips(const std::vector<bool>& starredFlags)
    {
        InsertClipsInto(provider, starredFlags);
    }

    static void InsertClipsInto(MyDataProvider& target, const std::vector<bool>& starredFlags)
    {
        int n = 0;
        for (bool starred : starredFlags) {
            FixtureClip clip;
            clip.title = wxString::Format("clip %d", ++n);
            clip.text = "clip";
            clip.starred = starred ? 1 : 0;
            Insert(target, clip);
        }
    }

    wxInitializer wx;
    Reports reports;
    MyDataProvider provider;
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> ids(static_cast<size_t>(last - first + 1));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

} // namespace

TEST_F(ClipEditTest, DeleteClipRemovesChosenClipsStarredOrNot)
{
    InsertStandard(provider);
    DuplicateCheckList list(0, &provider);
    EXPECT_TRUE(provider.DeleteClip({2, 42, 5}, &list)); // 2 starred, 42 missing
    EXPECT_EQ(Ids(provider), (std::vector<int>{1, 3, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(provider.deletedCount, 2u);

    EXPECT_FALSE(provider.DeleteClip({}, &list));
    EXPECT_FALSE(provider.DeleteClip({1}, nullptr));
    EXPECT_EQ(reports.Asserts().size(), 2u);
    EXPECT_EQ(Ids(provider).size(), 8u);
    EXPECT_EQ(provider.deletedCount, 2u);
}

TEST_F(ClipEditTest, DeleteClipOfAHeldClipLetsItsContentBeStoredAgain)
{
    DuplicateCheckList list(5, &provider);
    const int first = StoreCaptured(provider, TextClip("same"), &list, true);
    ASSERT_GT(first, 0);
    EXPECT_EQ(StoreCaptured(provider, TextClip("same"), &list, true), -1);
    EXPECT_TRUE(provider.DeleteClip({first}, &list));
    EXPECT_GT(StoreCaptured(provider, TextClip("same"), &list, true), first);
}

TEST_F(ClipEditTest, LongDeletionIsAllOrNothing)
{
    InsertClips(std::vector<bool>(1200, false));
    DuplicateCheckList list(0, &provider);
    // More ids than one statement binds: several statements, one outcome.
    EXPECT_TRUE(provider.DeleteClip(Range(1, 1100), &list));
    EXPECT_EQ(Ids(provider), Range(1101, 1200));
    EXPECT_EQ(provider.deletedCount, 1100u);

    // A deletion that fails in a later statement undoes the earlier ones too.
    Db().ExecuteUpdate("CREATE TRIGGER keep BEFORE DELETE ON log WHEN OLD.id = 1190 "
                       "BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    EXPECT_FALSE(provider.DeleteClip(Range(1101, 1200), &list));
    EXPECT_EQ(Ids(provider), Range(1101, 1200));
    EXPECT_EQ(provider.deletedCount, 1100u);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(
        reports.Errors()[0].StartsWith("Can't delete clip(s) from database.\n Error (19): "))
        << reports.Errors()[0];
}

TEST_F(ClipEditTest, DeleteNOldRecordTrimsOnlyTheOldestUnstarred)
{
    struct Case
    {
        int n;
        std::vector<int> remaining;
        wxUint32 deleted;
    };
    // Starred clips 1, 2 and 7 hold the smallest ids and stay in every case.
    const std::vector<bool> layout = {true,  true,  false, false, false, false, true,
                                      false, false, false, false, false, false};
    const std::vector<Case> cases = {
        {4, {1, 2, 7, 8, 9, 10, 11, 12, 13}, 4},
        {10, {1, 2, 7}, 10},
        {25, {1, 2, 7}, 10},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0},
        {-3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Db().ExecuteUpdate("DELETE FROM log; DELETE FROM sqlite_sequence;");
        InsertClips(layout);
        provider.deletedCount = 0;
        EXPECT_TRUE(provider.DeleteNOldRecord(c.n, nullptr));
        EXPECT_EQ(Ids(provider), c.remaining);
        EXPECT_EQ(provider.deletedCount, c.deleted);
    }
}

// Trimming a slice at a time must delete the very clips that trimming at once
// deletes, whatever the slice, and the count it starts from must be the
// table's real count.
TEST_F(ClipEditTest, TrimmingInSlicesDeletesWhatTrimmingAtOnceDeletes)
{
    struct Case
    {
        const char* name;
        std::vector<bool> starred;
        long limit;
        std::vector<int> remaining;
    };
    std::vector<bool> wide(40, false);
    wide[0] = wide[5] = wide[39] = true;
    const std::vector<bool> layout = {true,  true,  false, false, false, false, true,
                                      false, false, false, false, false, false};
    const std::vector<Case> cases = {
        {"the oldest unstarred go, starred ones stay", layout, 9, {1, 2, 7, 8, 9, 10, 11, 12, 13}},
        {"the limit met by starred clips takes every unstarred one", layout, 3, {1, 2, 7}},
        {"a limit below the starred count too", layout, 1, {1, 2, 7}},
        {"at the limit nothing goes", layout, 13, Range(1, 13)},
        {"no limit", layout, 0, Range(1, 13)},
        {"a negative limit is none", layout, -4, Range(1, 13)},
        {"only starred clips", std::vector<bool>(5, true), 2, Range(1, 5)},
        {"an empty history", {}, 2, {}},
        {"many slices", wide, 10, {1, 6, 33, 34, 35, 36, 37, 38, 39, 40}},
    };
    for (const Case& c : cases) {
        for (int sliceRows : {1, 3, 1000}) {
            SCOPED_TRACE(testing::Message() << c.name << ", slices of " << sliceRows);
            Db().ExecuteUpdate("DELETE FROM log; DELETE FROM sqlite_sequence;");
            InsertClips(c.starred);
            const int count = provider.GetCountClipInDatabase(nullptr);
            EXPECT_EQ(count, Db().ExecuteScalar("SELECT count(id) FROM log NOT INDEXED;"));

            // At once, as the history was trimmed before, on a copy.
            MyDataProvider once;
            ASSERT_TRUE(once.Open(":memory:", wxEmptyString));
            InsertClipsInto(once, c.starred);
            if (c.limit > 0 && count > c.limit) {
                ASSERT_TRUE(once.DeleteNOldRecord(static_cast<int>(count - c.limit), nullptr));
            }
            ASSERT_EQ(Ids(once), c.remaining);

            provider.deletedCount = 0;
            HistoryTrimmer trimmer(sliceRows, 0);
            const bool started = trimmer.Start(&provider, c.limit);
            EXPECT_EQ(started, c.remaining.size() < c.starred.size());
            int slices = 0;
            for (bool more = started; more;) {
                const int before = trimmer.GetRemoved();
                more = trimmer.Step(nullptr);
                slices += trimmer.GetRemoved() > before ? 1 : 0;
            }
            EXPECT_FALSE(trimmer.IsRunning());
            EXPECT_EQ(Ids(provider), c.remaining);
            const size_t removed = c.starred.size() - c.remaining.size();
            EXPECT_EQ(provider.deletedCount, once.deletedCount);
            EXPECT_EQ(trimmer.GetRemoved(), static_cast<int>(removed));
            // Every slice deletes as many clips as it may, but the last.
            EXPECT_EQ(slices, (static_cast<int>(removed) + sliceRows - 1) / sliceRows);
            EXPECT_EQ(provider.GetCountClipInDatabase(nullptr),
                      Db().ExecuteScalar("SELECT count(id) FROM log NOT INDEXED;"));
            EXPECT_TRUE(reports.Errors().empty());
        }
    }
}

// Between slices the window goes on working: clips are captured, starred and
// deleted. The planned clips are those of the moment trimming started, so a
// new clip is never taken for an old one, even when every unstarred clip was
// to go, and a clip starred meanwhile stays.
TEST_F(ClipEditTest, ClipsStoredOrStarredWhileTrimmingStay)
{
    InsertClips({true, false, false, false, false, false, false, true});
    HistoryTrimmer trimmer(2, 0);
    // 8 clips, limit 1: every unstarred clip (2 to 7) is planned.
    ASSERT_TRUE(trimmer.Start(&provider, 1));
    ASSERT_TRUE(trimmer.Step(nullptr)); // 2 and 3
    EXPECT_EQ(Ids(provider), (std::vector<int>{1, 4, 5, 6, 7, 8}));

    DuplicateCheckList list(5, &provider);
    const int captured = StoreCaptured(provider, TextClip("new"), &list, true);
    ASSERT_EQ(captured, 9);
    EXPECT_TRUE(provider.SetStarredFlag({5}, true, ""));
    EXPECT_TRUE(provider.DeleteClip({6}, &list));
    while (trimmer.Step(&list))
        continue;
    EXPECT_EQ(Ids(provider), (std::vector<int>{1, 5, 8, 9}));
    EXPECT_EQ(trimmer.GetRemoved(), 4);
}

// Trimming stopped half-way (the window closed, the program ended) leaves a
// history that the next opening trims to the same clips as trimming at once.
TEST_F(ClipEditTest, TrimmingStoppedHalfWayIsFinishedByTheNextOpening)
{
    testsupport::Sandbox sandbox;
    const wxString file = wxString::FromUTF8(sandbox.File("history.db"));
    MyDataProvider first;
    ASSERT_TRUE(first.Open(file, wxEmptyString));
    std::vector<bool> layout(30, false);
    layout[3] = layout[20] = true;
    InsertClipsInto(first, layout);
    {
        HistoryTrimmer trimmer(4, 0);
        ASSERT_TRUE(trimmer.Start(&first, 12)); // 18 planned: ids 1 to 19 but 4
        ASSERT_TRUE(trimmer.Step(nullptr));
        ASSERT_TRUE(trimmer.Step(nullptr));
        trimmer.Stop();
        EXPECT_FALSE(trimmer.Step(nullptr));
    }
    first.Close();

    MyDataProvider second;
    ASSERT_TRUE(second.Open(file, wxEmptyString));
    EXPECT_EQ(Ids(second).size(), 22u);
    HistoryTrimmer trimmer(4, 0);
    ASSERT_TRUE(trimmer.Start(&second, 12));
    while (trimmer.Step(nullptr))
        continue;
    EXPECT_EQ(trimmer.GetRemoved(), 10);
    std::vector<int> expected = Range(20, 30);
    expected.insert(expected.begin(), 4);
    EXPECT_EQ(Ids(second), expected);
}

// A slice the engine refuses ends the trimming with the error logged; the
// slices before it stay done, and nothing after it is deleted.
TEST_F(ClipEditTest, ASliceThatFailsEndsTheTrimming)
{
    InsertClips(std::vector<bool>(10, false));
    Db().ExecuteUpdate("CREATE TRIGGER keep BEFORE DELETE ON log WHEN OLD.id = 5 "
                       "BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    HistoryTrimmer trimmer(2, 0);
    ASSERT_TRUE(trimmer.Start(&provider, 2));
    EXPECT_TRUE(trimmer.Step(nullptr));
    EXPECT_TRUE(trimmer.Step(nullptr));
    EXPECT_FALSE(trimmer.Step(nullptr));
    EXPECT_FALSE(trimmer.IsRunning());
    EXPECT_EQ(Ids(provider), Range(5, 10));
    EXPECT_EQ(provider.deletedCount, 4u);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_TRUE(
        reports.Errors()[0].StartsWith("Can't delete old clips from database.\n Error (19): "))
        << reports.Errors()[0];
}

// Counting the whole history at opening must not read the table, whose rows
// carry the clips' data: the engine counts the star index instead.
TEST_F(ClipEditTest, CountingTheWholeHistoryReadsTheStarIndex)
{
    SqlResultSet plan = Db().ExecuteQuery("EXPLAIN QUERY PLAN SELECT count(*) FROM log;");
    ASSERT_TRUE(plan.NextRow());
    EXPECT_TRUE(plan.GetAsString(3).Contains(MyDataProvider::starredIndex)) << plan.GetAsString(3);
}

TEST_F(ClipEditTest, TrimmingAndEmptyingLeaveStarredClipsAlone)
{
    InsertClips({true, true});
    EXPECT_TRUE(provider.DeleteNOldRecord(5, nullptr));
    EXPECT_TRUE(provider.EmptyLog(nullptr));
    EXPECT_EQ(Ids(provider), (std::vector<int>{1, 2}));
    EXPECT_EQ(provider.deletedCount, 0u);

    InsertClips({false, true, false});
    EXPECT_TRUE(provider.EmptyLog(nullptr));
    EXPECT_EQ(Ids(provider), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(provider.deletedCount, 2u);
}

// The duplicate list holds the newest clips; when trimming or emptying
// deletes one of them, an equal clip must be stored again, not refused as a
// copy of a clip that no longer exists.
TEST_F(ClipEditTest, DuplicateListForgetsClipsDeletedByTrimmingOrEmptying)
{
    struct Case
    {
        const char* name;
        bool (*remove)(MyDataProvider&, DuplicateCheckList*);
    };
    const std::vector<Case> cases = {
        {"trim",
         [](MyDataProvider& p, DuplicateCheckList* l) {
             return p.DeleteNOldRecord(10, l);
         }},
        {"empty",
         [](MyDataProvider& p, DuplicateCheckList* l) {
             return p.EmptyLog(l);
         }},
        {"trim in slices",
         [](MyDataProvider& p, DuplicateCheckList* l) {
             HistoryTrimmer trimmer(1, 0);
             if (!trimmer.Start(&p, 1))
                 return false;
             while (trimmer.Step(l))
                 continue;
             return trimmer.GetRemoved() == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ExecuteUpdate("DELETE FROM log;");
        DuplicateCheckList list(5, &provider);
        FixtureClip starred;
        starred.title = "kept";
        starred.starred = 1;
        Insert(provider, starred);
        ASSERT_GT(StoreCaptured(provider, TextClip("copied"), &list, true), 0);
        ASSERT_TRUE(c.remove(provider, &list));
        EXPECT_EQ(provider.GetCountClipInDatabase(nullptr), 1);
        EXPECT_GT(StoreCaptured(provider, TextClip("copied"), &list, true), 0);
        EXPECT_EQ(provider.GetCountClipInDatabase(nullptr), 2);
    }
}

TEST_F(ClipEditTest, TrimmingOlderClipsKeepsTheListAsItWas)
{
    InsertClips(std::vector<bool>(8, false));
    DuplicateCheckList list(3, &provider); // clips 8, 7, 6
    EXPECT_TRUE(provider.DeleteNOldRecord(4, &list));
    std::vector<int> held;
    for (const auto& entry : list.GetEntries())
        held.push_back(entry.first);
    EXPECT_EQ(held, (std::vector<int>{8, 7, 6}));
}

TEST_F(ClipEditTest, SetClipTitleStoresTheTitleAsGiven)
{
    InsertStandard(provider);
    const wxString longTitle = wxString('x', 199) + "\n";
    EXPECT_TRUE(provider.SetClipTitle(3, longTitle));
    EXPECT_EQ(Column(3, "title"), longTitle);
    EXPECT_TRUE(provider.SetClipTitle(3, "it's; --"));
    EXPECT_EQ(Column(3, "title"), "it's; --");
    EXPECT_TRUE(provider.SetClipTitle(99, "nobody"));
    EXPECT_EQ(Column(4, "title"), "delta 100%");
}

TEST_F(ClipEditTest, StarringAndLabels)
{
    struct Case
    {
        const char* name;
        const char* tagsBefore;
        int starredBefore;
        bool star;
        const char* label;
        const char* tagsAfter;
    };
    const std::vector<Case> cases = {
        {"unstarring drops every label", ",Work,", 1, false, "", ","},
        {"unstarring ignores the label", ",Work,Home,", 1, false, "Home", ","},
        {"starring without a label keeps the labels", ",Home,", 0, true, "", ",Home,"},
        {"a new label is appended", ",Home,", 1, true, "Work", ",Home,Work,"},
        {"a label already given moves to the end", ",Work,Home,", 1, true, "Work", ",Home,Work,"},
        {"a label with quotes and wildcards", ",", 0, true, "it's 100%_", ",it's 100%_,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().ExecuteUpdate("DELETE FROM log;");
        FixtureClip clip;
        clip.title = "clip";
        clip.tags = c.tagsBefore;
        clip.starred = c.starredBefore;
        const int id = Insert(provider, clip);
        const int other = Insert(provider, clip);
        EXPECT_TRUE(provider.SetStarredFlag({id}, c.star, wxString::FromUTF8(c.label)));
        EXPECT_EQ(Column(id, "starred"), c.star ? "1" : "0");
        EXPECT_EQ(Column(id, "tags"), wxString::FromUTF8(c.tagsAfter));
        EXPECT_EQ(Column(other, "tags"), c.tagsBefore);
    }
}

TEST_F(ClipEditTest, StarringManyClipsAtOnce)
{
    InsertClips(std::vector<bool>(700, false));
    EXPECT_TRUE(provider.SetStarredFlag(Range(1, 650), true, "Work"));
    EXPECT_EQ(provider.GetCountStarredClipInDatabase(), 650);
    EXPECT_EQ(Column(650, "tags"), ",Work,");
    EXPECT_EQ(Column(651, "tags"), ",");

    EXPECT_FALSE(provider.SetStarredFlag({}, true, "Work"));
    EXPECT_EQ(reports.Asserts().size(), 1u);
}

TEST_F(ClipEditTest, SwapClipsDataExchangesEverythingButTheIds)
{
    InsertStandard(provider);
    const wxString second = Row(2);
    const wxString third = Row(3);
    ASSERT_NE(second, third);
    EXPECT_TRUE(provider.SwapClipsData(2, 3));
    EXPECT_EQ(Row(2), third);
    EXPECT_EQ(Row(3), second);
    EXPECT_TRUE(provider.SwapClipsData(3, 2));
    EXPECT_EQ(Row(2), second);
    EXPECT_EQ(Ids(provider).size(), 10u);
}

TEST_F(ClipEditTest, SwapWithAMissingClipWritesNothing)
{
    InsertStandard(provider);
    const wxString before = Row(4);
    EXPECT_FALSE(provider.SwapClipsData(4, 99));
    EXPECT_FALSE(provider.SwapClipsData(98, 99));
    EXPECT_EQ(Row(4), before);
    ASSERT_EQ(reports.Errors().size(), 2u);
    EXPECT_EQ(reports.Errors()[0], "Error.\n Error (100): Result is empty");
}

// When the second of the two updates fails, the first must not stay done:
// one clip's content would stand under both ids and the other clip be lost.
TEST_F(ClipEditTest, SwapThatFailsHalfWayChangesNeitherClip)
{
    InsertStandard(provider);
    const wxString fifth = Row(5);
    const wxString sixth = Row(6);
    // Refuses the second update of an exchange of clips 5 and 6: by then the
    // first has copied the title of the row it is about to change.
    Db().ExecuteUpdate("CREATE TRIGGER refuse BEFORE UPDATE ON log WHEN OLD.id IN (5, 6) AND "
                       "(SELECT count(*) FROM log WHERE title = OLD.title) > 1 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(provider.SwapClipsData(5, 6));
    EXPECT_EQ(Row(5), fifth);
    EXPECT_EQ(Row(6), sixth);
    ASSERT_EQ(reports.Errors().size(), 1u);
    EXPECT_EQ(reports.Errors()[0], "Error.\n Error (19): refused");

    // Inside the transaction of a move over several places, a failed step
    // undoes only itself; the steps before it stay for the caller to commit.
    provider.Begin();
    EXPECT_TRUE(provider.SwapClipsData(1, 2));
    EXPECT_FALSE(provider.SwapClipsData(5, 6));
    provider.Commit();
    EXPECT_EQ(Column(1, "title"), "Beta notes");
    EXPECT_EQ(Column(2, "title"), "alpha report");
    EXPECT_EQ(Row(5), fifth);
    EXPECT_EQ(Row(6), sixth);
}

TEST(ClipEditClosed, EveryOperationFailsOnAClosedDatabase)
{
    wxInitializer wx;
    Reports reports;
    MyDataProvider provider;
    DuplicateCheckList list(0, &provider);
    EXPECT_FALSE(provider.DeleteClip({1}, &list));
    EXPECT_FALSE(provider.DeleteNOldRecord(1, &list));
    EXPECT_FALSE(provider.EmptyLog(&list));
    EXPECT_EQ(provider.FindOldRecordsLimit(1), -1);
    EXPECT_EQ(provider.DeleteOldRecordsBelow(5, 1, &list), -1);
    EXPECT_FALSE(provider.SetClipTitle(1, "t"));
    EXPECT_FALSE(provider.SetStarredFlag({1}, true, ""));
    EXPECT_FALSE(provider.SwapClipsData(1, 2));
    EXPECT_EQ(reports.Asserts().size(), 8u);
    HistoryTrimmer trimmer;
    EXPECT_FALSE(trimmer.Start(&provider, 1));
    EXPECT_FALSE(trimmer.Start(nullptr, 1));
    EXPECT_TRUE(reports.Errors().empty());
}
