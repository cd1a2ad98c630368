// Storing clips: the row that AddNewLogEntry and StoreClip write, the ids
// they return, and the duplicate list that refuses a clip equal to one of the
// newest ones, tried as the history tab stores its captures (StoreClip).
#include "ClipDatabaseSupport.h"
#include "TestSupport.h"

#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Core/PendingClips.h"
#include "Core/Sql/SqlDatabase.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/init.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <utility>

using namespace cliptest;

namespace {

// The two ways in of a clip: AddNewLogEntry with its formats, and the road
// of the history tab's captures (the blob made first, then StoreClip).
struct Road
{
    const char* name;
    int (*store)(MyDataProvider&, const MCContentData&, DuplicateCheckList*, bool);
};
const Road roads[] = {
    {"AddNewLogEntry",
     [](MyDataProvider& provider, const MCContentData& clip, DuplicateCheckList* list,
        bool checkDup) {
         return provider.AddNewLogEntry(clip, list, checkDup);
     }},
    {"StoreClip", StoreCaptured},
};

class ClipStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareEngine();
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(sandbox.File("store.db")), wxEmptyString));
    }

    static std::vector<int> Ids(const DuplicateCheckList& list)
    {
        std::vector<int> ids;
        for (const auto& entry : list.GetEntries())
            ids.push_back(entry.first);
        return ids;
    }

    int Count() { return provider.GetDatabase()->ExecuteScalar("SELECT count(*) FROM log;"); }

    int Store(DuplicateCheckList& list, const wxString& text, bool checkDup = true)
    {
        return StoreCaptured(provider, TextClip(text), &list, checkDup);
    }

    void EmptyTheHistory()
    {
        provider.GetDatabase()->ExecuteUpdate("DELETE FROM log; DELETE FROM sqlite_sequence;");
    }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    Reports reports;
    MyDataProvider provider;
};

TEST_F(ClipStoreTest, StoredRowHoldsTheClipAndItsRecord)
{
    MCContentData clip = TextClip(wxString::FromUTF8("It's \"quoted\"; DROP TABLE log; -- Grüße"),
                                  wxString::FromUTF8("gedit'"));
    clip.url = "https://example.org/?a='1'";
    clip.type = 3;
    clip.id = 777;
    const wxMemoryBuffer blob = Blob(clip);

    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        EmptyTheHistory();
        DuplicateCheckList list(5, &provider);
        const int id = road.store(provider, clip, &list, true);
        EXPECT_EQ(id, 1);
        EXPECT_EQ(clip.id, 777); // the caller takes the id from the result

        SqlResultSet row = provider.GetDatabase()->ExecuteQuery(
            "SELECT id, title, type, description, data, datasize, appname, apptitle, url, "
            "starred, tags, created, datetime('now', 'localtime') FROM log;");
        ASSERT_TRUE(row.NextRow());
        EXPECT_EQ(row.GetInt(0), 1);
        EXPECT_EQ(row.GetAsString(1), clip.title);
        EXPECT_EQ(row.GetInt(2), 3);
        EXPECT_EQ(row.GetAsString(3), clip.description);
        EXPECT_EQ(Bytes(row.GetBlob(4)), Bytes(blob));
        EXPECT_EQ(row.GetInt(5), static_cast<int>(blob.GetDataLen()));
        EXPECT_EQ(row.GetAsString(6), clip.appname);
        EXPECT_EQ(row.GetAsString(7), clip.apptitle);
        EXPECT_EQ(row.GetAsString(8), clip.url);
        EXPECT_EQ(row.GetInt(9), 0);
        EXPECT_EQ(row.GetAsString(10), ",");
        // Local time in the engine's text form, taken at the insert.
        const wxDateTime created = row.GetDateTime(11);
        ASSERT_TRUE(created.IsValid()) << row.GetAsString(11);
        EXPECT_LE((row.GetDateTime(12) - created).GetSeconds().GetValue(), 5);
        // The blob reads back as the same formats.
        const MCContentData loaded(row.GetBlob(4), true);
        ASSERT_EQ(loaded.formats.size(), 1u);
        EXPECT_EQ(Bytes(loaded.formats[0]->data), Bytes(clip.formats[0]->data));
        EXPECT_FALSE(row.NextRow());
        EXPECT_EQ(Ids(list), std::vector<int>{1});
    }
    EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(ClipStoreTest, IdsGrowAndAreNeverReused)
{
    DuplicateCheckList list(0, &provider);
    EXPECT_EQ(Store(list, "a"), 1);
    EXPECT_EQ(Store(list, "b"), 2);
    provider.GetDatabase()->ExecuteUpdate("DELETE FROM log WHERE id = 2;");
    EXPECT_EQ(Store(list, "c"), 3);
}

TEST_F(ClipStoreTest, FailedInsertReturnsMinusOneAndLogs)
{
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        reports.Clear();
        provider.Close();
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(sandbox.File(std::string(road.name) + ".db")),
                                  wxEmptyString));
        DuplicateCheckList list(5, &provider);
        EXPECT_EQ(road.store(provider, TextClip("held"), &list, true), 1);
        provider.GetDatabase()->ExecuteUpdate("DROP TABLE log;");
        EXPECT_EQ(road.store(provider, TextClip("new"), &list, true), -1);
        EXPECT_EQ(reports.Errors(),
                  std::vector<wxString>{"Can't insert clip into database.\n Error (1): no such "
                                        "table: log"});
        EXPECT_EQ(Ids(list), std::vector<int>{1});
    }
}

TEST_F(ClipStoreTest, MissingListIsRefusedByTheCheck)
{
    for (const Road& road : roads)
        EXPECT_EQ(road.store(provider, TextClip("x"), nullptr, true), -1) << road.name;
    EXPECT_FALSE(provider.FillDuplicateList(nullptr, 5));
    EXPECT_EQ(reports.Asserts(), std::vector<wxString>(3, "pDuplicateCheck is invalid"));
    EXPECT_EQ(Count(), 0);
}

// A clip kept back by another connection's lock is neither written nor
// reported, so that it can be stored later with the time it was copied at;
// every other failure is reported as a failed insert.
TEST_F(ClipStoreTest, StoringWhileAnotherConnectionHoldsTheLockLeavesTheClipForLater)
{
    DuplicateCheckList list(5, &provider);
    Store(list, "stored before");
    using Result = MyDataProvider::StoreResult;

    MCContentData record = TextClip("kept back");
    record.data = Blob(record);
    record.created = wxDateTime(3, wxDateTime::Feb, 2021, 10, 20, 30);

    SqlDatabase other;
    other.Open(wxString::FromUTF8(sandbox.File("store.db")));
    other.ExecuteUpdate("BEGIN EXCLUSIVE;");
    int id = 0;
    for (int waitMs : {0, 100}) {
        SCOPED_TRACE(waitMs);
        EXPECT_EQ(provider.StoreClip(record, &list, true, waitMs, id), Result::Busy);
        EXPECT_EQ(id, -1);
        EXPECT_EQ(Ids(list), std::vector<int>{1});
        // The wait was for this insert only.
        EXPECT_EQ(provider.GetDatabase()->GetBusyTimeout(), SqlDatabase::defaultBusyTimeoutMs);
    }
    EXPECT_TRUE(reports.Errors().empty());
    other.Rollback();

    EXPECT_EQ(provider.StoreClip(record, &list, true, 0, id), Result::Stored);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));
    EXPECT_EQ(provider.GetDatabase()
                  ->ExecuteQuery("SELECT created FROM log WHERE id = 2;")
                  .GetAsString(0),
              "2021-02-03 10:20:30");
    EXPECT_EQ(provider.StoreClip(record, &list, true, 0, id), Result::Duplicate);
    EXPECT_EQ(id, -1);

    // Without a time of its own, the engine's time of the insert.
    MCContentData now = TextClip("stored now");
    now.data = Blob(now);
    EXPECT_EQ(provider.StoreClip(now, &list, true, 0, id), Result::Stored);
    SqlResultSet times = provider.GetDatabase()->ExecuteQuery(
        "SELECT created, datetime('now', 'localtime') FROM log WHERE id = 3;");
    EXPECT_LE((times.GetDateTime(1) - times.GetDateTime(0)).GetSeconds().GetValue(), 5);
    EXPECT_TRUE(reports.Errors().empty());

    provider.GetDatabase()->ExecuteUpdate(
        "CREATE TRIGGER refuse BEFORE INSERT ON log BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    MCContentData refused = TextClip("refused");
    refused.data = Blob(refused);
    EXPECT_EQ(provider.StoreClip(refused, &list, true, 0, id), Result::Failed);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(reports.Errors(),
              std::vector<wxString>{"Can't insert clip into database.\n Error (19): refused"});
    EXPECT_EQ(Ids(list), (std::vector<int>{3, 2, 1}));
}

// A history whose file or folder cannot be written keeps the clips copied
// meanwhile waiting, in the order they were copied and without a report for
// each, and takes them once it can be written again: a folder the engine may
// not make its journal in, and a file that cannot grow (a full disk, as the
// process's file size limit makes it). A file system mounted read-only,
// which leaves the connection read-only until it is opened again, is tried
// with the real program (DataFolderEndToEndTest).
TEST_F(ClipStoreTest, ClipsWaitWhileTheHistoryCannotBeWrittenAndAreStoredInOrderOnceItCan)
{
    using Result = MyDataProvider::StoreResult;
    const std::string file = sandbox.File("store.db");
    // Large enough to need pages the file does not have yet.
    const auto clip = [](const std::string& title, int day) {
        std::string text = title + ":";
        unsigned seed = static_cast<unsigned>(day) * 2654435761u;
        while (text.size() < 96 * 1024) {
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>('a' + (seed >> 16) % 26);
        }
        PendingClips::Clip waiting;
        waiting.record = TextClip(wxString::FromUTF8(text));
        waiting.record.title = wxString::FromUTF8(title);
        waiting.record.data = Blob(waiting.record);
        waiting.record.created =
            wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Mar, 2022, 9, 0, 0);
        return waiting;
    };
    const auto titles = [this] {
        std::vector<wxString> result;
        SqlResultSet rows = provider.GetDatabase()->ExecuteQuery("SELECT title FROM log;");
        while (rows.NextRow())
            result.push_back(rows.GetAsString(0));
        return result;
    };

    int round = 0;
    for (const testsupport::WriteTrouble& trouble : testsupport::kWriteTroubles) {
        SCOPED_TRACE(trouble.what);
        provider.Close();
        std::filesystem::remove(file);
        ASSERT_TRUE(provider.Open(wxString::FromUTF8(file), wxEmptyString));
        DuplicateCheckList list(5, &provider);
        int id = -1;
        ASSERT_EQ(provider.StoreClip(clip("before", 1).record, &list, true, 0, id), Result::Stored);
        const std::string prefix = std::to_string(++round) + " ";
        const std::vector<PendingClips::Clip> copied = {
            clip(prefix + "one", 2), clip(prefix + "two", 3), clip(prefix + "one", 2)};

        PendingClips pending;
        std::vector<int> stored;
        const auto store = [&] {
            wxString reason;
            const Result result = pending.StoreInto(
                provider, list, 0, [&stored](int newId) { stored.push_back(newId); }, &reason);
            return std::make_pair(result, reason);
        };
        const auto copyAndTry = [&] {
            wxString reason;
            PendingClips::Clip first = copied[0];
            EXPECT_EQ(provider.StoreClip(first.record, &list, true, 0, id, &reason),
                      Result::CannotWrite);
            EXPECT_EQ(id, -1);
            EXPECT_EQ(reason, wxString::FromUTF8(std::strerror(trouble.reason)));
            for (const PendingClips::Clip& waiting : copied)
                pending.Add(waiting);
            EXPECT_EQ(store(), std::make_pair(Result::CannotWrite, reason));
        };
        trouble.During(sandbox.Path(), std::filesystem::file_size(file), copyAndTry);
        EXPECT_EQ(pending.GetCount(), 3u);
        EXPECT_TRUE(stored.empty());
        EXPECT_EQ(titles(), std::vector<wxString>{"before"});

        // Once it can be written: in the order they were copied, each with
        // the time it was copied at, the repeated one refused as a duplicate.
        EXPECT_EQ(store().first, Result::Stored);
        EXPECT_TRUE(pending.IsEmpty());
        EXPECT_EQ(stored, (std::vector<int>{2, 3}));
        EXPECT_EQ(titles(), (std::vector<wxString>{"before", wxString::FromUTF8(prefix + "one"),
                                                   wxString::FromUTF8(prefix + "two")}));
        EXPECT_EQ(provider.GetDatabase()
                      ->ExecuteQuery("SELECT created FROM log WHERE id = 3;")
                      .GetAsString(0),
                  "2022-03-03 09:00:00");
        EXPECT_TRUE(reports.Errors().empty());
    }
}

// A sequence of captures against a list of capacity N: which ones are stored.
TEST_F(ClipStoreTest, DuplicateRejection)
{
    struct Capture
    {
        const char* text;
        const char* app;
        bool checkDup;
        int expected; // the id, or -1 for a refused duplicate
    };
    struct Case
    {
        const char* name;
        unsigned capacity;
        std::vector<Capture> captures;
        std::vector<int> heldIds; // newest first
    };
    const Case cases[] = {
        {"same text twice", 5, {{"a", "x", true, 1}, {"a", "x", true, -1}}, {1}},
        {"the source takes no part",
         5,
         {{"a", "x", true, 1}, {"a", "other program", true, -1}},
         {1}},
        {"capacity 0 refuses nothing", 0, {{"a", "x", true, 1}, {"a", "x", true, 2}}, {}},
        {"a clip falls out after N newer ones",
         2,
         {{"a", "x", true, 1}, {"b", "x", true, 2}, {"c", "x", true, 3}, {"a", "x", true, 4}},
         {4, 3}},
        {"still held within N",
         3,
         {{"a", "x", true, 1}, {"b", "x", true, 2}, {"c", "x", true, 3}, {"a", "x", true, -1}},
         {3, 2, 1}},
        {"without the check an equal clip is stored and held",
         5,
         {{"a", "x", true, 1}, {"a", "x", false, 2}, {"a", "x", true, -1}},
         {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyTheHistory();
        DuplicateCheckList list(c.capacity, &provider);
        for (const Capture& capture : c.captures)
            EXPECT_EQ(StoreCaptured(provider, TextClip(capture.text, capture.app), &list,
                                    capture.checkDup),
                      capture.expected)
                << capture.text;
        EXPECT_EQ(Ids(list), c.heldIds);
        EXPECT_TRUE(reports.Errors().empty());
    }
}

TEST_F(ClipStoreTest, ListIsNewestFirstAndTrimmedToItsCapacity)
{
    DuplicateCheckList unbounded(0, &provider);
    for (int i = 1; i <= 7; ++i)
        Store(unbounded, wxString::Format("clip %d", i));

    // Built on a table: the N newest clips, newest first, with their stored blobs.
    DuplicateCheckList list(3, &provider);
    EXPECT_EQ(Ids(list), (std::vector<int>{7, 6, 5}));
    EXPECT_EQ(Bytes(list.GetEntries().front().second), Bytes(Blob(TextClip("clip 7"))));
    EXPECT_TRUE(list.IsDuplicate(list.GetEntries().back().second.GetData(),
                                 list.GetEntries().back().second.GetDataLen()));

    Store(list, "clip 8");
    EXPECT_EQ(Ids(list), (std::vector<int>{8, 7, 6}));

    list.SetCapacity(2, &provider);
    EXPECT_EQ(Ids(list), (std::vector<int>{8, 7}));
    list.SetCapacity(10, &provider);
    EXPECT_EQ(Ids(list), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    list.SetCapacity(0, &provider);
    EXPECT_TRUE(list.GetEntries().empty());
    list.AddData(9, "xy", 2);
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_FALSE(list.IsDuplicate("xy", 2));

    provider.GetDatabase()->ExecuteUpdate("DELETE FROM log;");
    DuplicateCheckList empty(5, &provider);
    EXPECT_TRUE(empty.GetEntries().empty());
}

TEST_F(ClipStoreTest, IsDuplicateComparesLengthAndEveryByte)
{
    DuplicateCheckList list(5, nullptr);
    list.AddData(1, "abc", 3);
    list.AddData(2, "", 0);
    EXPECT_TRUE(list.IsDuplicate("abc", 3));
    EXPECT_TRUE(list.IsDuplicate("", 0));
    EXPECT_FALSE(list.IsDuplicate("abd", 3));
    EXPECT_FALSE(list.IsDuplicate("abcd", 4));
    EXPECT_FALSE(list.IsDuplicate("ab", 2));
}

TEST_F(ClipStoreTest, DeletingAHeldClipRefillsTheList)
{
    DuplicateCheckList list(3, &provider);
    for (int i = 1; i <= 5; ++i)
        Store(list, wxString::Format("clip %d", i));
    ASSERT_EQ(Ids(list), (std::vector<int>{5, 4, 3}));

    // Older than every held clip: the table is not read (a closed provider
    // would fail its check if it were).
    MyDataProvider closed;
    provider.GetDatabase()->ExecuteUpdate("DELETE FROM log WHERE id = 2;");
    list.OnClipDeleted(2, &closed);
    EXPECT_TRUE(reports.Asserts().empty());
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 4, 3}));

    provider.GetDatabase()->ExecuteUpdate("DELETE FROM log WHERE id = 4;");
    list.OnClipDeleted(4, &provider);
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 3, 1}));
    // Its content can be stored again at once.
    EXPECT_EQ(Store(list, "clip 4"), 6);

    // An id that is not held (but newer than the oldest held) changes nothing.
    list.OnClipDeleted(42, &closed);
    EXPECT_TRUE(reports.Asserts().empty());
}

TEST_F(ClipStoreTest, CapacityStaysInASaneRange)
{
    const struct
    {
        long option;
        unsigned capacity;
    } cases[] = {{-1, 0},      {0, 0},           {5, 5},       {1000, 1000},
                 {1001, 1000}, {LONG_MAX, 1000}, {LONG_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(DuplicateCheckList::ClampCapacity(c.option), c.capacity);
        ScopedConfig config(sandbox.Path().string());
        config.Config().Write("/Options/NumberOfDuplicateCheck", c.option);
        EXPECT_EQ(DuplicateCheckList::CapacityFromConfig(), c.capacity);
    }
    EXPECT_EQ(DuplicateCheckList::CapacityFromConfig(), 5u); // no store: the default
    {
        ScopedConfig config(sandbox.Path().string());
        config.Config().DeleteAll();
    }
    ScopedConfig config(sandbox.Path().string());
    EXPECT_EQ(DuplicateCheckList::CapacityFromConfig(), 5u); // no value: the default

    // A huge capacity holds at most the cap, and a negative count loads nothing.
    DuplicateCheckList list(0, &provider);
    for (int i = 0; i < 3; ++i)
        Store(list, wxString::Format("%d", i));
    DuplicateCheckList huge(UINT_MAX, &provider);
    EXPECT_EQ(huge.GetCapacity(), DuplicateCheckList::maxCapacity);
    EXPECT_EQ(huge.GetEntries().size(), 3u);
    DuplicateCheckList target(5, nullptr);
    EXPECT_TRUE(provider.FillDuplicateList(&target, -1));
    EXPECT_TRUE(target.GetEntries().empty());
}

TEST(PendingClips, KeepTheNewestClipsWithinTheirCountAndBytes)
{
    const auto clip = [](const wxString& title, size_t blobBytes) {
        PendingClips::Clip waiting;
        waiting.record = TextClip(title);
        // Never written: only its length counts here.
        waiting.record.data.SetBufSize(blobBytes);
        waiting.record.data.SetDataLen(blobBytes);
        return waiting;
    };
    const auto titles = [](PendingClips& pending) {
        std::vector<wxString> result;
        while (!pending.IsEmpty()) {
            result.push_back(pending.Oldest().record.title);
            pending.RemoveOldest();
        }
        EXPECT_EQ(pending.GetBytes(), 0u);
        return result;
    };

    // By count: the clip past the bound takes the place of the oldest.
    PendingClips pending;
    for (size_t i = 1; i <= PendingClips::maxCount; ++i)
        ASSERT_EQ(pending.Add(clip(wxString(std::to_string(i)), 10)), 0u);
    EXPECT_TRUE(pending.Oldest().record.formats.empty()) << "the blob holds them";
    EXPECT_EQ(pending.Add(clip("newest", 10)), 1u);
    EXPECT_EQ(pending.GetCount(), PendingClips::maxCount);
    EXPECT_EQ(pending.Oldest().record.title, "2");

    // By bytes: as many of the oldest go as the newest needs room for.
    pending.Clear();
    const size_t third = PendingClips::maxBytes / 3;
    for (const char* title : {"a", "b", "c"})
        EXPECT_EQ(pending.Add(clip(title, third - 1000)), 0u);
    EXPECT_LE(pending.GetBytes(), PendingClips::maxBytes);
    EXPECT_EQ(pending.Add(clip("d", 2 * third)), 2u);
    EXPECT_LE(pending.GetBytes(), PendingClips::maxBytes);
    EXPECT_EQ(titles(pending), (std::vector<wxString>{"c", "d"}));

    // A clip larger than the bound by itself still waits, alone.
    EXPECT_EQ(pending.Add(clip("e", 10)), 0u);
    EXPECT_EQ(pending.Add(clip("huge", PendingClips::maxBytes + 1)), 1u);
    EXPECT_EQ(titles(pending), std::vector<wxString>{"huge"});
}

} // namespace
