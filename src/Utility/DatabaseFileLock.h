#pragma once

// A clip history or snippets file is open in one running instance at a time,
// wherever the settings of the instances point: two of them storing every
// copy in one history, or writing their snippets over each other's, lose or
// double what the user keeps. The lock is an flock() on a hidden file beside
// the file the database's path leads to (".kestri.db.lock" beside
// "kestri.db"), which holds the data folder of the instance that has the
// database open, so that another one can say which. A lock beside the file,
// not on it: the snippets file is replaced as a whole at every save, and a
// descriptor of ours on the database itself would drop the engine's own
// locks on it when closed. The kernel lets go of the lock when the process
// ends, however it ends; the file is removed when the lock is let go of.

#include <wx/string.h>

#include <string>

class DatabaseFileLock
{
public:
    enum class State
    {
        // This lock holds it: the database is ours to open.
        Held,
        // Another running instance (or another lock of this one) holds it.
        HeldByAnother,
        // It cannot be had (a folder that takes no file): nobody can hold it,
        // and the database is opened without it.
        Unavailable,
    };

    DatabaseFileLock() = default;
    ~DatabaseFileLock() { Release(); }
    DatabaseFileLock(const DatabaseFileLock&) = delete;
    DatabaseFileLock& operator=(const DatabaseFileLock&) = delete;

    // Lets go of what it holds, then tries to take the lock of `database`
    // without waiting, writing `holder` (our data folder) into it.
    State Acquire(const wxString& database, const wxString& holder);
    void Release();

    bool IsHeld() const { return fd >= 0; }
    // Whether the lock held is the one of `database`.
    bool IsHeldFor(const wxString& database) const;
    // After HeldByAnother: the data folder of the instance that holds it, as
    // it wrote it; empty when it has not (yet) written it.
    const wxString& Holder() const { return holder; }

    // Whether another holds the lock of `database` now, without keeping it;
    // the holder's data folder then goes into `holder`.
    static bool HeldElsewhere(const wxString& database, wxString* holder);

private:
    std::string path;
    int fd = -1;
    wxString holder;
};

// The first line of what an instance says when it keeps away from a
// database that `holder` (a data folder, empty when unknown) has open.
wxString DatabaseInUseText(const wxString& database, const wxString& holder);
