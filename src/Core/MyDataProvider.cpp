// The clip database: opening with the schema and its upgrades, re-keying,
// compaction, copies of the whole file and the deleted-row counter.
#include "Core/MyDataProvider.h"

#include "Core/ClipFormatNames.h"
#include "Core/MCContentDataBase.h"
#include "Core/MyClipboardBase.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlTransaction.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

const char* const createLogSql =
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT,created TIMESTAMP not null default "
    "CURRENT_TIMESTAMP,title CHAR(55) not null default '',type INTEGER not null default "
    "0,description  TEXT not null default '',data TEXT not null default '',datasize INTEGER not "
    "null default 0,appname CHAR(20) not null default '',apptitle CHAR(100) not null default "
    "'',starred INTEGER not null default 0,tags TEXT not null default ',',url TEXT not null "
    "default '');";
const char* const createOptionsSql = "CREATE TABLE options(key CHAR(30) PRIMARY KEY not null "
                                     "default '', value TEXT not null default '');";
const char* const initialTags = ",Important,Work,Private,";
const char* const deletedCountKey = "/Options/CountDeletedItems";

// The column count of the second form, which lacks `url`.
constexpr int secondFormColumns = 11;

} // namespace

MyDataProvider::MyDataProvider() = default;

MyDataProvider::~MyDataProvider()
{
    MyDataProviderBase::Close();
}

bool MyDataProvider::Open(const wxString& file, const wxString& key)
{
    Close();
    password.clear();
    try {
        db = NewDatabase();
        db->Open(file, key);
        password = key;
        if (!db->TableExists("log")) {
            CreateTables();
        } else {
            if (!db->TableExists("options"))
                UpgradeFirstForm();
            if (CountLogColumns() == secondFormColumns) {
                db->ExecuteUpdate("Alter table log add url TEXT not null default '';");
                ProcessDatabaseAndFillUrlField();
            }
        }
        CreateListIndexes();
        return true;
    } catch (const SqlException& e) {
        // A wrong or missing password: the history tab answers it with its
        // password panel, so it is not an error worth logging.
        if (PrimaryCode(e) != SqlException::NotADatabase)
            wxLogError(_("Can't open database: %s.\nError (%d): %s"), file, PrimaryCode(e),
                       e.GetMessage());
        Close();
        password.clear();
        return false;
    }
}

const wxString& MyDataProvider::TextSearchCondition()
{
    // The index holds the description's first characters; when they take
    // fewer bytes than there are characters in that start, they are the
    // whole description. (Counting the bytes costs nothing; counting the
    // characters of every row would slow a search by half.)
    static const wxString condition = wxString::Format(
        "(CASE WHEN length(CAST(substr(description, 1, %d) AS BLOB)) < %d THEN "
        "substr(description, 1, %d) LIKE ? ELSE description LIKE ? END OR title LIKE ?)",
        listDescriptionChars, listDescriptionChars, listDescriptionChars);
    return condition;
}

void MyDataProvider::AddTextSearch(FilterHelper& filter, const wxString& pattern)
{
    filter.AddCondition(TextSearchCondition(), true);
    for (int i = 0; i < textSearchPatterns; ++i)
        filter.AddStringParam(pattern);
}

void MyDataProvider::CreateListIndexes()
{
    try {
        db->ExecuteUpdate(wxString::Format(
            "CREATE INDEX IF NOT EXISTS %s ON log(id, starred, type, title, url, tags, appname, "
            "apptitle, substr(description, 1, %d));",
            listIndex, listDescriptionChars));
        db->ExecuteUpdate(
            wxString::Format("CREATE INDEX IF NOT EXISTS %s ON log(starred);", starredIndex));
        db->ExecuteUpdate(wxString::Format("DROP INDEX IF EXISTS %s;", formerListIndex));
    } catch (const SqlException& e) {
        // Listing works without them, only slower.
        wxLogDebug("The clip history's list indexes cannot be made: %s", e.GetMessage());
    }
    try {
        SqlStatement query =
            db->PrepareStatement("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND "
                                 "name = ? AND tbl_name = 'log';");
        query.Bind(1, wxString(listIndex));
        listIndexReady = query.ExecuteScalar() > 0;
    } catch (const SqlException&) {
        listIndexReady = false;
    }
}

wxString MyDataProvider::FromLog(const FilterHelperPtr& filter) const
{
    if (filter && filter->indexHint == listIndex && listIndexReady)
        return wxString(" FROM log INDEXED BY ") + listIndex + " ";
    return " FROM log ";
}

void MyDataProvider::CreateTables()
{
    SqlTransaction transaction(*db);
    db->ExecuteUpdate(createLogSql);
    db->ExecuteUpdate(createOptionsSql);
    WriteOptionsString("tags", initialTags);
    transaction.Commit();
}

void MyDataProvider::UpgradeFirstForm()
{
    SqlTransaction transaction(*db);
    db->ExecuteUpdate(createOptionsSql);
    WriteOptionsString("tags", initialTags);
    db->ExecuteUpdate("Alter table log add starred INTEGER not null default 0;");
    db->ExecuteUpdate("Alter table log add tags TEXT not null default ',';");
    transaction.Commit();
}

int MyDataProvider::CountLogColumns()
{
    // The result knows its columns even when the table has no row.
    return db->ExecuteQuery("SELECT * FROM log limit 1;").GetColumnCount();
}

void MyDataProvider::ReKey(const wxString& key)
{
    OpenDatabase().ReKey(key);
    password = key;
}

void MyDataProvider::ProcessDatabaseAndFillUrlField()
{
    wxCHECK_RET(IsOpen(), "Database should be opened");
    try {
        SqlTransaction transaction(*db);
        SqlStatement query = db->PrepareStatement("SELECT id, data FROM log WHERE type = 3;");
        SqlStatement update = db->PrepareStatement("UPDATE log SET url = ? WHERE id=?;");
        const int htmlFormat = GetFormatIdByName("HTML Format");
        SqlResultSet rows = query.ExecuteQuery();
        while (rows.NextRow()) {
            MCContentDataBase clip;
            clip.Load(rows.GetBlob(1), true);
            const MCFormatDataPtr html = clip.GetFormat(htmlFormat);
            if (!html)
                continue;
            const wxString url = ExtractSourceUrl(static_cast<const char*>(html->data.GetData()),
                                                  html->data.GetDataLen());
            if (url.empty())
                continue;
            update.Bind(1, url);
            update.Bind(2, rows.GetInt(0));
            update.ExecuteUpdate();
        }
        transaction.Commit();
    } catch (const SqlException& e) {
        wxLogError(_("ProcessDatabaseAndFillUrlField Error : Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
    }
}

bool MyDataProvider::VacuumDB()
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        db->Vacuum();
        deletedCount = 0;
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't vacuum database.\n Error (%d): %s"), PrimaryCode(e), e.GetMessage());
        return false;
    }
}

bool MyDataProvider::SaveDBToFile(const wxString& path)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        // The copy goes to a temporary file beside `path` that replaces it
        // only when complete, so a failure leaves an existing file intact;
        // the database's own file (under any name) is refused.
        db->Backup(path, wxEmptyString);
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't save database to file: %s.\nError (%d): %s"), path, PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
}

bool MyDataProvider::CloneDBToFile(const wxString& path)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    try {
        // As SaveDBToFile: complete or not at all, never over its own file.
        db->Backup(path, password);
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't copy database to file: %s.\nError (%d): %s"), path, PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
}

void MyDataProvider::LoadDeletedCount()
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    const long value = config->ReadLong(deletedCountKey, 0);
    deletedCount = static_cast<wxUint32>(std::clamp<long>(value, 0, UINT32_MAX));
    deletedCountLoaded = true;
}

void MyDataProvider::SaveDeletedCount() const
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config || !deletedCountLoaded)
        return;
    config->Write(deletedCountKey, static_cast<long>(deletedCount));
    config->Flush();
}

void MyDataProvider::ForEachIdSlice(const std::vector<int>& ids, const IdSliceAction& action)
{
    for (size_t first = 0; first < ids.size(); first += idSliceSize) {
        const size_t count = std::min(idSliceSize, ids.size() - first);
        wxString placeholders;
        for (size_t i = 0; i < count; ++i)
            placeholders += i + 1 < count ? " ?," : " ?";
        action(placeholders, ids.data() + first, count);
    }
}

void MyDataProvider::BindIds(SqlStatement& statement, int firstParam, const int* ids, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        statement.Bind(firstParam + static_cast<int>(i), ids[i]);
}
