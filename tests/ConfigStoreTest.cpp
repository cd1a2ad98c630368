// The configuration store's backup rule: which file the program starts from
// after a clean run, a run cut short, and a first run; and that a closed store
// stays closed.
#include "Utility/ConfigStore.h"
#include "LogRecorder.h"
#include "TestSupport.h"
#include "Utility/Helpers.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <sys/stat.h>

namespace {

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ConfigStoreTest : public ::testing::Test
{
protected:
    void TearDown() override { CloseConfigStore(false); }

    std::unique_ptr<wxFileConfig> Open()
    {
        return std::unique_ptr<wxFileConfig>(
            OpenConfigStore(wxString::FromUTF8(cfg), "Kestrilog", "QuellmarDorvent"));
    }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    std::string cfg = sandbox.File("kestrilog.cfg");
    std::string bak = cfg + ".bak";
};

const std::string goodOld = "[Options]\nConfigOK=1\nColour=old\n";

struct BackupCase
{
    const char* name;
    std::optional<std::string> file;   // kestrilog.cfg before the start
    std::optional<std::string> backup; // kestrilog.cfg.bak before the start
    const char* expectedColour;        // "/Options/Colour" after opening
    bool backupUntouched;              // the .bak keeps its old bytes
};

const BackupCase backupCases[] = {
    {"clean run: the file is kept and copied", "[Options]\nConfigOK=1\nColour=new\n", goodOld,
     "new", false},
    {"marker missing: the copy comes back", "[Options]\nColour=cut\n", goodOld, "old", true},
    {"marker 0: the copy comes back", "[Options]\nConfigOK=0\nColour=zero\n", goodOld, "old", true},
    {"file deleted: the copy comes back", std::nullopt, goodOld, "old", true},
    {"marker missing, no copy: the file is kept", "[Options]\nColour=kept\n", std::nullopt, "kept",
     false},
    {"first run: empty store", std::nullopt, std::nullopt, "", false},
};

TEST_F(ConfigStoreTest, BackupRuleMatrix)
{
    for (const BackupCase& c : backupCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(cfg);
        std::filesystem::remove(bak);
        if (c.file)
            WriteFile(cfg, *c.file);
        if (c.backup)
            WriteFile(bak, *c.backup);

        {
            auto store = Open();
            EXPECT_EQ(store->Read("/Options/Colour", ""), c.expectedColour);
            EXPECT_EQ(store->ReadLong("/Options/ConfigOK", 0), 1);
        }

        // The file on disk always carries the marker afterwards.
        const auto fileAfter = ReadFile(cfg);
        ASSERT_TRUE(fileAfter);
        EXPECT_NE(fileAfter->find("ConfigOK=1"), std::string::npos);
        const auto backupAfter = ReadFile(bak);
        ASSERT_TRUE(backupAfter);
        if (c.backupUntouched)
            EXPECT_EQ(*backupAfter, *c.backup);
        else
            EXPECT_EQ(*backupAfter, *fileAfter) << "the .bak must be a copy of the good file";
    }
}

// The mode bits of a file, or -1 when it is missing.
int FileMode(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

TEST_F(ConfigStoreTest, TheFileAndItsCopyAreTheUsersAloneWhateverTheUmask)
{
    // Files readable by everyone unless a program asks otherwise, and earlier
    // files left that way.
    struct UmaskScope
    {
        mode_t old = ::umask(022);
        ~UmaskScope() { ::umask(old); }
    } umaskScope;

    for (const BackupCase& c : backupCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(cfg);
        std::filesystem::remove(bak);
        if (c.file)
            WriteFile(cfg, *c.file);
        if (c.backup)
            WriteFile(bak, *c.backup);

        InstallConfigStore(Open().release());
        EXPECT_EQ(FileMode(cfg), 0600);
        EXPECT_EQ(FileMode(bak), 0600);
        wxConfigBase::Get()->Write("/Options/Colour", "changed");
        CloseConfigStore(true);
        EXPECT_EQ(FileMode(cfg), 0600);

        // The copy made again, and the copy brought back.
        EXPECT_TRUE(BackupConfigFile(wxString::FromUTF8(cfg), true));
        EXPECT_EQ(FileMode(bak), 0600);
        std::filesystem::remove(cfg);
        EXPECT_TRUE(BackupConfigFile(wxString::FromUTF8(cfg), false));
        EXPECT_EQ(FileMode(cfg), 0600);
    }
}

TEST_F(ConfigStoreTest, FirstRunWritesFileAndBackupWithTheSameContent)
{
    Open().reset();
    const auto file = ReadFile(cfg);
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("[Options]"), std::string::npos);
    EXPECT_EQ(ReadFile(bak), file);
}

TEST_F(ConfigStoreTest, ValuesAreReturnedExactlyAsStored)
{
    WriteFile(cfg, "[Options]\nConfigOK=1\nPath=$HOME/%PATH%/sub\n");
    InstallConfigStore(Open().release());
    EXPECT_EQ(wxConfigBase::Get()->Read("/Options/Path", ""), "$HOME/%PATH%/sub");

    // A value with a backslash survives a round trip through the file.
    wxConfigBase::Get()->Write("/Options/Dir", "%HOME%\\x");
    CloseConfigStore(true);
    InstallConfigStore(Open().release());
    EXPECT_EQ(wxConfigBase::Get()->Read("/Options/Dir", ""), "%HOME%\\x");
}

TEST_F(ConfigStoreTest, ClosedStoreWritesItsValuesAndIsNotRecreated)
{
    InstallConfigStore(Open().release());
    wxConfigBase::Get()->Write("/Stat/Count", 7L);
    CloseConfigStore(true);

    EXPECT_EQ(wxConfigBase::Get(), nullptr);
    EXPECT_EQ(wxConfigBase::Get(true), nullptr);
    const auto file = ReadFile(cfg);
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("Count=7"), std::string::npos);
    CloseConfigStore(true); // closing twice is harmless
}

// Settings that cannot be written (a folder that may not be written, a disk
// that is full) are said once, with the file and the system's reason, instead
// of the toolkit's "can't open user configuration file." at every flush; they
// stay in memory, the file stays as it was, and the first flush once it can
// be written saves them. A later trouble is said again, and so is one that
// first shows at the end.
TEST_F(ConfigStoreTest, SettingsThatCannotBeWrittenAreSaidOnceAndSavedOnceTheyCan)
{
    const auto refusal = [this](int reason) {
        return "The settings can't be saved to " + wxString::FromUTF8(cfg) + ": " +
               wxString::FromUTF8(std::strerror(reason)) +
               ".\nThey are kept in memory and saved as soon as the file can be written.";
    };
    InstallConfigStore(Open().release());
    wxConfigBase* store = wxConfigBase::Get();
    int round = 0;
    for (const testsupport::WriteTrouble& trouble : testsupport::kWriteTroubles) {
        SCOPED_TRACE(trouble.what);
        // Longer each round: a file that cannot grow cannot take it.
        ++round;
        const std::string colour = "round " + std::to_string(round) + std::string(round * 10, '+');
        const auto before = ReadFile(cfg);
        testsupport::LogRecorder log;
        trouble.During(sandbox.Path(), std::filesystem::file_size(cfg), [&] {
            store->Write("/Options/Colour", wxString::FromUTF8(colour));
            EXPECT_FALSE(store->Flush());
            store->Write("/Stat/Count", static_cast<long>(round));
            EXPECT_FALSE(store->Flush());
            EXPECT_FALSE(store->Flush());
        });
        EXPECT_EQ(log.Errors(), std::vector<wxString>{refusal(trouble.reason)});
        EXPECT_EQ(ReadFile(cfg), before);
        EXPECT_EQ(store->Read("/Options/Colour", ""), wxString::FromUTF8(colour));

        EXPECT_TRUE(store->Flush());
        const auto after = ReadFile(cfg);
        ASSERT_TRUE(after);
        EXPECT_NE(after->find("Colour=" + colour), std::string::npos) << *after;
        EXPECT_NE(after->find("Count=" + std::to_string(round)), std::string::npos) << *after;
        EXPECT_EQ(log.Errors().size(), 1u);
    }

    // Nothing changed since: nothing to write, nothing to say.
    {
        testsupport::LogRecorder log;
        testsupport::UnwritableFolder readOnly(sandbox.Path());
        EXPECT_TRUE(store->Flush());
        EXPECT_TRUE(log.Errors().empty());
    }

    // First at the end: said once, the file as it was.
    store->Write("/Options/Colour", "at the end");
    const auto before = ReadFile(cfg);
    testsupport::LogRecorder log;
    {
        testsupport::UnwritableFolder readOnly(sandbox.Path());
        CloseConfigStore(true);
    }
    EXPECT_EQ(log.Errors(), std::vector<wxString>{refusal(EACCES)});
    EXPECT_EQ(ReadFile(cfg), before);
}

TEST(BackupConfigFile, CopiesBothWaysAndFailsWithoutSource)
{
    wxInitializer wx;
    testsupport::Sandbox sandbox;
    const std::string path = sandbox.File("a b.cfg");
    wxLogNull quiet;
    EXPECT_FALSE(BackupConfigFile(wxString::FromUTF8(path), true));
    EXPECT_FALSE(BackupConfigFile(wxString::FromUTF8(path), false));

    WriteFile(path, "one");
    EXPECT_TRUE(BackupConfigFile(wxString::FromUTF8(path), true));
    EXPECT_EQ(ReadFile(path + ".bak"), "one");
    WriteFile(path, "two, longer than before");
    EXPECT_TRUE(BackupConfigFile(wxString::FromUTF8(path), true));
    EXPECT_EQ(ReadFile(path + ".bak"), "two, longer than before");
    WriteFile(path + ".bak", "x");
    EXPECT_TRUE(BackupConfigFile(wxString::FromUTF8(path), false));
    EXPECT_EQ(ReadFile(path), "x");
}

} // namespace
