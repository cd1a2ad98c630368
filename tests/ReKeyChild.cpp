// Helper of ReKeyCrashTest: gives a history or snippets file a new key, as
// the set-password dialog has the tab's provider do, and says how far it got,
// so that the test can kill it at any moment of the change.
//   ReKeyChild history|snippets <file> <old key> <new key>
// Prints "opened" once the file is open with the old key and "rekeyed" once
// the new key is in place.
#include "Core/MyDataProvider.h"
#include "Core/SNDataProvider.h"
#include "Core/Sql/SqlException.h"
#include "Core/UnicodeFunctions.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    const std::string kind = argc == 5 ? argv[1] : "";
    if (kind != "history" && kind != "snippets") {
        std::fprintf(stderr, "usage: %s history|snippets <file> <old key> <new key>\n", argv[0]);
        return 2;
    }
    wxInitializer wx;
    delete wxLog::SetActiveTarget(new wxLogStderr());
    RegisterUnicodeExtension();

    std::unique_ptr<MyDataProviderBase> provider;
    if (kind == "history")
        provider = std::make_unique<MyDataProvider>();
    else
        provider = std::make_unique<SNDataProvider>();
    if (!provider->Open(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3]))) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 1;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    try {
        provider->ReKey(wxString::FromUTF8(argv[4]));
    } catch (const SqlException& e) {
        std::fprintf(stderr, "re-key failed: %s\n", e.GetMessage().utf8_str().data());
        return 1;
    }
    std::printf("rekeyed\n");
    std::fflush(stdout);
    return 0;
}
