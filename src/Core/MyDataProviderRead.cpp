// The clip database: reading one stored clip's formats or description.
#include "Core/MyDataProvider.h"
#include "Core/SqlDatabase.h"
#include "Core/SqlException.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Code of the failure when no clip has the id asked for.
constexpr int resultEmptyCode = 100;

} // namespace

MCContentDataBasePtr MyDataProvider::GetClipboardContentDataBase(int id)
{
    wxCHECK_MSG(IsOpen(), nullptr, "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement("SELECT data FROM log WHERE id=?;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        if (!row.NextRow())
            throw SqlException(resultEmptyCode, "Result is empty");
        auto clip = std::make_shared<MCContentDataBase>();
        // A damaged blob gives the formats read before the damage.
        clip->Load(row.GetBlob(0), true);
        return clip;
    } catch (const SqlException& e) {
        wxLogError(_("Can't get clipboard content from database.\n Error (%d): %s"), PrimaryCode(e),
                   e.GetMessage());
        return nullptr;
    }
}

wxString MyDataProvider::GetDescriptionById(int id)
{
    wxCHECK_MSG(IsOpen(), wxString(), "Database should be opened");
    try {
        SqlStatement query = db->PrepareStatement("SELECT description FROM log WHERE id=?;");
        query.Bind(1, id);
        SqlResultSet row = query.ExecuteQuery();
        return row.NextRow() ? row.GetAsString("description") : wxString();
    } catch (const SqlException&) {
        // A missing description reads as empty; callers need no report.
        return wxString();
    }
}
