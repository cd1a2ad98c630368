// Shared helpers that need no display: file names, text files, picture types,
// the resource archive's loaders, and the autostart entry.
#include "Utility/Helpers.h"
#include "Base/Autostart.h"
#include "LogRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplaceForbiddenFileNameChars, Table)
{
    struct Case
    {
        const char* name;
        const char* replacement;
        bool strip;
        const char* expected;
    };
    const Case cases[] = {
        {"a:b?c...", "_", true, "a_b_c"},
        {"a:b?c...", "_", false, "a_b_c..."},
        {"...", "_", true, ""},
        {"", "_", true, ""},
        {"*?\\/:\"<>|", "_", false, "_________"},
        {"tab\there\nnew\x7f", "-", false, "tab-here-new-"},
        {"x/y", "", false, "xy"},
        {"a.b.", "_", true, "a.b"},
        {"dots.in.the.middle", "_", true, "dots.in.the.middle"},
        {"Ünïcödé ✓ ok", "_", true, "Ünïcödé ✓ ok"},
    };
    for (const Case& c : cases) {
        wxString name = wxString::FromUTF8(c.name);
        const wxString& result =
            ReplaceForbiddenFileNameChars(name, wxString::FromUTF8(c.replacement), c.strip);
        EXPECT_EQ(&result, &name) << "changed in place";
        EXPECT_EQ(name.utf8_string(), c.expected) << c.name;
    }
}

TEST(GetBitmapTypeByExtension, Table)
{
    const std::pair<const char*, wxBitmapType> cases[] = {
        {"Photo.JPG", wxBITMAP_TYPE_JPEG}, {"a.jpeg", wxBITMAP_TYPE_JPEG},
        {"scan.tiff", wxBITMAP_TYPE_TIFF}, {"scan.TIF", wxBITMAP_TYPE_TIFF},
        {"x.gif", wxBITMAP_TYPE_GIF},      {"x.bmp", wxBITMAP_TYPE_BMP},
        {"x.pcx", wxBITMAP_TYPE_PCX},      {"x.xpm", wxBITMAP_TYPE_XPM},
        {"x.png", wxBITMAP_TYPE_PNG},      {"noextension", wxBITMAP_TYPE_PNG},
        {"clip.webp", wxBITMAP_TYPE_PNG},  {"/dir.jpg/file", wxBITMAP_TYPE_PNG},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(GetBitmapTypeByExtension(name), type) << name;
}

TEST(SaveTextToFile, WritesUtf8AndReportsEveryFailure)
{
    wxInitializer wx;
    testsupport::Sandbox sandbox;
    const fs::path path = sandbox.Path() / "out file.txt";
    const wxString text = wxString::FromUTF8("Привет\r\nworld ✓\r\n");

    EXPECT_TRUE(SaveTextToFile(wxString::FromUTF8(path.string()), text, false));
    EXPECT_EQ(ReadBytes(path), "Привет\r\nworld ✓\r\n") << "UTF-8, no byte-order mark";
    EXPECT_TRUE(SaveTextToFile(wxString::FromUTF8(path.string()), text, true));
    EXPECT_EQ(ReadBytes(path), "Привет\nworld ✓\n") << "replaced whole, carriage returns gone";
    EXPECT_TRUE(SaveTextToFile(wxString::FromUTF8(path.string()), wxString(), false));
    EXPECT_EQ(ReadBytes(path), "");

    wxLogNull quiet;
    EXPECT_FALSE(SaveTextToFile(wxString::FromUTF8((sandbox.Path() / "no/such/dir.txt").string()),
                                text, false));
    // The device accepts the open and the buffered write; only the flush
    // finds the disk full.
    EXPECT_FALSE(SaveTextToFile("/dev/full", text, false));
}

unsigned Mode(const fs::path& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A file that cannot be written whole leaves the old one as it was and no
// part of the new one; the reason comes back. New files are the user's alone,
// a replaced one keeps its permissions, a link keeps its target, and a pipe
// nobody reads fails at once instead of waiting.
TEST(SaveTextToFile, AFailedWriteLeavesTheOldFileWholeAndSaysWhy)
{
    wxInitializer wx;
    testsupport::Sandbox sandbox;
    const fs::path folder = sandbox.Path() / "out";
    fs::create_directory(folder);
    const fs::path path = folder / "export.txt";
    const wxString name = wxString::FromUTF8(path.string());
    const wxString large(wxUniChar('x'), 5000);
    wxString reason;

    ASSERT_TRUE(SaveTextToFile(name, "first", false));
    EXPECT_EQ(Mode(path), 0600u);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(SaveTextToFile(name, "kept", false));
    EXPECT_EQ(Mode(path), 0640u);
    {
        testsupport::FileSizeLimit fullDisk(1000);
        EXPECT_FALSE(SaveTextToFile(name, large, false, &reason));
    }
    EXPECT_EQ(reason, wxString::FromUTF8(std::strerror(EFBIG)));
    EXPECT_EQ(ReadBytes(path), "kept");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(Names(folder), std::set<std::string>{"export.txt"});

    {
        testsupport::UnwritableFolder readOnly(folder);
        EXPECT_FALSE(SaveTextToFile(wxString::FromUTF8((folder / "new.txt").string()), "new", false,
                                    &reason));
    }
    EXPECT_EQ(reason, wxString::FromUTF8(std::strerror(EACCES)));
    EXPECT_EQ(Names(folder), std::set<std::string>{"export.txt"});

    const fs::path link = sandbox.Path() / "link.txt";
    fs::create_symlink(path, link);
    ASSERT_TRUE(SaveTextToFile(wxString::FromUTF8(link.string()), "through the link", false));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(path), "through the link");

    const fs::path pipe = sandbox.Path() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(SaveTextToFile(wxString::FromUTF8(pipe.string()), "nobody reads", false, &reason));
    EXPECT_EQ(reason, wxString::FromUTF8(std::strerror(ENXIO)));
}

// A zip in the sandbox, entries given as name and bytes.
wxString MakeZip(const testsupport::Sandbox& sandbox,
                 const std::vector<std::pair<std::string, std::string>>& entries)
{
    const std::string path = sandbox.File("test archive.zip");
    {
        wxFFileOutputStream file(path);
        wxZipOutputStream zip(file);
        for (const auto& [name, bytes] : entries) {
            zip.PutNextEntry(wxString::FromUTF8(name));
            zip.Write(bytes.data(), bytes.size());
        }
    }
    return wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(path)));
}

std::string PngBytes(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 10, 200, 30);
    wxMemoryOutputStream out;
    image.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

class ResourceZipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        wxInitialize();
        wxImage::AddHandler(new wxPNGHandler);
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
    }
    static void TearDownTestSuite() { wxUninitialize(); }

    testsupport::Sandbox sandbox;
};

TEST_F(ResourceZipTest, TextEntries)
{
    const wxString url = MakeZip(sandbox, {
                                              {"plain.html", "<b>Привет</b>"},
                                              {"bom.html", "\xEF\xBB\xBF<b>Привет</b>"},
                                              {"twoboms.html", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
                                              {"bad.html", "ok \xC3\x28 bad"},
                                              {"empty.html", ""},
                                              {"sub/page.html", "deep"},
                                          });
    EXPECT_EQ(LoadTextFromResourceZip(url, "plain.html").utf8_string(), "<b>Привет</b>");
    EXPECT_EQ(LoadTextFromResourceZip(url, "bom.html").utf8_string(), "<b>Привет</b>");
    EXPECT_EQ(LoadTextFromResourceZip(url, "twoboms.html").utf8_string(), "\xEF\xBB\xBFx")
        << "only one mark is removed";
    EXPECT_EQ(LoadTextFromResourceZip(url, "bad.html"), "") << "invalid UTF-8";
    EXPECT_EQ(LoadTextFromResourceZip(url, "empty.html"), "");
    EXPECT_EQ(LoadTextFromResourceZip(url, "missing.html"), "");
    EXPECT_EQ(LoadTextFromResourceZip(url, "sub\\page.html"), "deep");
    EXPECT_EQ(LoadTextFromResourceZip(url, "sub/page.html"), "deep");
}

TEST_F(ResourceZipTest, PictureEntries)
{
    const wxString url = MakeZip(sandbox, {
                                              {"icons/cliptype/text.png", PngBytes(16, 16)},
                                              {"icons/big_32.png", PngBytes(32, 32)},
                                              {"icons/broken.png", "not a picture"},
                                          });
    const wxImage byBackslash =
        LoadImageFromResourceZip(url, "icons\\cliptype\\text.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(byBackslash.IsOk());
    EXPECT_EQ(byBackslash.GetSize(), wxSize(16, 16));
    EXPECT_EQ(byBackslash.GetGreen(3, 3), 200);
    EXPECT_TRUE(LoadImageFromResourceZip(url, "icons/cliptype/text.png", wxBITMAP_TYPE_PNG).IsOk());
    EXPECT_EQ(LoadImageFromResourceZip(url, "icons\\big_32.png", wxBITMAP_TYPE_PNG).GetSize(),
              wxSize(32, 32));
    EXPECT_FALSE(LoadImageFromResourceZip(url, "icons\\missing.png", wxBITMAP_TYPE_PNG).IsOk());
    EXPECT_FALSE(LoadImageFromResourceZip(url, "icons\\broken.png", wxBITMAP_TYPE_PNG).IsOk());
    const wxString noArchive =
        wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(sandbox.File("resource.bin"))));
    EXPECT_FALSE(
        LoadImageFromResourceZip(noArchive, "icons\\cliptype\\text.png", wxBITMAP_TYPE_PNG).IsOk());
    EXPECT_EQ(LoadTextFromResourceZip(noArchive, "about.html"), "");
}

TEST(Autostart, ExecValueQuotesWhatTheDesktopEntryRulesReserve)
{
    struct Case
    {
        std::vector<std::string> argv;
        const char* expected;
    };
    const Case cases[] = {
        {{"/usr/bin/kestrilog"}, "/usr/bin/kestrilog"},
        {{"/opt/My Apps/kestrilog", "--portable"}, "\"/opt/My Apps/kestrilog\" --portable"},
        {{"/opt/Kestrilog-Portable/kestrilog"}, "/opt/Kestrilog-Portable/kestrilog"},
        {{"/opt/a\"b/k"}, "\"/opt/a\\\\\"b/k\""},
        {{"/opt/$HOME/k"}, "\"/opt/\\\\$HOME/k\""},
        {{"/opt/back\\slash/k"}, "\"/opt/back\\\\\\\\slash/k\""},
        {{"/opt/100%/k"}, "/opt/100%%/k"},
        {{"/opt/it's (mine)/k"}, "\"/opt/it's (mine)/k\""},
        {{"/opt/tick`/k"}, "\"/opt/tick\\\\`/k\""},
        {{"/opt/new\nline/k"}, "\"/opt/new\\nline/k\""},
        {{"/k", ""}, "/k \"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DesktopExecValue(c.argv), c.expected) << c.argv.front();
}

class AutoRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        setenv("XDG_CONFIG_HOME", (sandbox.Path() / "config").c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    wxInitializer wx;
    testsupport::Sandbox sandbox;
    fs::path entry = sandbox.Path() / "config" / "autostart" / "Kestrilog.desktop";
    bool hadOld = false;
    std::string oldValue;
};

wxArrayString Command(std::initializer_list<const char*> args)
{
    wxArrayString command;
    for (const char* arg : args)
        command.Add(wxString::FromUTF8(arg));
    return command;
}

TEST_F(AutoRunTest, EntryWrittenCheckedAndRemoved)
{
    const wxArrayString command = Command({"/opt/My Apps/Kestrilog/kestrilog", "--portable"});
    EXPECT_FALSE(IsAutoRunEnabled("Kestrilog", command));

    SetAutoRun(true, "Kestrilog", command);
    ASSERT_TRUE(fs::exists(entry)) << "the autostart folder is created";
    const std::string text = ReadBytes(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Exec=\"/opt/My Apps/Kestrilog/kestrilog\" --portable\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(IsAutoRunEnabled("Kestrilog", command));

    // The path is compared exactly: another spelling is another program.
    EXPECT_FALSE(
        IsAutoRunEnabled("Kestrilog", Command({"/opt/my apps/kestrilog/kestrilog", "--portable"})));
    EXPECT_FALSE(IsAutoRunEnabled("Kestrilog", Command({"/opt/My Apps/Kestrilog/kestrilog"})));
    EXPECT_FALSE(IsAutoRunEnabled("Other", command));

    // Switched off by the desktop's own settings.
    std::ofstream(entry, std::ios::app) << "Hidden=true\n";
    EXPECT_FALSE(IsAutoRunEnabled("Kestrilog", command));

    SetAutoRun(true, "Kestrilog", command);
    EXPECT_TRUE(IsAutoRunEnabled("Kestrilog", command)) << "rewritten whole";

    SetAutoRun(false, "Kestrilog", command);
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(IsAutoRunEnabled("Kestrilog", command));
    SetAutoRun(false, "Kestrilog", command); // removing twice is fine
}

TEST_F(AutoRunTest, FailuresAreReported)
{
    // The autostart folder cannot be made: a file stands where it belongs.
    fs::create_directories(sandbox.Path() / "config");
    std::ofstream(sandbox.Path() / "config" / "autostart") << "in the way";
    std::vector<wxString> errors;
    {
        testsupport::LogRecorder log;
        SetAutoRun(true, "Kestrilog", Command({"/usr/bin/kestrilog"}));
        errors = log.Errors();
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Find("autostart"), wxNOT_FOUND) << errors[0];
    EXPECT_FALSE(IsAutoRunEnabled("Kestrilog", Command({"/usr/bin/kestrilog"})));
}

} // namespace
