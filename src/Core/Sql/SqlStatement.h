#pragma once

// A prepared statement with parameters bound by 1-based position. It can be
// executed again after new bindings (binding ends a result set still reading
// from it); every value is bound, never pasted into SQL.

#include "Core/Sql/SqlEngine.h"
#include "Core/Sql/SqlResultSet.h"

#include <wx/buffer.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstddef>
#include <string_view>

class SqlStatement
{
public:
    SqlStatement() = default;
    explicit SqlStatement(sqlengine::StatementPtr statement);
    SqlStatement(SqlStatement&&) noexcept = default;
    SqlStatement& operator=(SqlStatement&&) noexcept = default;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool IsOk() const { return statement != nullptr; }

    void Bind(int paramIndex, const wxString& value); // as UTF-8 text
    void Bind(int paramIndex, int value);
    void Bind(int paramIndex, wxInt64 value);
    void Bind(int paramIndex, const wxMemoryBuffer& blob);
    void Bind(int paramIndex, const void* data, size_t size); // a blob
    // Binds bytes that the caller keeps, unchanged, until the statement has
    // run and is bound anew or destroyed: the engine reads them in place
    // instead of taking a copy first, which for a clip of megabytes is one
    // whole copy fewer.
    void BindBlobInPlace(int paramIndex, const void* data, size_t size);
    void BindTextInPlace(int paramIndex, std::string_view utf8); // valid UTF-8
    // As the text "%Y-%m-%d %H:%M:%S"; an invalid date-time throws (code 1000).
    void BindDateTime(int paramIndex, const wxDateTime& value);

    // Runs the statement; returns the number of rows it inserted, updated or deleted.
    int ExecuteUpdate();
    // Runs the statement as a query (its first step happens here).
    SqlResultSet ExecuteQuery();
    // The first column of the first row as an integer; no row throws "Invalid scalar query".
    int ExecuteScalar();

    // Makes the statement ready to run again; the bindings stay.
    void Reset();
    // Sets every parameter back to NULL.
    void ClearBindings();
    // The number of the statement's last parameter (0 when it has none).
    int GetParameterCount() const;

private:
    sqlite3_stmt* Statement() const;
    // The statement, reset so that it accepts bindings.
    sqlite3_stmt* Ready() const;

    sqlengine::StatementPtr statement;
};
