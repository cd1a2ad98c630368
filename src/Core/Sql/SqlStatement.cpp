#include "Core/Sql/SqlStatement.h"

#include "Core/Sql/SqlException.h"

#include <sqlite3.h>

#include <cstdint>

SqlStatement::SqlStatement(sqlengine::StatementPtr statement) : statement(std::move(statement)) {}

namespace {

// The UTF-8 of a string of code points, written into memory of the engine's
// own that the statement then takes over: a text of megabytes (the
// description of a large clip) is encoded in one pass and never copied.
// Null when the string holds what is not a Unicode scalar value, or when
// there is no memory.
char* EngineUtf8(const wxString& value, size_t& size)
{
    static_assert(sizeof(wxStringCharType) == 4, "the string holds code points");
    const wxStringCharType* chars = value.wx_str();
    const size_t length = value.length();
    size = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint32_t>(chars[i]);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return nullptr;
        size += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    auto* bytes = static_cast<char*>(sqlite3_malloc64(size + 1));
    if (!bytes)
        return nullptr;
    char* out = bytes;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint32_t>(chars[i]);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *out = '\0';
    return bytes;
}

} // namespace

void SqlStatement::Bind(int paramIndex, const wxString& value)
{
    sqlite3_stmt* stmt = Ready();
    size_t size = 0;
    if (char* bytes = EngineUtf8(value, size)) {
        // The engine frees the bytes, also when binding fails.
        sqlengine::Check(sqlite3_db_handle(stmt), sqlite3_bind_text64(stmt, paramIndex, bytes, size,
                                                                      sqlite3_free, SQLITE_UTF8));
        return;
    }
    // Kept as the toolkit converts it.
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

void SqlStatement::BindBlobInPlace(int paramIndex, const void* data, size_t size)
{
    sqlite3_stmt* stmt = Ready();
    const int rc = size == 0 ? sqlite3_bind_zeroblob(stmt, paramIndex, 0)
                             : sqlite3_bind_blob64(stmt, paramIndex, data, size, SQLITE_STATIC);
    sqlengine::Check(sqlite3_db_handle(stmt), rc);
}

void SqlStatement::BindTextInPlace(int paramIndex, std::string_view utf8)
{
    sqlite3_stmt* stmt = Ready();
    // A null pointer would bind NULL: an empty text stays a text.
    sqlengine::Check(sqlite3_db_handle(stmt),
                     sqlite3_bind_text64(stmt, paramIndex, utf8.empty() ? "" : utf8.data(),
                                         utf8.size(), SQLITE_STATIC, SQLITE_UTF8));
}

void SqlStatement::BindDateTime(int paramIndex, const wxDateTime& value)
{
    if (!value.IsValid())
        throw SqlException(SqlException::LayerError, "Error binding date/time param");
    Bind(paramIndex, value.Format("%Y-%m-%d %H:%M:%S"));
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
