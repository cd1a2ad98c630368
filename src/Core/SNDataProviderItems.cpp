// Snippet items to and from their rows: reading one item or one column of a
// row, and storing an item (insert or update).
#include "Core/SNDataProvider.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/log.h>

namespace {

// The layer's codes of a query that found no row.
constexpr int noItemRow = 2111;
constexpr int noFieldRow = 2110;

// wxString has no moving assignment: a text of megabytes read from a row
// would be copied once more.
void TakeText(wxString& field, wxString text)
{
    field.swap(text);
}

} // namespace

SNDataBasePtr SNDataProvider::GetSnippetData(int id)
{
    wxCHECK_MSG(IsOpen(), nullptr, "Database should be opened");
    try {
        SqlResultSet row =
            db->ExecuteQuery(wxString::Format("SELECT * FROM common WHERE id = %i;", id));
        if (!row.NextRow())
            throw SqlException(noItemRow, "Result is empty");
        const int type = row.IsNull("type") ? 0 : row.GetInt("type");
        SNDataBasePtr item = CreateSNData(type);
        item->id = id;
        if (auto* clip = dynamic_cast<SNDataClip*>(item.get())) {
            auto content = std::make_shared<MCContentDataBase>();
            content->Load(row.GetBlob("data"), true);
            clip->pContent = content;
        } else {
            TakeText(item->data, row.GetAsString("data"));
        }
        TakeText(item->name, row.GetAsString("name"));
        TakeText(item->description, row.GetAsString("description"));
        item->pid = row.IsNull("pid") ? 0 : row.GetInt("pid");
        item->pos = row.IsNull("pos") ? 0 : row.GetInt("pos");
        return item;
    } catch (const SqlException& e) {
        wxFAIL_MSG(wxString::Format("Can't get DATA for snippet.\n Error (%d): %s", PrimaryCode(e),
                                    e.GetMessage()));
        return nullptr;
    }
}

wxString SNDataProvider::GetSnippetFieldText(int id, const wxString& column, int maxChars)
{
    wxCHECK_MSG(IsOpen(), wxString(), "Database should be opened");
    try {
        // The ids are the row ids: only the start of the value is read.
        if (maxChars >= 0 && !readOnly)
            return db->ReadTextStart("common", column, id, static_cast<size_t>(maxChars));
        const wxString value =
            maxChars < 0 ? column : wxString::Format("substr(%s, 1, %d)", column, maxChars);
        SqlResultSet row =
            db->ExecuteQuery(wxString::Format("SELECT %s FROM common WHERE id = %i", value, id));
        if (!row.NextRow())
            throw SqlException(noFieldRow, "Result is empty");
        return row.GetAsString(0);
    } catch (const SqlException& e) {
        wxFAIL_MSG(wxString::Format("Can't get ToolTip for snippet.\n Error (%d): %s",
                                    PrimaryCode(e), e.GetMessage()));
        return wxString();
    }
}

bool SNDataProvider::SaveSnippetData(SNDataBasePtr item)
{
    wxCHECK_MSG(IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(item, false, "No snippet to save");
    if (readOnly)
        return false;
    try {
        const bool insert = item->id == -1;
        SqlStatement statement = db->PrepareStatement(
            insert ? "INSERT INTO common (pid, pos, type, name, data, description) VALUES (?, ?, "
                     "?, ?, ?, ?);"
                   : "UPDATE common SET pid = ?,  pos = ?, type = ?, name = ?, data = ?, "
                     "description = ? WHERE id = ?;");
        statement.Bind(1, item->pid);
        statement.Bind(2, item->pos);
        statement.Bind(3, item->type);
        statement.Bind(4, item->name);
        if (item->type == SNDataBase::SNT_CLIP) {
            const auto* clip = dynamic_cast<const SNDataClip*>(item.get());
            const MCContentDataBase empty;
            statement.Bind(5, MakeClipBlob(clip && clip->pContent ? *clip->pContent : empty));
        } else {
            statement.Bind(5, item->data);
        }
        statement.Bind(6, item->description);
        if (!insert)
            statement.Bind(7, item->id);
        statement.ExecuteUpdate();
        if (insert)
            item->id = static_cast<int>(db->GetLastRowId());
        MarkModified();
        return true;
    } catch (const SqlException& e) {
        wxFAIL_MSG(wxString::Format("Can't SAVE DATA for snippet.\n Error (%d): %s", PrimaryCode(e),
                                    e.GetMessage()));
        return false;
    }
}
