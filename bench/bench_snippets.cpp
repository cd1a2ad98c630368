// A snippets file of one huge text snippet (a title of a tenth of its text):
// how long opening it takes and how much memory it holds, what the tooltip's
// read of its start costs, and copying it (the whole row read, then made the
// clipboard's UTF-16), each beside the floor of reading the file's bytes.
// Prints figures only.
//
//   bench_snippets [text MiB]        (default 200)

#include "Core/ClipTooltipText.h"
#include "Core/MCContentDataBase.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/UnicodeFunctions.h"

#include <wx/init.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The process's resident memory now and at its peak, in MiB.
void PrintMemory(const char* after)
{
    std::ifstream status("/proc/self/status");
    long rss = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            rss = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::atol(line.c_str() + 6);
    }
    std::printf("  memory after %-22s %6ld MiB (peak %ld MiB)\n", after, rss / 1024, peak / 1024);
}

} // namespace

int main(int argc, char** argv)
{
    const long textMib = argc > 1 ? std::atol(argv[1]) : 200;
    if (textMib <= 0) {
        std::fprintf(stderr, "usage: %s [text MiB]\n", argv[0]);
        return 2;
    }
    wxInitializer wx;
    RegisterUnicodeExtension();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-snippets-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "huge.sdb").string();
    {
        SqlDatabase db;
        db.Open(wxString::FromUTF8(file));
        db.ExecuteUpdate(
            "CREATE TABLE common(id INTEGER PRIMARY KEY AUTOINCREMENT,pid INTEGER not null "
            "default 0,pos INTEGER not null default 1000,type INTEGER not null default 2,name TEXT "
            "not null default '',data TEXT not null default '',description TEXT not null default "
            "'');");
        db.ExecuteUpdate(wxString::Format(
            "INSERT INTO common (pid, pos, type, name, data) VALUES (0, 1, 2, "
            "replace(hex(zeroblob(%ld)), '0', 'n'), replace(hex(zeroblob(%ld)), '0', 't'));",
            textMib * 1024 * 1024 / 20, textMib * 1024 * 1024 / 2));
    }
    std::printf("snippets file of %ld MiB (a title of %ld MiB, a text of %ld MiB)\n",
                static_cast<long>(std::filesystem::file_size(file) / 1024 / 1024), textMib / 10,
                textMib);
    PrintMemory("making the file");

    Clock::time_point start = Clock::now();
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::printf("  floor: reading the file's bytes  %8.0f ms\n", MsSince(start));
    }
    SNDataProvider provider;
    start = Clock::now();
    if (!provider.Open(wxString::FromUTF8(file), wxString()))
        return 1;
    std::printf("  opening (the file into memory)   %8.0f ms\n", MsSince(start));
    PrintMemory("opening");

    start = Clock::now();
    const wxString tip = CutTooltipText(
        provider.GetSnippetFieldText(1, "data", static_cast<int>(maxTooltipChars) + 1));
    std::printf("  the tooltip's text (%zu chars)  %8.0f ms\n", tip.length(), MsSince(start));
    PrintMemory("the tooltip");

    start = Clock::now();
    SNDataBasePtr snippet = provider.GetSnippetData(1);
    std::printf("  reading the whole snippet        %8.0f ms\n", MsSince(start));
    start = Clock::now();
    const MCContentDataBasePtr content = snippet->GetMCContentDataBase();
    std::printf("  its UTF-16 for the clipboard     %8.0f ms (%zu MiB)\n", MsSince(start),
                content->formats.front()->data.GetDataLen() / 1024 / 1024);
    PrintMemory("copying it");

    provider.Close();
    std::filesystem::remove_all(folder);
    return 0;
}
