#include "StoredHistory.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/Sql/SqlResultSet.h"

namespace testsupport {

bool ReadStoredRows(const std::filesystem::path& file, const std::string& query,
                    const std::function<void(SqlResultSet& rows)>& row)
{
    if (!std::filesystem::exists(file))
        return false;
    try {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(file.string()));
        SqlResultSet rows = db.ExecuteQuery(wxString::FromUTF8(query));
        while (rows.NextRow())
            row(rows);
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

std::vector<std::string> StoredTitles(const std::filesystem::path& file)
{
    std::vector<std::string> titles;
    if (!ReadStoredRows(file, "SELECT title FROM log ORDER BY id;", [&](SqlResultSet& rows) {
            titles.push_back(rows.GetAsString(0).utf8_string());
        }))
        titles.clear();
    return titles;
}

} // namespace testsupport
