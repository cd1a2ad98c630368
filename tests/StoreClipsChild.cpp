// Helper of ClipDatabaseCrashTest: stores clips into a database in a loop and
// prints the id of each stored clip on its own line as soon as it has it, so
// the test knows which clips were committed when it kills this process.
//   StoreClipsChild <database> <key> <seed>
#include "Core/DuplicateCheckList.h"
#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/UnicodeFunctions.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <database> <key> <seed>\n", argv[0]);
        return 2;
    }
    wxInitializer wx;
    delete wxLog::SetActiveTarget(new wxLogStderr());

    RegisterUnicodeExtension();
    MyDataProvider provider;
    if (!provider.Open(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    DuplicateCheckList duplicates(5, &provider);

    // Clips of very different sizes, random bytes so that compression keeps
    // them large: the kill lands in writes of every length.
    std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
    std::uniform_int_distribution<size_t> size(16, 256 * 1024);
    std::uniform_int_distribution<int> byte(0, 255);
    // A bound, so that a child whose parent vanished does not fill the disk.
    for (int n = 0; n < 100000; ++n) {
        auto format = std::make_shared<MCFormatData>();
        format->SetFormat(8); // CF_DIB: any bytes
        const size_t length = size(random);
        char* data = static_cast<char*>(format->data.GetWriteBuf(length));
        for (size_t i = 0; i < length; ++i)
            data[i] = static_cast<char>(byte(random));
        format->data.UngetWriteBuf(length);

        MCContentData clip;
        clip.AddFormat(format);
        clip.title = wxString::Format("clip %d", n);
        // As the history tab stores a capture.
        clip.data = MakeClipBlob(clip);
        int id = -1;
        if (provider.StoreClip(clip, &duplicates, true, SqlDatabase::defaultBusyTimeoutMs, id) !=
            MyDataProvider::StoreResult::Stored)
            return 1;
        std::printf("%d\n", id);
        std::fflush(stdout);
    }
    return 0;
}
