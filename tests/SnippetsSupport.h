#pragma once

// Shared pieces of the snippets tests: snippets files made with raw SQL, what
// a file holds, and a provider whose save timer runs on the test's clock.

#include "Core/SNDataProvider.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace snippetstest {

// Makes a database file (encrypted with `key` when not empty) and runs the
// statements in it.
void MakeFile(const std::string& path, const std::string& key,
              const std::vector<std::string>& statements);

// The table of the program's snippets files.
extern const char* const createCommon;
// The table of older files, without `description`.
extern const char* const createCommonWithoutDescription;

// One row of `common`, as the tests compare them.
struct Row
{
    int id;
    int pid;
    int pos;
    int type;
    std::string name;
    bool operator==(const Row&) const = default;
};

// The rows of the file (read with `key`) in id order; empty when it does not
// open.
std::vector<Row> ReadRows(const std::string& path, const std::string& key);

// The file's inode: a new one means the file was written anew (every write
// replaces it by renaming); 0 when it does not exist.
ino_t Inode(const std::string& path);

// A provider whose save timer is the test's: StartSaveTimer sets a deadline
// on a clock that only Advance moves, and Advance fires the timer when the
// deadline is reached.
class TimedProvider : public SNDataProvider
{
public:
    void Advance(long long ms);
    bool TimerRunning() const { return deadline >= 0; }
    int starts = 0;

protected:
    void StartSaveTimer() override;

private:
    long long now = 0;
    long long deadline = -1;
};

} // namespace snippetstest
