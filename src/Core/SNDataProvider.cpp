// The snippets database's life: loading the file into memory, creating and
// upgrading the table, writing the file back (by timer, on close, with a new
// key), the emergency copy when the file cannot be written, and the two
// statement helpers.
#include "Core/SNDataProvider.h"

#include "Core/Sql/SiblingTempFile.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlTransaction.h"

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

const char* const createCommonSql =
    "CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default "
    "0,pos INTEGER not null default 1000,type INTEGER not null default 2,name TEXT not null "
    "default '',data TEXT not null default '',description TEXT not null default '');";

struct DemoRow
{
    int pid;
    int pos;
    int type;
    const char* name;
    const char* data;
};

// The rows of a new "snippets.sdb", ids 1 to 15 in this order; the `pid`
// values name the folders among them.
const DemoRow demoRows[] = {
    {0, 1, SNDataBase::SNT_TEXT, "How to use",
     "1. Put the cursor where the text should go.\n"
     "2. Press the main hot key (Ctrl + D by default).\n"
     "3. Pick a line and press Enter, or double-click it.\n"
     "4. Or press Ctrl + C to copy it to the clipboard."},
    {0, 2, SNDataBase::SNT_TEXT, "How to delete demo text",
     "Press Ctrl + Delete, or the Delete button of the toolbar, to delete a demo snippet or a "
     "whole folder."},
    {0, 3, SNDataBase::SNT_FOLDER, "Letters", ""},
    {3, 1, SNDataBase::SNT_FOLDER, "My info", ""},
    {4, 1, SNDataBase::SNT_TEXT, "Site", "https://www.example.com/"},
    {4, 2, SNDataBase::SNT_TEXT, "E-mail", "jane.doe@example.com"},
    {4, 3, SNDataBase::SNT_TEXT, "Full Name", "Jane Doe"},
    {3, 2, SNDataBase::SNT_FOLDER, "Thanks...", ""},
    {8, 1, SNDataBase::SNT_TEXT, "Interest", "Thank you for your interest in our work."},
    {8, 2, SNDataBase::SNT_TEXT, "Assistance", "Thank you for your kind assistance."},
    {8, 3, SNDataBase::SNT_TEXT, "Feedback", "Thank you for your feedback."},
    {3, 3, SNDataBase::SNT_TEXT, "Contact us",
     "If you have any further questions, please do not hesitate to contact us."},
    {3, 4, SNDataBase::SNT_TEXT, "If you have help...",
     "If you have any questions, I will be glad to help you with them."},
    {3, 5, SNDataBase::SNT_TEXT, "Acknowledge receipt",
     "Please acknowledge receipt of this message."},
    {3, 6, SNDataBase::SNT_TEXT, "Sorry for delay", "Sorry for the delay in answering."},
};

// A name for a copy of `file` in `folder` that no file has yet:
// "<name>-unsaved-<date>-<time>[-n].<ext>".
wxString UnusedCopyName(const wxString& file, const wxString& folder)
{
    const wxFileName original(file);
    const wxString stem =
        original.GetName() + "-unsaved-" + wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    const wxString ext = original.GetExt().empty() ? wxString() : "." + original.GetExt();
    wxFileName copy(folder, stem + ext);
    for (int n = 2; copy.FileExists() && n < 100; ++n)
        copy.SetFullName(wxString::Format("%s-%d%s", stem, n, ext));
    return copy.GetFullPath();
}

} // namespace

wxBEGIN_EVENT_TABLE(SNDataProvider, wxEvtHandler)
    EVT_TIMER(SNDataProvider::ID_SAVE_TIMER, SNDataProvider::OnSaveTimer)
wxEND_EVENT_TABLE()

SNDataProvider::SNDataProvider() : saveTimer(this, ID_SAVE_TIMER) {}

SNDataProvider::~SNDataProvider()
{
    SNDataProvider::Close();
}

bool SNDataProvider::Open(const wxString& file, const wxString& password)
{
    Close();
    fileName = file;
    key = password;
    try {
        // A missing file in an existing folder is a new database; in a
        // missing folder it could never be written.
        if (FolderMissing(fileName))
            throw SqlException(SqlException::CantOpen, "unable to open database file");
        // A save cut short by a crash may have left its copy beside the file:
        // gone before the key is tried, as that copy holds the snippets
        // without a key when the password was being removed.
        SiblingTempFile::RemoveLeftovers(fileName.utf8_string());
        db = NewDatabase();
        db->Open(":memory:", key);
        db->Restore(fileName, key);
        // The copy is in memory and small: a look at its every page costs
        // little and tells a damaged file at once, not at the first snippet
        // that cannot be read. A damaged file is still shown, all that can
        // be read of it.
        try {
            db->CheckPages();
        } catch (const SqlException& e) {
            if (!e.IsDamage())
                throw;
        }
        modified = false;
        if (!db->TableExists("common")) {
            CreateTable();
            MarkModified();
            return true;
        }
        readOnly = !IdsAreKeys();
        // A read-only table gets its column in memory only.
        if (UpgradeTable() && !readOnly)
            MarkModified();
        if (readOnly)
            wxLogWarning("%s", ReadOnlyMessage());
        return true;
    } catch (const SqlException& e) {
        // The file's copy is read by a connection that tells nobody.
        if (PrimaryCode(e) == SqlException::Corrupt)
            TellDamage(e.GetMessage());
        // A wrong or missing key: the tab answers it with its password
        // panel, so it is not logged.
        if (PrimaryCode(e) != SqlException::NotADatabase)
            wxLogError(_("Can't open database: %s.\nError (%d): %s"), fileName, PrimaryCode(e),
                       e.GetMessage());
        // Whatever the memory holds now must never reach the file.
        modified = false;
        Close();
        return false;
    }
}

bool SNDataProvider::FolderMissing(const wxString& file)
{
    const wxString folder = wxFileName(file).GetPath();
    return !folder.empty() && !wxFileName::DirExists(folder);
}

void SNDataProvider::CreateTable()
{
    SqlTransaction transaction(*db);
    db->ExecuteUpdate(createCommonSql);
    if (fileName.EndsWith("snippets.sdb"))
        InsertDemoSnippets();
    transaction.Commit();
}

wxString SNDataProvider::ReadOnlyMessage() const
{
    return wxString::Format(_("The snippets file %s cannot be changed: its table does not give "
                              "each snippet an id of its own. Its snippets are shown and can be "
                              "pasted."),
                            fileName);
}

bool SNDataProvider::IdsAreKeys()
{
    // Then "id" is the row id itself. A key declared otherwise (another
    // type, DESC, a table without row ids) keeps its own index, of origin
    // "pk", and may take NULL or repeated ids.
    int keyColumns = 0;
    bool idIsKey = false;
    SqlResultSet columns = db->ExecuteQuery("PRAGMA table_info(common);");
    while (columns.NextRow()) {
        if (columns.GetInt("pk") == 0)
            continue;
        ++keyColumns;
        idIsKey = columns.GetAsString("name").IsSameAs("id", false) &&
                  columns.GetAsString("type").IsSameAs("INTEGER", false);
    }
    if (keyColumns != 1 || !idIsKey)
        return false;
    SqlResultSet indexes = db->ExecuteQuery("PRAGMA index_list(common);");
    while (indexes.NextRow()) {
        if (indexes.GetAsString("origin") == "pk")
            return false;
    }
    return true;
}

bool SNDataProvider::UpgradeTable()
{
    SqlResultSet columns = db->ExecuteQuery("PRAGMA table_info(common);");
    while (columns.NextRow()) {
        if (columns.GetAsString("name") == "description")
            return false;
    }
    db->ExecuteUpdate("Alter table common add description TEXT not null default '';");
    return true;
}

void SNDataProvider::InsertDemoSnippets()
{
    SqlStatement insert = OpenDatabase().PrepareStatement(
        "INSERT INTO common (pid, pos, type, name, data) VALUES (?, ?, ?, ?, ?);");
    for (const DemoRow& row : demoRows) {
        insert.Bind(1, row.pid);
        insert.Bind(2, row.pos);
        insert.Bind(3, row.type);
        insert.Bind(4, wxString::FromUTF8(row.name));
        insert.Bind(5, wxString::FromUTF8(row.data));
        insert.ExecuteUpdate();
    }
}

bool SNDataProvider::SaveDatabase()
{
    if (!modified)
        return true;
    try {
        WriteFile(fileName);
        modified = false;
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't save database: %s.\nError (%d): %s"), fileName, PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
}

void SNDataProvider::WriteFile(const wxString& path)
{
    // The copy goes to a temporary file beside the old one and replaces it
    // only once it is complete and flushed to disk.
    OpenDatabase().Backup(path, key);
}

void SNDataProvider::Close()
{
    saveTimer.Stop();
    if (IsOpen() && modified) {
        try {
            WriteFile(fileName);
        } catch (const SqlException& e) {
            // The last chance for these changes: one message that says what
            // failed and where they are now.
            wxString message = wxString::Format(_("Can't save database: %s.\nError (%d): %s"),
                                                fileName, PrimaryCode(e), e.GetMessage());
            if (WriteEmergencyCopy())
                message << "\n\n"
                        << _("The snippets were saved to this file instead:") << "\n"
                        << emergencyCopy;
            else
                message << "\n\n"
                        << _("No copy could be saved elsewhere either: the changes "
                             "since the last save are lost.");
            wxLogError("%s", message);
        }
    }
    MyDataProviderBase::Close();
    // The changes are gone with the memory that held them.
    modified = false;
    readOnly = false;
}

bool SNDataProvider::WriteEmergencyCopy()
{
    wxArrayString folders;
    folders.push_back(wxFileName(fileName).GetPath());
    if (!emergencyFolder.empty())
        folders.push_back(emergencyFolder);
    for (const wxString& folder : folders) {
        if (!wxFileName::DirExists(folder.empty() ? wxString(".") : folder))
            continue;
        const wxString copy = UnusedCopyName(fileName, folder);
        try {
            WriteFile(copy);
            emergencyCopy = copy;
            return true;
        } catch (const SqlException&) {
            // Full or read-only: the next folder may do.
        }
    }
    return false;
}

void SNDataProvider::ReKey(const wxString& newKey)
{
    if (readOnly)
        throw SqlException(SqlException::ReadOnly, "The snippets file cannot be changed");
    // The file gets the new key as one whole new version; the old file and
    // the old key stay in force until it is in place.
    OpenDatabase().Backup(fileName, newKey);
    key = newKey;
    saveTimer.Stop();
    modified = false;
}

bool SNDataProvider::CloneToFile(const wxString& path)
{
    // The file left behind must hold what the user sees, as the copy does.
    if (!IsOpen() || !SaveDatabase())
        return false;
    try {
        WriteFile(path);
        return true;
    } catch (const SqlException& e) {
        wxLogError(_("Can't save database: %s.\nError (%d): %s"), path, PrimaryCode(e),
                   e.GetMessage());
        return false;
    }
}

void SNDataProvider::OnSaveTimer(wxTimerEvent&)
{
    SaveDatabase();
}

void SNDataProvider::MarkModified()
{
    modified = true;
    StartSaveTimer();
}

void SNDataProvider::StartSaveTimer()
{
    saveTimer.StartOnce(saveDelayMs);
}

int SNDataProvider::ExecuteScalarHelper(const wxString& sql, const wxString& errorText)
{
    try {
        return OpenDatabase().ExecuteScalar(sql);
    } catch (const SqlException& e) {
        wxFAIL_MSG(
            wxString::Format("%s.\n Error (%d): %s", errorText, PrimaryCode(e), e.GetMessage()));
        return 0;
    }
}

int SNDataProvider::ExecuteUpdateHelper(const wxString& sql, const wxString& errorText)
{
    if (readOnly)
        return 0;
    MarkModified();
    try {
        return OpenDatabase().ExecuteUpdate(sql);
    } catch (const SqlException& e) {
        wxFAIL_MSG(
            wxString::Format("%s.\n Error (%d): %s", errorText, PrimaryCode(e), e.GetMessage()));
        return 0;
    }
}

int SNDataProvider::GetCountChildForId(int pid)
{
    return ExecuteScalarHelper(
        wxString::Format("SELECT count(id) FROM common WHERE pid = %i;", pid),
        "Can't GetCountChildForId");
}
