#pragma once

// The rows of a query, read one at a time. Keeps its statement alive, so it may
// outlive the SqlStatement or SqlDatabase call that made it. Values are read by
// column index (0-based) or column name; NULL reads as "", 0, an empty blob or
// an invalid date-time.

#include "Core/Sql/SqlEngine.h"

#include <wx/buffer.h>
#include <wx/datetime.h>
#include <wx/string.h>

class SqlResultSet
{
public:
    SqlResultSet() = default;
    // Runs the first step at once, so a failing query (or a DELETE run as a
    // query) takes effect here; NextRow() then reports that first row.
    explicit SqlResultSet(sqlengine::StatementPtr statement);
    SqlResultSet(SqlResultSet&&) noexcept = default;
    SqlResultSet& operator=(SqlResultSet&&) noexcept = default;
    SqlResultSet(const SqlResultSet&) = delete;
    SqlResultSet& operator=(const SqlResultSet&) = delete;

    // Moves to the next row (the first on the first call); false at the end.
    bool NextRow();

    int GetColumnCount() const;
    wxString GetColumnName(int columnIndex) const;
    // Index of the column with exactly this name; throws when there is none.
    int FindColumnIndex(const wxString& columnName) const;

    bool IsNull(int columnIndex) const;
    bool IsNull(const wxString& columnName) const;
    wxString GetAsString(int columnIndex) const;
    wxString GetAsString(const wxString& columnName) const;
    // The column's text as the engine's UTF-8, without a conversion; valid
    // until the next NextRow() (null for NULL).
    const char* GetUtf8(int columnIndex, size_t& length) const;
    int GetInt(int columnIndex) const;
    int GetInt(const wxString& columnName) const;
    wxInt64 GetInt64(int columnIndex) const;
    wxInt64 GetInt64(const wxString& columnName) const;
    wxMemoryBuffer GetBlob(int columnIndex) const;
    wxMemoryBuffer GetBlob(const wxString& columnName) const;
    // The bytes stay valid until the next NextRow() (null for NULL).
    const unsigned char* GetBlob(int columnIndex, int& length) const;
    const unsigned char* GetBlob(const wxString& columnName, int& length) const;
    // Reads the text "%Y-%m-%d %H:%M:%S" as local time; anything else is invalid.
    wxDateTime GetDateTime(int columnIndex) const;
    wxDateTime GetDateTime(const wxString& columnName) const;

private:
    sqlite3_stmt* Statement() const;
    // The statement, checked to stand on a row that has this column.
    sqlite3_stmt* Cell(int columnIndex) const;

    sqlengine::StatementPtr statement;
    bool firstStepped = false; // the constructor's step has not been reported yet
    bool onRow = false;
};
