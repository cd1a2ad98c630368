#pragma once

// A transaction that lasts for a scope: begun by the constructor and rolled
// back by the destructor unless Commit() succeeded, so an exception that
// leaves the scope undoes the partial work.

class SqlDatabase;

class SqlTransaction
{
public:
    explicit SqlTransaction(SqlDatabase& db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    void Commit();
    void Rollback();
    bool IsActive() const { return active; }

private:
    SqlDatabase& db;
    bool active = false;
};
