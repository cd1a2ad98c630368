// Helper of HistoryTabTest: another program holding a database file locked.
// Opens it, begins an exclusive transaction (nobody else may read or write),
// writes <ready-file>, and holds the lock until it gets SIGTERM; then holds
// it <linger-ms> longer, lets go and exits. A minute at most in all, should
// its test vanish without ending it.
//   HoldDatabaseLock <database> <ready-file> [<linger-ms>]
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"

#include <wx/init.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <database> <ready-file> [<linger-ms>]\n", argv[0]);
        return 2;
    }
    // Taken as a request from now on, never as the end of the process, so
    // the lock goes only when this program lets it go.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);

    wxInitializer wx;
    SqlDatabase db;
    try {
        db.Open(wxString::FromUTF8(argv[1]));
        db.ExecuteUpdate("BEGIN EXCLUSIVE;");
    } catch (const SqlException& e) {
        std::fprintf(stderr, "cannot lock %s: %s\n", argv[1], e.what());
        return 1;
    }
    std::ofstream(argv[2]) << "locked\n";

    const timespec limit{60, 0};
    sigtimedwait(&term, nullptr, &limit);
    const long lingerMs = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    db.Rollback();
    return 0;
}
