#pragma once

// The clip history database: creates and upgrades its tables `log` (one row
// per clip) and `options` (key/value texts), stores clips with duplicate
// rejection, keeps labels, and compacts or copies the whole database.
//
// Every operation checks first that the database is open ("Database should be
// opened") and returns its failure value when not; a failure of the engine is
// logged through wxLogError with the failed action and "Error (%d): %s" (the
// primary result code and the engine's text), and the failure value returned.

#include "Core/FilterHelper.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyDataProviderBase.h"

#include <wx/arrstr.h>
#include <wx/buffer.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <functional>
#include <vector>

class ClipRowSink;
struct ClipTooltipLayout;
class DuplicateCheckList;
class MCContentData;
using MCContentDataPtr = std::shared_ptr<MCContentData>;
class SqlException;
class SqlStatement;

class MyDataProvider : public MyDataProviderBase
{
public:
    MyDataProvider();
    ~MyDataProvider() override;

    // Opens `file` (a path or ":memory:") with the password `key` (empty: no
    // encryption), creating it when missing, and creates or upgrades the
    // tables. A wrong or missing password (engine code 26) is not logged.
    bool Open(const wxString& file, const wxString& key) override;
    // New password (empty decrypts). Catches nothing: failures arrive as SqlException.
    void ReKey(const wxString& key) override;

    // Fills `url` of the HTML clips from their stored "HTML Format" data.
    void ProcessDatabaseAndFillUrlField();
    // Compacts the file and sets deletedCount to 0.
    bool VacuumDB();
    // Writes a plain copy of the whole database into `path`, replacing it
    // only once the copy is complete. Refuses the database's own file.
    bool SaveDBToFile(const wxString& path);
    // The same with the database's own password, so that the copy opens
    // with it (a plain copy of a plain database).
    bool CloneDBToFile(const wxString& path);

    // Stores a clip; its id, or -1 for a duplicate (when `checkDup`) or a failure.
    int AddNewLogEntry(const MCContentData& clip, DuplicateCheckList* pDuplicateCheck,
                       bool checkDup);

    // What became of a clip handed to StoreClip.
    enum class StoreResult
    {
        Stored,
        Duplicate,
        // Another connection held the file locked for longer than the wait:
        // nothing was written or logged and the list is unchanged, so the
        // same clip can be stored later.
        Busy,
        // The file or its folder cannot be written now (read-only, full, an
        // input/output error): nothing was written or logged and the list
        // is unchanged, so the same clip can be stored once it can.
        CannotWrite,
        // The engine found the file damaged on the insert's way (told to
        // onDamage): nothing was written or logged and the list is
        // unchanged, so the same clip can be stored elsewhere or later.
        Damaged,
        Failed, // logged as AddNewLogEntry logs it
    };
    // Stores a clip whose formats are already in its compressed blob,
    // `record.data`, with the duplicate rule of AddNewLogEntry. Its time is
    // `record.created` when valid, else the engine's local time of the
    // insert. The insert waits up to `waitMs` for another connection's lock.
    // `id` receives the new id when stored. A connection left read-only by a
    // file that could not be written when it was opened is opened again
    // first, so that the clip is stored once the file can be written.
    // For CannotWrite, `reason` (when given) receives why, as the system
    // says it ("No space left on device"); for Damaged, as the engine does.
    StoreResult StoreClip(const MCContentData& record, DuplicateCheckList* pDuplicateCheck,
                          bool checkDup, int waitMs, int& id, wxString* reason = nullptr);
    // Adds the `n` newest clips to the list, newest first (each at the front).
    bool FillDuplicateList(DuplicateCheckList* pDuplicateCheck, int n);

    // Labels of one clip (a tag list string); empty when there is no such clip.
    wxString GetClipTags(int id);
    // The tag list strings of those clips, one after the other.
    wxString GetClipTags(const std::vector<int>& ids);
    // Removes the label from those clips, or every label when `tag` is empty.
    bool RemoveTag(const std::vector<int>& ids, const wxString& tag);
    // Renames a label in every starred clip and in the options row; an empty
    // new name deletes it, an empty old name deletes every label.
    bool RenameOrDeleteTag(const wxString& oldTag, const wxString& newTag);
    // The value of an options row; empty when there is none.
    wxString ReadOptionsString(const wxString& key);
    // Inserts the options row or replaces its value.
    bool WriteOptionsString(const wxString& key, const wxString& value);

    // Deletes the chosen clips, starred or not, all or none; the list reloads
    // when it held one of them.
    bool DeleteClip(const std::vector<int>& ids, DuplicateCheckList* pDuplicateCheck);
    // Deletes the `n` oldest unstarred clips (all of them when there are no
    // more). `pDuplicateCheck`, the history tab's list (may be null), reloads
    // when it held a deleted clip, so an equal clip is not refused later.
    bool DeleteNOldRecord(int n, DuplicateCheckList* pDuplicateCheck);
    // Deletes every unstarred clip; `pDuplicateCheck` as for DeleteNOldRecord.
    bool EmptyLog(DuplicateCheckList* pDuplicateCheck);
    // The same trimming as DeleteNOldRecord, a slice at a time (HistoryTrimmer).
    // The id below which the unstarred clips are those DeleteNOldRecord(n)
    // would delete now: the id of the unstarred clip after the `n` oldest,
    // or one above the newest unstarred id when there are no more than `n`.
    // 0 when nothing would go (`n` below 1 or no unstarred clip); -1 on a
    // failure, logged as DeleteNOldRecord logs it.
    wxInt64 FindOldRecordsLimit(int n);
    // Deletes the `maxRows` oldest unstarred clips with ids below `limitId`
    // (fewer when there are no more) in one statement; their number, or -1
    // on a failure, logged as DeleteNOldRecord logs it. `pDuplicateCheck` as
    // for DeleteNOldRecord.
    int DeleteOldRecordsBelow(wxInt64 limitId, int maxRows, DuplicateCheckList* pDuplicateCheck);

    // Clips matching the filter (every clip for a null or empty one); 0 on failure.
    int GetCountClipInDatabase(FilterHelperPtr filter);
    int GetCountNotStarredClipInDatabase();
    int GetCountStarredClipInDatabase();
    // Runs the filter's text as a whole statement with its values bound.
    bool RunSQLUsingFilter(FilterHelperPtr filter);

    // Hands `sink` the newest clips matching the filter, newest first, at
    // most `limit` of them (all when below 1). On a failure the clips read
    // before it have been handed over.
    bool ListClips(ClipRowSink& sink, FilterHelperPtr filter, int limit);
    // Hands `sink` up to `limit` matching clips with ids above `id`
    // (`newer`, the newest of them) or below it (the nearest ones), newest
    // first.
    bool ListClipsNear(ClipRowSink& sink, FilterHelperPtr filter, int id, bool newer, int limit);
    // One slice of a long list (TreeFiller): the clips matching the filter
    // with ids from `fromId` up to below `toId`, newest or oldest first.
    // Their number, or -1 on a failure (logged as ListClips logs it; the
    // rows read before it have been handed over).
    int ListClipSlice(ClipRowSink& sink, FilterHelperPtr filter, wxInt64 fromId, wxInt64 toId,
                      bool newestFirst);
    // The smallest and the largest clip id (both 0 without clips); false on
    // a failure, logged as ListClips logs it.
    bool GetIdRange(wxInt64& lowest, wxInt64& highest);

    // The formats of one stored clip; null when there is no such clip or on failure.
    MCContentDataBasePtr GetClipboardContentDataBase(int id);
    // The description of one stored clip; empty when there is none or on failure.
    wxString GetDescriptionById(int id);
    // The clip next to `id` in the whole history, whatever the view shows:
    // the nearest older one, or with `newer` the nearest newer one; its
    // formats, id, description and type. Null at either end or on failure.
    MCContentDataPtr GetClipboardContentDataForQuickPaste(int id, bool newer);
    // The whole record of one clip; with `parse` its formats, otherwise the
    // blob left compressed in `data`. Null when there is no such clip.
    MCContentDataPtr GetMCContentDataFromDB(int id, bool parse);
    // The distinct format names of the `count` newest clips, in the ordinal
    // order of their UTF-16 code units; empty on failure.
    wxArrayString GetFormatNamesForLastXClips(int count);
    // One "<count> - <application>" per application of the unstarred clips,
    // most clips first; empty on failure.
    wxArrayString GetListAppnamesAndCountForCleanupWizard();
    // The tooltip text of a clip: where it came from and its description,
    // laid out as `layout` says. Empty when there is no such clip or on
    // failure (reported to the assertion handler only).
    wxString GetToolTipForItem(int id, const ClipTooltipLayout& layout);

    // A new title, stored as given.
    bool SetClipTitle(int id, const wxString& title);
    // Stars the clips (moving `label`, when given, to the end of their labels)
    // or unstars them (dropping every label).
    bool SetStarredFlag(const std::vector<int>& ids, bool starred, const wxString& label);
    // Exchanges every column but the id between two clips: both or neither,
    // also inside a transaction of the caller.
    bool SwapClipsData(int firstId, int secondId);

    // deletedCount from "/Options/CountDeletedItems" of the global configuration
    // store; unchanged when no store exists.
    void LoadDeletedCount();
    // Writes deletedCount there and flushes; nothing when no store exists,
    // nor before LoadDeletedCount: a provider that only tried a password
    // never read the count, and its 0 would replace the stored one.
    void SaveDeletedCount() const;

    // Clip rows deleted since the database was last compacted.
    wxUint32 deletedCount = 0;

    // The indexes the history is listed through, made when the database
    // opens (the tables stay as other programs and older files know them):
    // every column but the clip data, in id order, which a search reads
    // instead of the whole rows, with the description only up to
    // `listDescriptionChars` (a text of megabytes would be stored twice
    // over); and the star flag, for the views.
    static constexpr const char* listIndex = "kestrilog_rows";
    static constexpr const char* starredIndex = "kestrilog_starred";
    // The list index of earlier versions, with every description whole; it
    // is dropped when the database opens (an earlier version makes it again).
    static constexpr const char* formerListIndex = "kestrilog_list";
    static constexpr int listDescriptionChars = 1000;
    // The condition of a search of the descriptions and titles, with
    // `textSearchPatterns` places for the same LIKE pattern. It selects the
    // rows "(description LIKE ? OR title LIKE ?)" selects; through the list
    // index the engine reads a row of the table only for a description
    // longer than the index holds.
    static const wxString& TextSearchCondition();
    static constexpr int textSearchPatterns = 3;
    // Adds that search to `filter` (joined by AND), with `pattern` in each
    // of its places.
    static void AddTextSearch(FilterHelper& filter, const wxString& pattern);
    // Whether the list index exists in the open database.
    bool HasListIndex() const { return listIndexReady; }

private:
    // The most ids bound into one "id IN (...)" list, well below the engine's
    // limit on the parameters of one statement.
    static constexpr size_t idSliceSize = 500;
    using IdSliceAction =
        std::function<void(const wxString& placeholders, const int* ids, size_t count)>;
    // Runs `action` for each slice of `ids`, with the text " ?, ?, ?" that
    // stands between the parentheses of "id IN (...)" for that slice.
    static void ForEachIdSlice(const std::vector<int>& ids, const IdSliceAction& action);
    // Binds `count` ids to the parameters from `firstParam` on.
    static void BindIds(SqlStatement& statement, int firstParam, const int* ids, size_t count);

    // Writes one row of `log` and enters its blob in the list; the time is
    // `created` when valid, else the engine's. Throws SqlException.
    int InsertLogEntry(const MCContentData& clip, const wxMemoryBuffer& blob,
                       const wxDateTime& created, DuplicateCheckList& duplicates);

    // Reloads the duplicate list when a clip it holds is no longer stored.
    void DropDeletedFromDuplicateList(DuplicateCheckList* pDuplicateCheck);

    // Makes the list indexes when they are missing; a database that cannot
    // take them (read-only) is listed without them.
    void CreateListIndexes();
    // " FROM log", naming the filter's index when the database has it.
    wxString FromLog(const FilterHelperPtr& filter) const;
    // The tree's columns of the clips that pass the filter and `condition`
    // (either may be empty), followed by `rest` (order and limit), with the
    // filter's parameters bound: the caller's own "?" marks come after them.
    SqlStatement PrepareClipRows(const FilterHelperPtr& filter, const wxString& condition,
                                 const wxString& rest);

    void CreateTables();
    void UpgradeFirstForm();
    int CountLogColumns();

    bool listIndexReady = false;
    // Whether deletedCount was read from the store (LoadDeletedCount).
    bool deletedCountLoaded = false;
    // Logs a failure of listing clips.
    static void ReportFillError(const SqlException& e);
    // The value of an options row; throws SqlException on failure.
    wxString QueryOptionsString(const wxString& key);

    // The password the database was opened or last re-keyed with, for its
    // clones; empty without one.
    wxString password;
};
