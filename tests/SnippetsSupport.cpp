#include "SnippetsSupport.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <sys/stat.h>

namespace snippetstest {

const char* const createCommon =
    "CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default "
    "0,pos INTEGER not null default 1000,type INTEGER not null default 2,name TEXT not null "
    "default '',data TEXT not null default '',description TEXT not null default '');";

const char* const createCommonWithoutDescription =
    "CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null default "
    "0,pos INTEGER not null default 1000,type INTEGER not null default 2,name TEXT not null "
    "default '',data TEXT not null default '');";

void MakeFile(const std::string& path, const std::string& key,
              const std::vector<std::string>& statements)
{
    SqlDatabase db;
    db.Open(wxString::FromUTF8(path), wxString::FromUTF8(key));
    for (const std::string& statement : statements)
        db.ExecuteUpdate(wxString::FromUTF8(statement));
}

std::vector<Row> ReadRows(const std::string& path, const std::string& key)
{
    std::vector<Row> rows;
    try {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(path), wxString::FromUTF8(key));
        SqlResultSet result =
            db.ExecuteQuery("SELECT id, pid, pos, type, name FROM common ORDER BY id;");
        while (result.NextRow())
            rows.push_back({result.GetInt(0), result.GetInt(1), result.GetInt(2), result.GetInt(3),
                            result.GetAsString(4).utf8_string()});
    } catch (const SqlException&) {
        rows.clear();
    }
    return rows;
}

ino_t Inode(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

void TimedProvider::StartSaveTimer()
{
    ++starts;
    deadline = now + saveDelayMs;
}

void TimedProvider::Advance(long long ms)
{
    now += ms;
    if (deadline >= 0 && now >= deadline) {
        deadline = -1;
        wxTimerEvent fired(saveTimer);
        OnSaveTimer(fired);
    }
}

} // namespace snippetstest
