// The language of the user interface: the translations installed beside the
// program as the build makes them, the stored choice, the first start's
// question, and what the running program's menus then say (read from the
// program itself, not from the catalog). The list of installed languages and
// the catalog loading are checked in this process over language folders of
// the test's own.
#include "ProgramProcess.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"
#include "Utility/ConfigStore.h"
#include "Utility/LocalizationHelper.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::VisibleWindows;
using namespace std::chrono_literals;

// The program as the build made it, its translations in "Languages" beside
// it, started with a home of the test's own.
class Program
{
public:
    explicit Program(const testsupport::Sandbox& sandbox)
        : home(sandbox.Path() / "home"), log(sandbox.Path() / "kestrilog.log"),
          menus(sandbox.Path() / "menus.txt")
    {
        fs::create_directories(DataDir());
    }
    ~Program() { testsupport::KillAndReap(pid); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    fs::path DataDir() const { return home / ".local/share/Kestrilog"; }
    std::string Log() const { return testsupport::ReadFile(log); }
    pid_t Pid() const { return pid; }

    // Settings of a program that has run before, with `stored` as the stored
    // language when it is not null.
    void Configure(const char* stored)
    {
        std::string cfg = "[Options]\nConfigOK=1\nMinimizeOnRun=0\n";
        if (stored)
            cfg += std::string("[Options/Localization]\nLanguageStr=") + stored + "\n";
        testsupport::WriteFile(DataDir() / "kestrilog.cfg", cfg + "[Stat]\nWizard=1\n");
    }

    // The toolkit's font for the user's programs, as a desktop's settings
    // give it.
    void UseFont(const std::string& font)
    {
        fs::create_directories(home / ".config/gtk-3.0");
        testsupport::WriteFile(home / ".config/gtk-3.0/settings.ini",
                               "[Settings]\ngtk-font-name=" + font + "\n");
    }

    void Start()
    {
        testsupport::ProgramLaunch launch{
            KESTRILOG_EXE, {}, home, log, {"KESTRILOG_TEST_MENU_FILE=" + menus.string()}, {}};
        launch.askLanguage = true;
        pid = testsupport::SpawnProgram(launch);
        ASSERT_GT(pid, 0);
    }

    // The menu bar as the running program shows it, once it has one.
    std::vector<std::string> Menus()
    {
        testsupport::WaitFor([&] { return fs::exists(menus); });
        return testsupport::NonEmptyLines(testsupport::ReadFile(menus));
    }

    // The stored language once the program has written its settings.
    std::string StoredLanguage()
    {
        testsupport::EndAndReap(pid);
        pid = -1;
        for (const std::string& line :
             testsupport::NonEmptyLines(testsupport::ReadFile(DataDir() / "kestrilog.cfg")))
            if (line.rfind("LanguageStr=", 0) == 0)
                return line.substr(12);
        return std::string();
    }

private:
    fs::path home;
    fs::path log;
    fs::path menus;
    pid_t pid = -1;
};

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line == text)
            return true;
    return false;
}

// A few texts of the main window's menus in English and in Russian.
const std::vector<std::pair<std::string, std::string>> menuTexts = {
    {"File", "Файл"},
    {"  Exit", "  Выход"},
    {"Help", "Справка"},
    {"  About Kestrilog", "  О программе Kestrilog"},
};

void ExpectMenusIn(const std::vector<std::string>& menus, bool russian)
{
    ASSERT_FALSE(menus.empty());
    for (const auto& [english, translated] : menuTexts) {
        EXPECT_TRUE(Contains(menus, russian ? translated : english))
            << (russian ? translated : english);
        EXPECT_FALSE(Contains(menus, russian ? english : translated))
            << (russian ? english : translated);
    }
}

// The keys that move the question's choice from English to Russian: the
// list is in the order in which the folder lists the languages.
std::string RussianFromEnglish()
{
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(KESTRILOG_LANGUAGES))
        folders.push_back(entry.path().filename().string());
    const auto english = std::find(folders.begin(), folders.end(), "en_GB");
    const auto russian = std::find(folders.begin(), folders.end(), "ru");
    return std::string(russian > english ? "Down" : "Up") + " Return";
}

// Waits for the first start's question, which has the keyboard by itself
// as for a user who just started the program, and answers it with `keys`.
void AnswerTheQuestion(Program& program, const std::string& keys)
{
    std::vector<std::string> question;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return !(question = VisibleWindows(program.Pid(), "^Kestrilog:  Language$")).empty();
    })) << program.Log();
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return testsupport::CommandOutputLine("xdotool getactivewindow 2>/dev/null") ==
               question.front();
    })) << "the question never had the keyboard";
    testsupport::RunCommand("xdotool key --delay 100 " + keys + " >/dev/null 2>&1");
}

} // namespace

TEST(LocalizationEndToEnd, AStoredLanguageIsUsedWithoutAQuestion)
{
    const struct
    {
        const char* stored;
        bool russian;
    } cases[] = {
        {"ru", true},
        {"RU", true},
        {"Russian", true},
        {"en_GB", false},
        // A language the program has no translation of: English for this
        // start, the choice kept.
        {"de", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        testsupport::Sandbox sandbox;
        Program program(sandbox);
        program.Configure(c.stored);
        program.Start();
        ExpectMenusIn(program.Menus(), c.russian);
        EXPECT_TRUE(VisibleWindows(program.Pid(), "Language$").empty());
        EXPECT_EQ(program.StoredLanguage(), c.stored) << program.Log();
    }
}

TEST(LocalizationEndToEnd, WithoutAChoiceTheFirstStartAsksAndStoresTheAnswer)
{
    const struct
    {
        const char* stored; // null: none at all
        std::string keys;   // the answer to the question
        bool russian;
        const char* storedAfter;
    } cases[] = {
        // English is preselected; Russian is next to it.
        {nullptr, RussianFromEnglish(), true, "ru"},
        {nullptr, "Escape", false, "en_GB"},
        // A stored value that names no language counts as none.
        {"Klingonish", "Return", false, "en_GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "nothing stored") + ", " + c.keys);
        testsupport::Sandbox sandbox;
        Program program(sandbox);
        program.Configure(c.stored);
        program.Start();
        ASSERT_NO_FATAL_FAILURE(AnswerTheQuestion(program, c.keys));
        ExpectMenusIn(program.Menus(), c.russian);
        EXPECT_EQ(program.StoredLanguage(), c.storedAfter) << program.Log();
        // The program's stderr is its log, which the harness does not read:
        // the question and the main window after it came up without a
        // warning of the toolkit.
        EXPECT_EQ(testsupport::ToolkitWarnings(program.Log()), "");
    }
}

TEST(LocalizationEndToEnd, AFirstStartInASmallFontLaysTheListsOutAboveTheirScrollBars)
{
    // Six rows of the question's list in a small font are lower than the
    // list's scroll bar, whose length does not follow the font. The rest of
    // the first start, in the same font, comes up without a warning too.
    testsupport::Sandbox sandbox;
    Program program(sandbox);
    program.UseFont("Sans 6");
    program.Start();
    ASSERT_NO_FATAL_FAILURE(AnswerTheQuestion(program, "Return"));
    // The first start goes on to the main window with the wizard over it.
    ExpectMenusIn(program.Menus(), false);
    EXPECT_TRUE(testsupport::WaitFor([&] {
        return !VisibleWindows(program.Pid(), "^Configuration Wizard for Kestrilog$").empty();
    }));
    EXPECT_EQ(program.StoredLanguage(), "en_GB") << program.Log();
    EXPECT_EQ(testsupport::ToolkitWarnings(program.Log()), "");
}

// Language folders of the test's own in place of the program's.
class LanguageFolders : public testing::Test
{
protected:
    void SetUp() override
    {
        programDir = wxString::FromUTF8(sandbox.Path().string()) + "/";
        InstallConfigStore(OpenConfigStore(wxString::FromUTF8(sandbox.File("kestrilog.cfg")),
                                           "Kestrilog", "QuellmarDorvent"));
    }
    void TearDown() override
    {
        wxTranslations::Set(nullptr);
        CloseConfigStore(true);
    }

    void AddLanguage(const std::string& folder, bool withCatalog = true)
    {
        const fs::path path = sandbox.Path() / "Languages" / folder;
        fs::create_directories(path);
        if (withCatalog)
            fs::copy_file(fs::path(KESTRILOG_LANGUAGES) / "ru" / "messages.mo",
                          path / "messages.mo");
    }

    testsupport::Sandbox sandbox;
};

TEST_F(LanguageFolders, OnlyFoldersNamedAfterALanguageAreInstalledLanguages)
{
    wxArrayString names;
    wxArrayInt ids;
    names.Add("stale");
    ids.Add(1);
    // No folder at all: nothing, and the lists are emptied.
    GetInstalledLanguages(names, ids);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(ids.empty());

    for (const char* folder : {"ru", "pt_BR", "German", "not a language", ".fr"})
        AddLanguage(folder, false);
    GetInstalledLanguages(names, ids);
    std::vector<std::string> found;
    for (size_t i = 0; i < names.size(); ++i) {
        found.push_back(names[i].utf8_string());
        EXPECT_EQ(wxUILocale::GetLanguageInfo(ids[i])->Description, names[i]);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"German", "Portuguese (Brazil)", "Russian"}));

    // The dialog's preselection: English where it is listed, else the first.
    EXPECT_EQ(FindLanguageIndex(ids, wxLANGUAGE_ENGLISH_UK), 0);
    ids.Add(wxLANGUAGE_ENGLISH_UK);
    EXPECT_EQ(FindLanguageIndex(ids, wxLANGUAGE_ENGLISH_UK), 3);
}

TEST_F(LanguageFolders, AFolderWithMessagesAloneTranslatesAndAMissingOneFallsBackToEnglish)
{
    AddLanguage("ru");
    AddLanguage("de", false);
    const struct
    {
        const char* stored;
        bool loaded;
        const char* exitText;
    } cases[] = {
        {"ru", true, "В&ыход"},
        {"de", false, "E&xit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        wxConfigBase::Get(false)->Write("/Options/Localization/LanguageStr", c.stored);
        CLocalizationHelper helper;
        // No English catalog here: with none loaded the built-in texts show.
        EXPECT_EQ(helper.locale != nullptr, c.loaded);
        EXPECT_EQ(wxGetTranslation("E&xit").utf8_string(), c.exitText);
        // The choice stays as the user made it.
        EXPECT_EQ(wxConfigBase::Get(false)->Read("/Options/Localization/LanguageStr"), c.stored);
    }
}

// A start that ends before it opens its settings (another process holds
// them) speaks the language they name, read from the file alone: nothing is
// asked, and neither that file nor the program's store is written.
TEST_F(LanguageFolders, TheLanguageOfASettingsFileIsReadFromTheFileAlone)
{
    AddLanguage("ru");
    const fs::path other = sandbox.Path() / "held" / "kestrilog.cfg";
    fs::create_directories(other.parent_path());
    const struct
    {
        const char* what;
        const char* settings;
        const char* exitText;
    } cases[] = {
        {"Russian", "[Options]\nConfigOK=1\n[Options/Localization]\nLanguageStr=RU\n", "В&ыход"},
        {"no language", "[Options]\nConfigOK=1\n", "E&xit"},
        {"no language known", "[Options/Localization]\nLanguageStr=klingon\n", "E&xit"},
        {"no file", nullptr, "E&xit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(other);
        if (c.settings)
            testsupport::WriteFile(other, c.settings);
        {
            const CLocalizationHelper helper(wxString::FromUTF8(other.string()));
            EXPECT_EQ(wxGetTranslation("E&xit").utf8_string(), c.exitText);
        }
        EXPECT_EQ(fs::exists(other), c.settings != nullptr);
        if (c.settings) {
            EXPECT_EQ(testsupport::ReadFile(other), c.settings);
        }
        EXPECT_EQ(wxConfigBase::Get(false)->Read("/Options/Localization/LanguageStr", "none"),
                  "none");
    }
}
