#pragma once

// The history file as another program reads it while the program runs:
// through our engine, nothing read while the file is busy or missing.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class SqlResultSet;

namespace testsupport {

// Runs `query` on the database file and hands each row of its result to
// `row`; false when the file is missing or busy (then the rows handed so far
// are not to be kept).
bool ReadStoredRows(const std::filesystem::path& file, const std::string& query,
                    const std::function<void(SqlResultSet& rows)>& row);

// The titles stored in the history file, oldest first; none while it is
// busy or missing.
std::vector<std::string> StoredTitles(const std::filesystem::path& file);

} // namespace testsupport
