// The rules that place the program's files: the user's data folder, portable
// mode by file name, portable paths, and where read-only data files are found.
#include "Utility/AppFolders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/init.h>
#include <wx/utils.h>

#include <fstream>

namespace {

TEST(AppFolders, UserDataFolderFollowsXdgDataHome)
{
    wxInitializer wx;
    const wxString home = wxGetHomeDir();
    struct Case
    {
        const char* value; // nullptr: unset
        wxString expected;
    };
    const Case cases[] = {
        {"/data/share", "/data/share/Kestrilog/"},
        {"/data/share/", "/data/share/Kestrilog/"},
        {"/data/with space", "/data/with space/Kestrilog/"},
        {"", home + "/.local/share/Kestrilog/"},
        {"relative/share", home + "/.local/share/Kestrilog/"},
        {nullptr, home + "/.local/share/Kestrilog/"},
    };
    wxString saved;
    const bool hadValue = wxGetEnv("XDG_DATA_HOME", &saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            wxSetEnv("XDG_DATA_HOME", c.value);
        else
            wxUnsetEnv("XDG_DATA_HOME");
        EXPECT_EQ(GetUserDataFolder("Kestrilog"), c.expected);
    }
    if (hadValue)
        wxSetEnv("XDG_DATA_HOME", saved);
    else
        wxUnsetEnv("XDG_DATA_HOME");
}

TEST(AppFolders, PortableExecutableNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"Kestrilog-Portable", true},     {"kestrilog-portable", true},
        {"kestrilog-portable.bin", true}, {"x-Portable-y", true},
        {"kestrilog-PORTABLE", false},    {"kestrilog", false},
        {"kestrilogportable", false},     {"kestrilog_portable", false},
    };
    for (const auto& [name, portable] : cases)
        EXPECT_EQ(IsPortableExecutableName(name), portable) << name;
}

TEST(AppFolders, PathsInsideTheProgramFolderBecomeRelative)
{
    const wxString folder = "/opt/Tools/K/";
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/Tools/K/db/kestri.db", "db/kestri.db"},
        {"/opt/Tools/K/kestri.db", "kestri.db"},
        // Another folder on a case-sensitive file system.
        {"/opt/tools/k/db/kestri.db", "/opt/tools/k/db/kestri.db"},
        {"/opt/Tools/Kx/kestri.db", "/opt/Tools/Kx/kestri.db"},
        {"/home/u/kestri.db", "/home/u/kestri.db"},
        {"db/kestri.db", "db/kestri.db"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(MakePathRelativeTo(path, folder), expected) << path;
    EXPECT_EQ(MakePathRelativeTo("/a/b", ""), "/a/b");
}

TEST(AppFolders, RelativePathsAreTakenInsideTheFolder)
{
    const wxString folder = "/opt/Kestrilog Portable/";
    const std::pair<const char*, const char*> cases[] = {
        {"kestri.db", "/opt/Kestrilog Portable/kestri.db"},
        {"data/kestri.db", "/opt/Kestrilog Portable/data/kestri.db"},
        {"./data/../kestri.db", "/opt/Kestrilog Portable/kestri.db"},
        {"../shared/kestri.db", "/opt/shared/kestri.db"},
        {"/home/u/kestri.db", "/home/u/kestri.db"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(MakePathAbsoluteIn(path, folder), expected) << path;
}

TEST(AppFolders, ProgramFilesBesideTheExecutableThenInTheShareFolder)
{
    wxInitializer wx;
    testsupport::Sandbox sandbox;
    const auto bin = sandbox.Path() / "bin";
    const auto share = sandbox.Path() / "share" / "kestrilog";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(share);
    const wxString folder = wxString::FromUTF8(bin.string()) + "/";

    EXPECT_EQ(FindProgramFile(folder, "resource.bin"), folder + "resource.bin") << "neither";
    std::ofstream((share / "resource.bin").string()) << "x";
    EXPECT_EQ(FindProgramFile(folder, "resource.bin"),
              wxString::FromUTF8((share / "resource.bin").string()));
    std::ofstream((bin / "resource.bin").string()) << "x";
    EXPECT_EQ(FindProgramFile(folder, "resource.bin"), folder + "resource.bin");
}

} // namespace
