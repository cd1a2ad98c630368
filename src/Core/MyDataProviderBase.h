#pragma once

// Owner of one database connection, and the face through which the tabs and
// dialogs reach any of the program's databases: open with a password, close,
// ask whether it is open or encrypted, give it a new password, and group
// statements in a transaction.

#include <wx/string.h>

#include <functional>
#include <memory>

class SqlDatabase;
class SqlException;

class MyDataProviderBase
{
public:
    MyDataProviderBase();
    virtual ~MyDataProviderBase();
    MyDataProviderBase(const MyDataProviderBase&) = delete;
    MyDataProviderBase& operator=(const MyDataProviderBase&) = delete;

    // Closes and drops the connection; harmless when there is none.
    virtual void Close();
    // Every provider opens in its own way; the base only reports the misuse.
    virtual bool Open(const wxString& file, const wxString& key);
    // The connection, or null while closed.
    SqlDatabase* GetDatabase() const;
    bool IsOpen() const;
    // Opened (or last re-keyed) with a password.
    bool IsEncrypted() const;
    // Every provider re-keys in its own way; the base only reports the misuse.
    virtual void ReKey(const wxString& key);

    // Transactions of the engine's default kind. They catch nothing: a failure,
    // or a call on a closed provider, reaches the caller as SqlException.
    void Begin();
    void Rollback();
    void Commit();

    // Told, in the engine's words ("database disk image is malformed"),
    // whenever the engine finds the provider's database damaged: when it
    // opens, reads or writes it. Kept across openings; set it before Open.
    std::function<void(const wxString& reason)> onDamage;

protected:
    // A new, closed connection for the provider's `db`, whose damage goes
    // to onDamage.
    std::unique_ptr<SqlDatabase> NewDatabase();
    void TellDamage(const wxString& reason) const;

    // The open connection; throws SqlException when the provider is closed.
    SqlDatabase& OpenDatabase() const;
    // The engine's primary result code of a failure: what the messages show.
    static int PrimaryCode(const SqlException& e);

    std::unique_ptr<SqlDatabase> db;
};
