#include "Core/Sql/SqlResultSet.h"

#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <cstring>

SqlResultSet::SqlResultSet(sqlengine::StatementPtr statement) : statement(std::move(statement))
{
    sqlite3_stmt* stmt = Statement();
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const SqlException failure = sqlengine::Failure(sqlite3_db_handle(stmt), rc);
        sqlite3_reset(stmt);
        throw failure;
    }
    firstStepped = true;
    onRow = rc == SQLITE_ROW;
}

bool SqlResultSet::NextRow()
{
    sqlite3_stmt* stmt = Statement();
    if (firstStepped) {
        firstStepped = false;
        return onRow;
    }
    // Stepping past the end would start the query over.
    if (!onRow)
        return false;
    const int rc = sqlite3_step(stmt);
    onRow = rc == SQLITE_ROW;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        sqlengine::Throw(sqlite3_db_handle(stmt), rc);
    return onRow;
}

int SqlResultSet::GetColumnCount() const
{
    return sqlite3_column_count(Statement());
}

wxString SqlResultSet::GetColumnName(int columnIndex) const
{
    sqlite3_stmt* stmt = Statement();
    if (columnIndex < 0 || columnIndex >= sqlite3_column_count(stmt))
        sqlengine::ThrowLayerError("Invalid column index");
    return wxString::FromUTF8(sqlite3_column_name(stmt, columnIndex));
}

int SqlResultSet::FindColumnIndex(const wxString& columnName) const
{
    sqlite3_stmt* stmt = Statement();
    const std::string name = columnName.utf8_string();
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        const char* candidate = sqlite3_column_name(stmt, i);
        if (candidate && name == candidate)
            return i;
    }
    throw SqlException(SqlException::LayerError, "Invalid column name: " + columnName);
}

bool SqlResultSet::IsNull(int columnIndex) const
{
    return sqlite3_column_type(Cell(columnIndex), columnIndex) == SQLITE_NULL;
}

wxString SqlResultSet::GetAsString(int columnIndex) const
{
    sqlite3_stmt* stmt = Cell(columnIndex);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, columnIndex));
    if (!text)
        return wxString();
    return wxString::FromUTF8(text, sqlite3_column_bytes(stmt, columnIndex));
}

const char* SqlResultSet::GetUtf8(int columnIndex, size_t& length) const
{
    sqlite3_stmt* stmt = Cell(columnIndex);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, columnIndex));
    length = text ? static_cast<size_t>(sqlite3_column_bytes(stmt, columnIndex)) : 0;
    return text;
}

int SqlResultSet::GetInt(int columnIndex) const
{
    return sqlite3_column_int(Cell(columnIndex), columnIndex);
}

wxInt64 SqlResultSet::GetInt64(int columnIndex) const
{
    return sqlite3_column_int64(Cell(columnIndex), columnIndex);
}

const unsigned char* SqlResultSet::GetBlob(int columnIndex, int& length) const
{
    sqlite3_stmt* stmt = Cell(columnIndex);
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, columnIndex));
    length = sqlite3_column_bytes(stmt, columnIndex);
    return data;
}

wxMemoryBuffer SqlResultSet::GetBlob(int columnIndex) const
{
    int length = 0;
    const unsigned char* data = GetBlob(columnIndex, length);
    wxMemoryBuffer buffer;
    if (data && length > 0)
        buffer.AppendData(data, static_cast<size_t>(length));
    return buffer;
}

wxDateTime SqlResultSet::GetDateTime(int columnIndex) const
{
    if (IsNull(columnIndex))
        return wxInvalidDateTime;
    const wxString text = GetAsString(columnIndex);
    wxDateTime value;
    wxString::const_iterator end;
    if (!value.ParseFormat(text, "%Y-%m-%d %H:%M:%S", &end) || end != text.end())
        return wxInvalidDateTime;
    return value;
}

bool SqlResultSet::IsNull(const wxString& columnName) const
{
    return IsNull(FindColumnIndex(columnName));
}

wxString SqlResultSet::GetAsString(const wxString& columnName) const
{
    return GetAsString(FindColumnIndex(columnName));
}

int SqlResultSet::GetInt(const wxString& columnName) const
{
    return GetInt(FindColumnIndex(columnName));
}

wxInt64 SqlResultSet::GetInt64(const wxString& columnName) const
{
    return GetInt64(FindColumnIndex(columnName));
}

wxMemoryBuffer SqlResultSet::GetBlob(const wxString& columnName) const
{
    return GetBlob(FindColumnIndex(columnName));
}

const unsigned char* SqlResultSet::GetBlob(const wxString& columnName, int& length) const
{
    return GetBlob(FindColumnIndex(columnName), length);
}

wxDateTime SqlResultSet::GetDateTime(const wxString& columnName) const
{
    return GetDateTime(FindColumnIndex(columnName));
}

sqlite3_stmt* SqlResultSet::Statement() const
{
    if (!statement)
        sqlengine::ThrowLayerError("Invalid result set");
    return statement.get();
}

sqlite3_stmt* SqlResultSet::Cell(int columnIndex) const
{
    sqlite3_stmt* stmt = Statement();
    if (!onRow)
        sqlengine::ThrowLayerError("No current row");
    if (columnIndex < 0 || columnIndex >= sqlite3_column_count(stmt))
        sqlengine::ThrowLayerError("Invalid column index");
    return stmt;
}
