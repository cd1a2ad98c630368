#pragma once

// A savepoint that lasts for a scope: work done inside it is kept only when
// Release() succeeded, and undone by the destructor otherwise. It nests in a
// transaction the caller may have open (undoing only its own part there), and
// opens one of its own when there is none.

class SqlDatabase;

class SqlSavepoint
{
public:
    // `name` is a plain SQL identifier chosen by the program (letters, digits
    // and "_"), never text from outside. Throws SqlException on failure.
    SqlSavepoint(SqlDatabase& db, const char* name);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint&) = delete;
    SqlSavepoint& operator=(const SqlSavepoint&) = delete;

    // Keeps the work. Throws SqlException on failure; the destructor then
    // undoes it.
    void Release();

private:
    SqlDatabase& db;
    const char* name;
    bool active = false;
};
