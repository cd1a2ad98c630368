#include "Core/Sql/SqlSavepoint.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/log.h>

#include <cctype>

namespace {

bool IsPlainIdentifier(const char* name)
{
    if (!name || !*name || std::isdigit(static_cast<unsigned char>(*name)))
        return false;
    for (const char* c = name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
            return false;
    }
    return true;
}

} // namespace

SqlSavepoint::SqlSavepoint(SqlDatabase& db, const char* name) : db(db), name(name)
{
    if (!IsPlainIdentifier(name))
        throw SqlException(SqlException::LayerError, "Invalid savepoint name");
    db.ExecuteUpdate(wxString("SAVEPOINT ") + name + ";");
    active = true;
}

SqlSavepoint::~SqlSavepoint()
{
    if (!active)
        return;
    try {
        db.ExecuteUpdate(wxString("ROLLBACK TO ") + name + "; RELEASE " + name + ";");
    } catch (const SqlException& e) {
        // The engine may have ended the whole transaction itself (a full disk,
        // an interrupt); then nothing of the savepoint is left to undo.
        wxLogDebug("Can't roll back to savepoint %s: %s", name, e.GetMessage());
    }
}

void SqlSavepoint::Release()
{
    db.ExecuteUpdate(wxString("RELEASE ") + name + ";");
    active = false;
}
