// Helper of SnippetsCrashTest, in two modes.
//
//   SnippetsChild edit-loop <file> <key> <seed>
//     Changes the snippets file in a loop and saves after each change; prints
//     "saved N" once save N is complete. State N: the row "counter" holds N,
//     rows "state 1" to "state N" exist, and no row is marked above N.
//
//   SnippetsChild no-space|read-only <folder> <emergency folder> <key>
//     no-space: <folder> is a small file system of its own (the test mounts
//     it): the child saves a snippets file there and fills the rest of the
//     space. read-only: the child saves a snippets file there and takes the
//     write permission away from the folder. Then it checks that a failed save, a failed re-key and
//     the final close keep every change: the old file untouched, the change pending, and at the end
//     an emergency copy in the other folder. Prints one line per failed check and exits 1 when
//     there is any.
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlException.h"
#include "Core/UnicodeFunctions.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int failures = 0;

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RandomText(std::mt19937& random, size_t length)
{
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string text(length, ' ');
    for (char& c : text)
        c = static_cast<char>(letter(random));
    return text;
}

int EditLoop(const wxString& file, const wxString& key, unsigned seed)
{
    SNDataProvider provider;
    if (!provider.Open(file, key)) {
        std::fprintf(stderr, "cannot open the file\n");
        return 1;
    }
    SqlDatabase& db = *provider.GetDatabase();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(2, 201); // the rows after the counter
    const int first = db.ExecuteScalar("SELECT CAST(data AS INTEGER) FROM common WHERE name = "
                                       "'counter';") +
                      1;
    // A bound, so that a child whose parent vanished stops by itself.
    for (int n = first; n < first + 100000; ++n) {
        provider.Begin();
        db.ExecuteUpdate(
            wxString::Format("UPDATE common SET data = '%d' WHERE name = 'counter';", n));
        db.ExecuteUpdate(wxString::Format("INSERT INTO common (name) VALUES ('state %d');", n));
        // Rows all over the file change, so that a save rewrites many pages.
        for (int i = 0; i < 20; ++i)
            db.ExecuteUpdate(
                wxString::Format("UPDATE common SET pos = %d, data = '%s' WHERE id = %d;", n,
                                 RandomText(random, 1500), pick(random)));
        provider.Commit();
        provider.modified = true;
        if (!provider.SaveDatabase())
            return 1;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}

int CannotWrite(bool fill, const fs::path& folder, const fs::path& emergency, const wxString& key)
{
    const fs::path file = folder / "snippets.sdb";
    auto provider = std::make_unique<SNDataProvider>();
    provider->emergencyFolder = wxString::FromUTF8(emergency.string());
    Check(provider->Open(wxString::FromUTF8(file.string()), key), "open a new file");
    std::mt19937 random(1);
    for (int i = 0; i < 50; ++i)
        provider->ExecuteUpdateHelper(
            wxString::Format("INSERT INTO common (name, data) VALUES ('row %d', '%s');", i,
                             RandomText(random, 2000)),
            "insert");
    Check(provider->SaveDatabase(), "the first save, with room to spare");

    if (!fill) {
        fs::permissions(folder,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    } else {
        // Whatever room is left goes to a filler file.
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(64 * 1024, 'f');
        while (filler.write(block.data(), block.size()))
            filler.flush();
        const std::string byte(1, 'f');
        std::ofstream tail(folder / "filler-tail", std::ios::binary);
        while (tail.write(byte.data(), 1))
            tail.flush();
    }
    size_t entriesBefore = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entriesBefore;

    const std::string before = Bytes(file);
    provider->ExecuteUpdateHelper("INSERT INTO common (name, data) VALUES ('pending', 'kept');",
                                  "insert");
    Check(!provider->SaveDatabase(), "a save on a full disk fails");
    Check(provider->modified, "the change stays pending");
    Check(Bytes(file) == before, "the old file is untouched by the failed save");

    bool threw = false;
    try {
        provider->ReKey("new key");
    } catch (const SqlException&) {
        threw = true;
    }
    Check(threw, "a re-key on a full disk fails");
    Check(provider->key == key, "the old key stays");
    Check(Bytes(file) == before, "the old file is untouched by the failed re-key");
    Check(provider->modified, "the change is still pending");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    Check(entries == entriesBefore, "no temporary file is left beside it");

    // The last chance: the copy goes where there is room.
    provider.reset();
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(emergency))
        copies.push_back(entry.path());
    Check(copies.size() == 1, "one emergency copy in the other folder");
    if (copies.size() == 1) {
        SNDataProvider copy;
        Check(copy.Open(wxString::FromUTF8(copies[0].string()), key),
              "the copy opens with the key");
        Check(copy.ExecuteScalarHelper("SELECT count(*) FROM common WHERE name = 'pending';",
                                       "count") == 1,
              "the copy holds the pending change");
        Check(copy.ExecuteScalarHelper("SELECT count(*) FROM common;", "count") == 15 + 51,
              "the copy holds everything else");
    }
    SNDataProvider old;
    Check(old.Open(wxString::FromUTF8(file.string()), key), "the old file still opens");
    Check(old.ExecuteScalarHelper("SELECT count(*) FROM common WHERE name = 'pending';", "count") ==
              0,
          "the old file holds the last saved state");
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    RegisterUnicodeExtension();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "edit-loop" && argc == 5)
        return EditLoop(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]),
                        static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    if ((mode == "no-space" || mode == "read-only") && argc == 5)
        return CannotWrite(mode == "no-space", argv[2], argv[3], wxString::FromUTF8(argv[4]));
    std::fprintf(stderr,
                 "usage: %s edit-loop <file> <key> <seed> | no-space|read-only "
                 "<folder> <emergency folder> <key>\n",
                 argv[0]);
    return 2;
}
