#pragma once

// The snippets database: one file (table `common`: folders, text snippets and
// clip snippets) that is loaded whole into an in-memory database with the
// user's key. Every read and write goes to the memory copy; the file is
// written back 10 seconds after the last change of a burst, on close, and on
// a new key. A write never leaves the user without a file: the new version
// goes to a temporary file beside the old one, which it replaces only once
// it is complete on disk.

#include "Core/MyDataProviderBase.h"
#include "Core/SNData.h"

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <set>
#include <vector>

class SqlResultSet;

// One item of the snippets tree as the file gives it.
struct SnippetRow
{
    int id = 0;
    int type = 0; // SNDataBase::SNT_*
    // How deep below the place of the listing: 0 for the items listed
    // there, 1 for their children, and so on.
    int level = 0;
    wxString title;
};

class SNDataProvider : public MyDataProviderBase, public wxEvtHandler
{
public:
    enum
    {
        ID_SAVE_TIMER = 10000,
    };
    // The quiet time after the last change before the file is written.
    static constexpr int saveDelayMs = 10000;

    SNDataProvider();
    ~SNDataProvider() override;

    // Loads `fileName`, read with `key`, into a new in-memory database; a
    // missing file reads as empty. A new table gets the demo rows when the
    // path ends in "snippets.sdb"; an old table gets its `description`
    // column. A wrong or missing key (engine code 26) fails without a log.
    // A table whose ids are not its key opens read-only (`readOnly`).
    bool Open(const wxString& fileName, const wxString& key) override;
    // Writes pending changes, then drops the in-memory database. When the
    // file cannot be written, the database goes to an emergency copy (beside
    // the file, else in `emergencyFolder`) and the user is told where.
    void Close() override;
    // Writes the in-memory database over the file when it holds changes;
    // true when nothing was pending or the write succeeded. A failure is
    // logged, leaves the old file as it was and the changes pending.
    bool SaveDatabase();
    // Writes the whole database into the file with `newKey` (empty: plain)
    // and makes it the provider's key. A failure throws SqlException and
    // leaves the file and the key as they were. IsEncrypted keeps its answer
    // until the next Open.
    void ReKey(const wxString& newKey) override;
    // Writes the whole database, with the provider's key, to a new file at
    // `path` (replacing any file there only once the copy is complete),
    // after the pending changes have reached the provider's own file; false,
    // with the failure logged and nothing copied, when either write fails.
    bool CloneToFile(const wxString& path);

    void InsertDemoSnippets();
    // An integer query; 0 on a database error (reported as an assertion).
    int ExecuteScalarHelper(const wxString& sql, const wxString& errorText);
    // Marks the provider modified and restarts the save timer, then runs one
    // change statement; the rows changed, 0 on a database error.
    int ExecuteUpdateHelper(const wxString& sql, const wxString& errorText);
    // The number of items whose parent is `pid`.
    int GetCountChildForId(int pid);

    // One item read from the database; null when there is no such row or on
    // a failure (reported as an assertion).
    SNDataBasePtr GetSnippetData(int id);
    // One column of a row as text, its first `maxChars` characters when that
    // is not negative; `column` must be a column name of `common`. Empty when
    // there is no such row or on a failure.
    wxString GetSnippetFieldText(int id, const wxString& column, int maxChars = -1);
    // Inserts a new item (id -1, which then gets its row's id) or updates
    // its row; true on success.
    bool SaveSnippetData(SNDataBasePtr item);

    // The most items one listing gives: a file made elsewhere may hold
    // millions of rows, more than a tree shows in reasonable time and memory.
    static constexpr size_t maxTreeItems = 100000;
    // The characters of a snippet's name that its item shows: a row is one
    // line, and a name of megabytes would take gigabytes in the control.
    static constexpr int maxTitleChars = 256;
    // The item text of a snippet named `name`.
    static wxString TitleOf(const wxString& name);
    // Every item of the top level with its subtree, in the tree's order
    // (each folder followed by its subtree), at most maxTreeItems of them
    // (the user is told when more were left out). A non-empty `filter` (a
    // LIKE pattern) keeps the snippets whose name, text or description
    // matches and the folders that keep any. On a failure the rows read
    // before it are in `rows`.
    bool ListSnippets(const wxString& filter, std::vector<SnippetRow>& rows);
    // The item of row `id` at level 0, a folder followed by its whole
    // subtree; false when there is no such row or on a failure.
    bool ListSnippet(int id, std::vector<SnippetRow>& rows);

    // The subtree hierarchy. Ids below 1 name no item (0 is the hidden root,
    // the parent of the top level): no operation takes one as the item it
    // copies, moves or deletes. A folder never goes into its own subtree.

    // Copies the item with everything below it into folder `newParentId`
    // (0: the top level), keeping each row's pos, type, name, data and
    // description; the id of the copy, 0 on failure.
    int CopySnippet(int id, int newParentId);
    // Deletes the item with everything below it; its later siblings move up.
    bool DeleteSnippet(int id);
    // Moves the later siblings of the item up by one; the rows changed.
    int PositionDecrementAfterID(int id);
    // Numbers the items `ids` (the children of one folder) 1..n in that
    // order.
    void UpdateFolderPositions(const std::vector<int>& ids);
    // Makes `parentId` the item's folder (pos unchanged); true when one row
    // changed.
    bool SetParentID(int id, int parentId);
    // Whether `id` is `ancestorId` or lies below it.
    bool IsInSubtree(int id, int ancestorId);

    // Path of the snippets file, as passed to Open.
    wxString fileName;
    // The key of the file (the user's password; empty: no encryption).
    wxString key;
    // The in-memory database holds changes that the file lacks.
    bool modified = false;
    // The file's table does not keep its ids unique (a file made elsewhere:
    // `id` is not its integer primary key), so an id may name several rows,
    // or none once inserted. Its snippets are shown, pasted and copied;
    // nothing changes them, and the file is never written.
    bool readOnly = false;
    // What the user is told of a read-only file.
    wxString ReadOnlyMessage() const;
    // Where the emergency copy goes when it cannot go beside the file (the
    // data folder); empty: only beside the file.
    wxString emergencyFolder;
    // The path of the last emergency copy written; empty when none.
    wxString emergencyCopy;

protected:
    // Sets `modified` and (re)starts the one-shot save timer.
    void MarkModified();
    // Starts the save timer anew with saveDelayMs; the provider's tests
    // replace it with a clock of their own.
    virtual void StartSaveTimer();
    void OnSaveTimer(wxTimerEvent& event);

    wxTimer saveTimer;

private:
    // Writes the whole database into `path` with the provider's key, as a
    // new file that replaces any old one only when complete; throws
    // SqlException.
    void WriteFile(const wxString& path);
    void CreateTable();
    // Adds `description` to a table that lacks it; false when it has it.
    bool UpgradeTable();
    // Writes the in-memory database to a new file beside the snippets file,
    // else in `emergencyFolder`; true when one was written.
    bool WriteEmergencyCopy();
    // The folder part of `file` is missing: the engine would create the
    // file's database in memory only, so such a path is refused.
    static bool FolderMissing(const wxString& file);
    // The column of a query of `common` that gives an item's title, which
    // TitleOfRow reads from the row (as its column 0) with the row's id. The
    // tree shows the start of a name: a name of megabytes in the control
    // would take gigabytes and freeze its drawing, and read whole it would
    // take a second.
    wxString TitleColumn() const;
    wxString TitleOfRow(const SqlResultSet& row, int id);
    // One listing of the tree (see SNDataProviderTree.cpp).
    struct TreeFill;
    // Lists the children of folder `pid` at `level`, `depth` folders below
    // the place where the nesting is counted from.
    bool ListLevel(TreeFill& fill, int pid, int level, int depth);
    // Whether `id` is the table's integer primary key: each row has one id
    // of its own, and an insert gets a new one.
    bool IdsAreKeys();
    // The ids of the children of `id`, in pos order.
    std::vector<int> ChildIds(int id);
    int CopySnippetRecursive(int id, int newParentId, std::set<int>& copied);

    wxDECLARE_EVENT_TABLE();
};
