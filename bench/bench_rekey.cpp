// Changing the password of a large history: the time of each kind of change
// (another password, none, a first one) through the provider, beside the
// floor of writing the same bytes once: a copy of the file, flushed to disk.
//   bench_rekey [folder] [megabytes]   default: a temporary folder in /tmp, 512 MB
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/UnicodeFunctions.h"

#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The history of the user: 4,096 clips of random bytes.
void MakeHistory(const fs::path& file, const std::string& key, long megabytes)
{
    MyDataProvider provider;
    if (!provider.Open(wxString::FromUTF8(file.string()), wxString::FromUTF8(key))) {
        std::fprintf(stderr, "cannot create %s\n", file.c_str());
        std::exit(1);
    }
    const long rowBytes = megabytes * 1024 * 1024 / 4096;
    provider.GetDatabase()->ExecuteUpdate(wxString::Format(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4096) "
        "INSERT INTO log (title, data, datasize) SELECT 'clip ' || i, randomblob(%ld), %ld FROM n;",
        rowBytes, rowBytes));
}

// Copies the file and flushes the copy: the least a change that rewrites
// every byte costs.
double CopySeconds(const fs::path& from, const fs::path& to)
{
    const Clock::time_point start = Clock::now();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const int fd = ::open(to.c_str(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    const double seconds = SecondsSince(start);
    fs::remove(to);
    return seconds;
}

double ReKeySeconds(const fs::path& file, const std::string& oldKey, const std::string& newKey)
{
    MyDataProvider provider;
    if (!provider.Open(wxString::FromUTF8(file.string()), wxString::FromUTF8(oldKey))) {
        std::fprintf(stderr, "cannot open %s with its key\n", file.c_str());
        std::exit(1);
    }
    const Clock::time_point start = Clock::now();
    provider.ReKey(wxString::FromUTF8(newKey));
    return SecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    RegisterUnicodeExtension();

    const fs::path parent = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const long megabytes = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 512;
    std::string pattern = (parent / "bench_rekey.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    const fs::path file = folder / "kestri.db";

    MakeHistory(file, "password A", megabytes);
    const double mib = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    std::printf("history of 4096 clips, %.0f MiB, in %s\n", mib, folder.c_str());
    std::printf("%-34s %8.2f s\n", "floor: copy of the file + fsync",
                CopySeconds(file, folder / "copy"));

    const struct
    {
        const char* name;
        const char* from;
        const char* to;
    } changes[] = {
        {"another password (A -> B)", "password A", "password B"},
        {"password removed (B -> none)", "password B", ""},
        {"first password (none -> A)", "", "password A"},
    };
    for (const auto& change : changes) {
        const double seconds = ReKeySeconds(file, change.from, change.to);
        std::printf("%-34s %8.2f s  %6.0f MiB/s\n", change.name, seconds, mib / seconds);
    }
    fs::remove_all(folder);
    return 0;
}
