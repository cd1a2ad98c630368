#include "Core/Sql/SqlTransaction.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <wx/log.h>

SqlTransaction::SqlTransaction(SqlDatabase& db) : db(db)
{
    db.Begin();
    active = true;
}

SqlTransaction::~SqlTransaction()
{
    if (!active)
        return;
    // The engine may have ended the transaction itself (after some errors);
    // then there is nothing left to roll back.
    sqlite3* handle = db.GetDatabaseHandle();
    if (!handle || sqlite3_get_autocommit(handle))
        return;
    try {
        db.Rollback();
    } catch (const SqlException& e) {
        wxLogError("Can't roll back the transaction.\nError (%d): %s", e.GetErrorCode() & 0xff,
                   e.GetMessage());
    }
}

void SqlTransaction::Commit()
{
    if (!active)
        sqlengine::ThrowLayerError("No active transaction");
    db.Commit(); // a failed commit leaves the transaction to the destructor
    active = false;
}

void SqlTransaction::Rollback()
{
    if (!active)
        sqlengine::ThrowLayerError("No active transaction");
    active = false;
    db.Rollback();
}
