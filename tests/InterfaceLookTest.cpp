// The user's interface look (font, colours, line height) as the main window
// applies it from the options to the trees, the search fields and the text
// tooltip, read back from the controls. The snippets tab takes it through
// the tabs' common path (a tab whose only such control is its tree), shown
// here by a stand-in tab. With KESTRILOG_SCREENSHOT_DIR set, a screenshot of
// the history tab with a large font goes there.
#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "App/MainWindow/MyTabFrameBase.h"
#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/FixedRowTreeCtrl.h"
#include "GUI/TreeLook.h"
#include "HistoryFixture.h"
#include "MainFrameFixture.h"
#include "Platform/TrackingTooltip.h"
#include "TestSupport.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A tab whose tree is its only control of the look, as the snippets tab's.
class TreeTab : public MyTabFrameBase
{
public:
    explicit TreeTab(wxWindow* parent)
    {
        Create(parent, wxID_ANY);
        tree = new FixedRowTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(200, 200),
                                    wxTR_HIDE_ROOT);
        tree->AddRoot("root");
    }

    FixedRowTreeCtrl* GetTree() override { return tree; }

    FixedRowTreeCtrl* tree = nullptr;
};

struct Look
{
    wxFont font;
    wxColour background;
    wxColour text;
};

wxFont FontFrom(const wxString& description)
{
    wxFont font;
    font.SetNativeFontInfo(description);
    return font;
}

Look LookOf(wxWindow& window)
{
    return {window.GetFont(), window.GetBackgroundColour(), window.GetForegroundColour()};
}

// The interface options as the options page writes them; a null text leaves
// the key out.
struct Options
{
    bool custom;
    const char* font;
    const char* text;
    const char* background;
    std::optional<long> lineHeight;
};

class InterfaceLookTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        UseResources(KESTRILOG_RESOURCE_BIN);
    }

    void Write(const Options& options)
    {
        Config().Write("/Options/UseCustomInterfaceSettings", options.custom);
        for (const auto& [key, value] : {std::pair{"/Options/InterfaceFont", options.font},
                                         {"/Options/InterfaceFgColour", options.text},
                                         {"/Options/InterfaceBgColour", options.background}}) {
            if (value)
                Config().Write(key, wxString::FromUTF8(value));
            else
                Config().DeleteEntry(key);
        }
        if (options.lineHeight)
            Config().Write("/Options/InterfaceLineHeight", *options.lineHeight);
        else
            Config().DeleteEntry("/Options/InterfaceLineHeight");
    }

    CHFrame* History() { return HistoryTab(); }

    std::vector<wxWindow*> SearchFields()
    {
        return {WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT),
                WindowById<wxTextCtrl>(CHFrame::ID_TITLE_URL_TEXT),
                WindowById<wxTextCtrl>(CHFrame::ID_APP_NAME_TEXT),
                WindowById<wxComboBox>(CHFrame::ID_FORMAT_CHOICE)};
    }
};

void ExpectLook(wxWindow& window, const Look& look, const std::string& where)
{
    EXPECT_EQ(window.GetFont().GetNativeFontInfoDesc(), look.font.GetNativeFontInfoDesc()) << where;
    EXPECT_EQ(window.GetBackgroundColour(), look.background)
        << where << " " << window.GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX);
    EXPECT_EQ(window.GetForegroundColour(), look.text)
        << where << " " << window.GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX);
}

} // namespace

TEST(TreeLook, ScaledItemHeights)
{
    struct Case
    {
        unsigned initial;
        unsigned lineHeight;
        unsigned height;
    };
    const Case cases[] = {
        {17, 16, 27}, {18, 16, 28}, {17, 10, 17}, {17, 20, 34},
        {18, 15, 27}, {20, 40, 80}, {21, 13, 27}, {0, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaledItemHeight(c.initial, c.lineHeight), c.height)
            << c.initial << " x " << c.lineHeight;
}

TEST_F(InterfaceLookTest, TheOptionsGiveBothTreesAndTheSearchFieldsOneLook)
{
    Start();
    CHFrame* history = History();
    ASSERT_TRUE(history && HistoryList());
    const int initial = mainFrame->treeItemHeight;
    ASSERT_GT(initial, 10);
    auto* other = new TreeTab(mainFrame);
    const int otherInitial = other->tree->GetItemHeight();
    const Look defaults{mainFrame->defaultTreeFont, wxColour(mainFrame->defaultTreeBgColour),
                        wxColour(mainFrame->defaultTreeFgColour)};
    EXPECT_EQ(LookOf(*HistoryList()).font, defaults.font);
    // The look the tree was built with, before any option changed it.
    EXPECT_EQ(HistoryList()->GetItemHeight(), static_cast<int>(initial * 1.6));

    const wxFont fallback = GetFontFromConfig("/Options/NoSuchKey");
    const wxFont large = FontFrom("DejaVu Serif Bold 18");
    struct Case
    {
        Options options;
        // Expected: the look, or none when nothing but the height changes.
        std::optional<Look> look;
        int lineHeight;
    };
    const Case cases[] = {
        {{true, "DejaVu Serif Bold 18", "#112233", "#FFEEDD", 20},
         Look{large, wxColour("#FFEEDD"), wxColour("#112233")},
         20},
        // Without custom settings only the height goes back to 1.6 times.
        {{false, "DejaVu Serif Bold 18", "#112233", "#FFEEDD", 20}, std::nullopt, 16},
        // No colour keys: black on white.
        {{true, "DejaVu Serif Bold 18", nullptr, nullptr, 10}, Look{large, *wxWHITE, *wxBLACK}, 10},
        {{true, "", "#000080", "#FFFFFF", 16}, Look{fallback, *wxWHITE, wxColour("#000080")}, 16},
        {{true, "not a font at all @@", "#000080", "#FFFFFF", std::nullopt},
         Look{fallback, *wxWHITE, wxColour("#000080")},
         16},
        // Held to the options page's range.
        {{true, "DejaVu Serif Bold 18", "#112233", "#FFEEDD", 99},
         Look{large, wxColour("#FFEEDD"), wxColour("#112233")},
         40},
        {{true, "DejaVu Serif Bold 18", "#112233", "#FFEEDD", 2},
         Look{large, wxColour("#FFEEDD"), wxColour("#112233")},
         10},
    };
    std::optional<Look> current;
    for (const Case& c : cases) {
        const std::string where = c.options.font + std::string(" ") +
                                  std::to_string(c.options.lineHeight.value_or(-1)) +
                                  (c.options.custom ? " custom" : " default");
        Write(c.options);
        const std::optional<Look>& expected = c.look;
        mainFrame->ApplyInterfaceSettings();
        other->ApplyInterfaceSettings(
            GetFontFromConfig("/Options/InterfaceFont"),
            Config().Read("/Options/InterfaceBgColour", "#FFFFFF"),
            Config().Read("/Options/InterfaceFgColour", "#000000"),
            static_cast<unsigned>(ReadNumberOption("/Options/InterfaceLineHeight")),
            static_cast<unsigned>(initial));

        EXPECT_EQ(HistoryList()->GetItemHeight(), static_cast<int>(initial * (c.lineHeight / 10.0)))
            << where;
        if (!expected) {
            // Unchanged since the case before.
            if (current)
                ExpectLook(*HistoryList(), *current, where + " tree");
            continue;
        }
        current = expected;
        ExpectLook(*HistoryList(), *expected, where + " tree");
        for (wxWindow* field : SearchFields())
            ExpectLook(*field, *expected, where + " " + field->GetName().utf8_string());
        EXPECT_EQ(TextTooltip()->GetFont().GetNativeFontInfoDesc(),
                  expected->font.GetNativeFontInfoDesc())
            << where;
        ExpectLook(*other->tree, *expected, where + " other tree");
        EXPECT_EQ(other->tree->GetItemHeight(), static_cast<int>(initial * (c.lineHeight / 10.0)))
            << where;
    }
    EXPECT_NE(otherInitial, 0);

    // Off again: the look the history tree had when it was built, everywhere.
    mainFrame->RestoreDefaultInterfaceSettings();
    ExpectLook(*HistoryList(), defaults, "restored tree");
    for (wxWindow* field : SearchFields())
        ExpectLook(*field, defaults, "restored " + field->GetName().utf8_string());
    EXPECT_EQ(HistoryList()->GetItemHeight(), static_cast<int>(initial * 1.6));
    EXPECT_EQ(TextTooltip()->GetFont(), defaults.font);
    other->ApplyInterfaceSettings(mainFrame->defaultTreeFont, mainFrame->defaultTreeBgColour,
                                  mainFrame->defaultTreeFgColour, 16,
                                  static_cast<unsigned>(initial));
    ExpectLook(*other->tree, defaults, "restored other tree");
}

TEST_F(InterfaceLookTest, HiddenSearchRowsAndUnreadableColours)
{
    Config().Write("/Options/AdvancedSearch", false);
    Start();
    CHFrame* history = History();
    EXPECT_FALSE(WindowById<wxTextCtrl>(CHFrame::ID_TITLE_URL_TEXT)->IsShown());
    // What a control shows when it is given no colour of its own.
    auto* plain = new wxTextCtrl(history, wxID_ANY);
    const wxColour plainBackground = plain->GetBackgroundColour();

    Write({true, "DejaVu Sans 15", "#GGHHII", "#12345", 16});
    mainFrame->ApplyInterfaceSettings();
    const wxFont font = FontFrom("DejaVu Sans 15");
    // The hidden advanced rows match once shown.
    EXPECT_EQ(WindowById<wxTextCtrl>(CHFrame::ID_TITLE_URL_TEXT)->GetFont(), font);
    EXPECT_EQ(WindowById<wxTextCtrl>(CHFrame::ID_APP_NAME_TEXT)->GetFont(), font);
    EXPECT_EQ(WindowById<wxComboBox>(CHFrame::ID_FORMAT_CHOICE)->GetFont(), font);
    EXPECT_EQ(WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT)->GetBackgroundColour(),
              plainBackground);
    EXPECT_FALSE(WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT)->UseBackgroundColour());
    EXPECT_FALSE(HistoryList()->UseForegroundColour());
}

TEST_F(InterfaceLookTest, Screenshot)
{
    Config().Write("/Options/AdvancedSearch", true);
    Write({true, "DejaVu Sans 20", "#1A237E", "#FFFDE7", 16});
    Start();
    CHFrame* history = History();
    auto* provider = dynamic_cast<MyDataProvider*>(history->GetDataProvider());
    ASSERT_TRUE(provider && provider->IsOpen());
    for (const char* title : {"A first clip in a large font", "Second clip", "Quarterly report.pdf",
                              "https://example.org/a/page", "Meeting at ten"}) {
        historytest::FixtureClip clip;
        clip.title = title;
        historytest::Insert(*provider, clip);
    }
    history->RefreshTree();
    ASSERT_EQ(HistoryList()->GetChildrenCount(HistoryList()->GetRootItem(), false), 5u);
    // The rows are the scaled height, or higher where the text needs it (the
    // tree makes room for its tallest item).
    const int height = HistoryList()->GetItemHeight();
    EXPECT_GE(height, static_cast<int>(mainFrame->treeItemHeight * 1.6));
    EXPECT_GE(height, HistoryList()->GetCharHeight());

    const char* folder = std::getenv("KESTRILOG_SCREENSHOT_DIR");
    if (!folder)
        return;
    ASSERT_TRUE(testsupport::WaitFor([] { return mainFrame->IsActive(); }));
    // The whole window on the display, with a search typed.
    mainFrame->SetSize(450, 640);
    WindowById<wxTextCtrl>(CHFrame::ID_SEARCH_TEXT)->ChangeValue("report");
    WindowById<wxTextCtrl>(CHFrame::ID_APP_NAME_TEXT)->ChangeValue("editor");
    ASSERT_TRUE(testsupport::WaitFor([] { return mainFrame->GetSize().y <= 640; }));
    // Taken once the display shows the tree's background (the window drawn
    // after its resize).
    const std::string file = std::string(folder) + "/history-large-font.png";
    const wxPoint inTree = HistoryList()->ClientToScreen(
        wxPoint(HistoryList()->GetClientSize().x - 8, HistoryList()->GetClientSize().y - 8));
    EXPECT_TRUE(testsupport::WaitFor([&] {
        if (testsupport::RunCommand("import -window root '" + file + "'") != 0)
            return false;
        const wxImage shot(wxString::FromUTF8(file), wxBITMAP_TYPE_PNG);
        return shot.IsOk() && wxRect(shot.GetSize()).Contains(inTree) &&
               wxColour(shot.GetRed(inTree.x, inTree.y), shot.GetGreen(inTree.x, inTree.y),
                        shot.GetBlue(inTree.x, inTree.y)) == wxColour("#FFFDE7");
    }));
}
