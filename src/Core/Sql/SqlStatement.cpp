#include "Core/Sql/SqlStatement.h"

#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

SqlStatement::SqlStatement(sqlengine::StatementPtr statement) : statement(std::move(statement)) {}

void SqlStatement::Bind(int paramIndex, const wxString& value)
{
    sqlite3_stmt* stmt = Ready();
    const std::string text = value.utf8_string();
    sqlengine::Check(sqlite3_db_handle(stmt),
                     sqlite3_bind_text64(stmt, paramIndex, text.data(), text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqlStatement::Bind(int paramIndex, int value)
{
    sqlite3_stmt* stmt = Ready();
    sqlengine::Check(sqlite3_db_handle(stmt), sqlite3_bind_int(stmt, paramIndex, value));
}

void SqlStatement::Bind(int paramIndex, wxInt64 value)
{
    sqlite3_stmt* stmt = Ready();
    sqlengine::Check(sqlite3_db_handle(stmt), sqlite3_bind_int64(stmt, paramIndex, value));
}

void SqlStatement::Bind(int paramIndex, const wxMemoryBuffer& blob)
{
    Bind(paramIndex, blob.GetData(), blob.GetDataLen());
}

void SqlStatement::Bind(int paramIndex, const void* data, size_t size)
{
    sqlite3_stmt* stmt = Ready();
    // The engine binds a null pointer as NULL: an empty blob must stay a blob.
    const int rc = size == 0 ? sqlite3_bind_zeroblob(stmt, paramIndex, 0)
                             : sqlite3_bind_blob64(stmt, paramIndex, data, size, SQLITE_TRANSIENT);
    sqlengine::Check(sqlite3_db_handle(stmt), rc);
}

void SqlStatement::BindDateTime(int paramIndex, const wxDateTime& value)
{
    if (!value.IsValid())
        throw SqlException(SqlException::LayerError, "Error binding date/time param");
    Bind(paramIndex, value.Format("%Y-%m-%d %H:%M:%S"));
}

void SqlStatement::BindNull(int paramIndex)
{
    sqlite3_stmt* stmt = Ready();
    sqlengine::Check(sqlite3_db_handle(stmt), sqlite3_bind_null(stmt, paramIndex));
}

int SqlStatement::ExecuteUpdate()
{
    sqlite3_stmt* stmt = Statement();
    sqlite3_reset(stmt);
    return sqlengine::ExecuteStep(stmt);
}

SqlResultSet SqlStatement::ExecuteQuery()
{
    sqlite3_reset(Statement());
    return SqlResultSet(statement);
}

int SqlStatement::ExecuteScalar()
{
    SqlResultSet result = ExecuteQuery();
    if (!result.NextRow())
        throw SqlException(SqlException::LayerError, "Invalid scalar query");
    const int value = result.GetInt(0);
    sqlite3_reset(Statement());
    return value;
}

void SqlStatement::Reset()
{
    sqlite3_stmt* stmt = Statement();
    // The error of an earlier step was already reported by that step.
    sqlite3_reset(stmt);
}

void SqlStatement::ClearBindings()
{
    sqlite3_stmt* stmt = Ready();
    sqlengine::Check(sqlite3_db_handle(stmt), sqlite3_clear_bindings(stmt));
}

int SqlStatement::GetParameterCount() const
{
    return sqlite3_bind_parameter_count(Statement());
}

sqlite3_stmt* SqlStatement::Ready() const
{
    // The engine refuses new bindings until a run statement is reset; its
    // earlier result sets are finished with by then.
    sqlite3_stmt* stmt = Statement();
    sqlite3_reset(stmt);
    return stmt;
}

sqlite3_stmt* SqlStatement::Statement() const
{
    if (!statement)
        sqlengine::ThrowLayerError("Invalid statement");
    return statement.get();
}
