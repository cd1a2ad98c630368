// The options dialog and its pages with the real main window on a private
// display: each page loads a seeded configuration, takes a new value in every
// control and, on OK, stores it and sets the main window's live value (one
// table row per option, checked through the option table); Cancel writes
// nothing; every page is laid out without controls cut off or overlapping;
// a tooltip of the main window does not stay over the dialog.
#include "ClipboardTestHelpers.h"
#include "HotKeyTestHelpers.h"
#include "LogRecorder.h"
#include "MainFrameFixture.h"
#include "OptionsTestSupport.h"

#include "App/HistoryTab/CHFrame.h"
#include "Base/Processes.h"
#include "Core/ClipDescription.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "Core/Sql/SqlDatabase.h"
#include "Core/Sql/SqlResultSet.h"
#include "Options/COPAdvanced.h"
#include "Options/COPApplicationFilters.h"
#include "Options/COPFProblemFormats.h"
#include "Options/COPGeneral.h"
#include "Options/COPHotKeys.h"
#include "Options/COPInterface.h"
#include "Options/COPMouse.h"
#include "Options/COPPaste.h"
#include "Options/COPSmartCapture.h"
#include "Options/COptionsDlg.h"
#include "Options/HotKeyChange.h"
#include "Platform/Activation.h"
#include "Platform/XConnection.h"
#include "Utility/AppFolders.h"
#include "Utility/CAddApplicationButton.h"
#include "Utility/Helpers.h"
#include "Utility/MyHotKeyControlWrapper.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/propgrid/manager.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// Xlib's name of a type, which the test support's commands use as a name.
#undef Status

#include <algorithm>
#include <filesystem>

using namespace std::chrono_literals;
using optionstest::Control;
using optionstest::OptionRow;

namespace {

namespace fs = std::filesystem;

Control CheckBoxControl(wxCheckBox* box)
{
    return {[box] { return wxString(box->GetValue() ? "1" : "0"); },
            [box](const wxString& value) {
                optionstest::Click(box, value == "1");
            }};
}

// A choice whose item index is the value.
Control ComboIndexControl(wxComboBox* combo)
{
    return {[combo] { return wxString::Format("%d", combo->GetSelection()); },
            [combo](const wxString& value) {
                optionstest::Choose(combo, wxAtoi(value));
            }};
}

// A choice whose item text is the value.
Control ComboTextControl(wxComboBox* combo)
{
    return {[combo] { return combo->GetStringSelection(); },
            [combo](const wxString& value) {
                optionstest::Choose(combo, combo->FindString(value, true));
            }};
}

Control SliderControl(wxSlider* slider)
{
    return {[slider] { return wxString::Format("%d", slider->GetValue()); },
            [slider](const wxString& value) {
                optionstest::Slide(slider, wxAtoi(value));
            }};
}

Control TextControl(wxTextCtrl* text)
{
    return {[text] { return text->GetValue(); },
            [text](const wxString& value) {
                optionstest::Type(text, value);
            }};
}

// Where the toolkit shows the tooltips of controls now: its viewable
// windows that the window manager leaves alone and that are typed as
// tooltips.
std::vector<wxRect> ShownControlTooltips()
{
    Display* display = platform::XConnection::Get()->Display();
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltipAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    std::vector<wxRect> shown;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable || !attributes.override_redirect)
            continue;
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], typeAtom, 0, 16, False, XA_ATOM, &actualType,
                               &format, &items, &after, &data) != Success)
            continue;
        const auto* types = reinterpret_cast<const Atom*>(data);
        if (format == 32 && std::find(types, types + items, tooltipAtom) != types + items)
            shown.emplace_back(attributes.x, attributes.y, attributes.width, attributes.height);
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return shown;
}

class OptionsDialogTest : public MainFrameFixture
{
protected:
    // Seeds the rows, starts the main window, checks what the page shows,
    // enters every row's value and presses OK; then checks the store and the
    // live values.
    void RunRows(const char* pageText, const std::vector<OptionRow>& rows,
                 const std::function<std::vector<Control>(COptionsDlg&)>& controlsOf)
    {
        for (const OptionRow& row : rows) {
            if (!row.seed.empty())
                Config().Write(row.key, row.seed);
        }
        Start();
        optionstest::RunOptionsDialog(
            [&](COptionsDlg& dialog) {
                ASSERT_TRUE(optionstest::SelectPage(dialog, pageText));
                const std::vector<Control> controls = controlsOf(dialog);
                ASSERT_EQ(controls.size(), rows.size());
                for (size_t i = 0; i < rows.size(); ++i) {
                    SCOPED_TRACE(rows[i].key);
                    EXPECT_EQ(controls[i].read(), rows[i].shown);
                    controls[i].write(rows[i].entered);
                }
            },
            wxID_OK);
        optionstest::ExpectStoredAndLive(ConfigPath(), rows);
    }

    std::string ConfigPath() const { return sandbox.File("kestrilog.cfg"); }
};

TEST_F(OptionsDialogTest, OpensOnGeneralWithoutARememberedPageAndRemembersTheLastOne)
{
    Start();
    optionstest::RunOptionsDialog(
        [](COptionsDlg& dialog) {
            EXPECT_EQ(dialog.headerText->GetLabel(), "General");
            EXPECT_TRUE(dialog.pGeneral->IsShown());
            EXPECT_TRUE(optionstest::SelectPage(dialog, "Filtering"));
            EXPECT_EQ(dialog.headerText->GetLabel(), "Filtering");
            EXPECT_TRUE(dialog.pFiltering->IsShown());
            EXPECT_FALSE(dialog.pGeneral->IsShown());
            EXPECT_EQ(dialog.pFiltering->message, "Please select a subentry from the list!");
        },
        wxID_CANCEL);
    EXPECT_EQ(Config().Read("/Options/OptionsPage"), "Filtering");
    // A remembered "Hot keys" is the top-level page, found first.
    Config().Write("/Options/OptionsPage", "Hot keys");
    optionstest::RunOptionsDialog(
        [](COptionsDlg& dialog) {
            EXPECT_TRUE(dialog.pHotKey->IsShown());
            EXPECT_FALSE(dialog.pFHotKeyInApplication->IsShown());
        },
        wxID_CANCEL);
    // A text no item has opens "General".
    Config().Write("/Options/OptionsPage", "Allgemein");
    optionstest::RunOptionsDialog(
        [](COptionsDlg& dialog) { EXPECT_EQ(dialog.headerText->GetLabel(), "General"); },
        wxID_CANCEL);
    EXPECT_EQ(Config().Read("/Options/OptionsPage"), "General");
}

// The tooltip of the control under the pointer does not stay over the
// dialog that a key opens (over its buttons): the dialog coming up takes it
// away, and it does not come back while the dialog is open.
TEST_F(OptionsDialogTest, ATooltipOfTheMainWindowGoesWhenTheOptionsOpenByTheirKey)
{
    // No clip tooltip beside the window: only the controls' own ones.
    Config().Write("/Options/ShowTooltipInMainWindow", false);
    Start();
    ASSERT_TRUE(testsupport::WaitFor([] {
        return mainFrame->IsActive() &&
               testsupport::ActiveWindow() == platform::GetNativeWindow(mainFrame);
    }));
    wxWindow* field = mainFrame->FindWindow(CHFrame::ID_SEARCH_TEXT);
    ASSERT_TRUE(field);
    // The pointer rests on the search field until its tooltip shows; it
    // follows the field while the window is still being laid out.
    wxPoint pointer = wxDefaultPosition;
    ASSERT_TRUE(testsupport::WaitFor([&] {
        const wxRect rect = field->GetScreenRect();
        const wxPoint middle(rect.x + rect.width / 2, rect.y + rect.height / 2);
        if (middle != pointer &&
            testsupport::RunCommand("xdotool mousemove " + std::to_string(middle.x) + " " +
                                    std::to_string(middle.y)) == 0)
            pointer = middle;
        return !ShownControlTooltips().empty();
    })) << "the search field shows no tooltip";
    optionstest::RunOptionsDialog(
        [&](COptionsDlg& dialog) {
            ASSERT_TRUE(optionstest::WaitUntilShown(dialog));
            EXPECT_TRUE(testsupport::WaitFor([] { return ShownControlTooltips().empty(); }))
                << "a tooltip stays over the dialog";
            // Nor does it come back while the dialog is open, as the pointer
            // moves on the field beside the dialog. Watched for a while:
            // longer than the toolkit waits before it shows a tooltip.
            ASSERT_FALSE(dialog.GetScreenRect().Contains(pointer));
            // Run beside the dialog's loop, which goes on meanwhile.
            testsupport::BackgroundCommand move("xdotool mousemove_relative 2 1");
            ASSERT_TRUE(testsupport::WaitFor([&] { return move.Done(); }));
            ASSERT_EQ(move.Status(), 0);
            EXPECT_FALSE(testsupport::WaitFor([] { return !ShownControlTooltips().empty(); },
                                              std::chrono::milliseconds(1500)))
                << "the tooltip came back over the dialog";
        },
        wxID_CANCEL, "F4");
}

TEST_F(OptionsDialogTest, EveryPageFitsWithoutControlsCutOffOrOverlapping)
{
    Start();
    optionstest::RunOptionsDialog(
        [](COptionsDlg& dialog) {
            wxTreeCtrl& tree = *dialog.pageTree;
            // Every item, the folder's children too.
            tree.ExpandAll();
            std::vector<wxTreeItemId> items;
            std::function<void(wxTreeItemId)> collect = [&](wxTreeItemId parent) {
                wxTreeItemIdValue cookie;
                for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
                     item = tree.GetNextChild(parent, cookie)) {
                    items.push_back(item);
                    collect(item);
                }
            };
            collect(tree.GetRootItem());
            ASSERT_EQ(items.size(), 11u);
            int shot = 0;
            for (const wxTreeItemId& item : items) {
                tree.SelectItem(item);
                const wxString text = tree.GetItemText(item);
                SCOPED_TRACE(text.utf8_string());
                auto* data = dynamic_cast<COptionsDlg::wxOPTreeItemData*>(tree.GetItemData(item));
                ASSERT_TRUE(data);
                ASSERT_TRUE(optionstest::WaitUntilShown(*data->page));
                // Grids with every category unfolded, as a user reads them.
                for (wxWindow* child : data->page->GetChildren()) {
                    if (auto* grid = dynamic_cast<wxPropertyGridManager*>(child))
                        grid->GetGrid()->ExpandAll();
                }
                testsupport::HandleWhatTheDisplaySent();
                optionstest::ExpectLaidOutCleanly(*data->page);
                // The tree's rows are taller than its text, with room around it.
                wxRect row;
                ASSERT_TRUE(tree.GetBoundingRect(item, row));
                EXPECT_GE(row.GetHeight(), tree.GetCharHeight() * 13 / 10);
                optionstest::Screenshot(
                    dialog,
                    wxString::Format("options-%02d-%s", ++shot, text).Lower().Trim().utf8_string());
            }
        },
        wxID_CANCEL);
}

TEST_F(OptionsDialogTest, TheGridPagesShowTheirRowsAboveADescriptionBox)
{
    // Opened on a grid page, as the last page used: the page is laid out
    // only once the dialog has its size (a run of the desktop tests fails on
    // the toolkit's criticals about the box's negative width otherwise).
    Config().Write("/Options/OptionsPage", "Advanced");
    Start();
    optionstest::RunOptionsDialog(
        [](COptionsDlg& dialog) {
            EXPECT_TRUE(dialog.pAdvanced->IsShown());
            for (const char* page : {"Advanced", "Interface"}) {
                SCOPED_TRACE(page);
                ASSERT_TRUE(optionstest::SelectPage(dialog, page));
                wxPropertyGridManager* grid = dialog.pAdvanced->IsShown()
                                                  ? dialog.pAdvanced->propertyManager
                                                  : dialog.pInterface->pPropertyGridManager;
                ASSERT_TRUE(optionstest::WaitUntilShown(*grid));
                // The rows take most of the height, the box a few lines.
                const int lines = grid->GetCharHeight();
                EXPECT_GE(grid->GetGrid()->GetSize().y, grid->GetSize().y / 2);
                EXPECT_GE(grid->GetDescBoxHeight(), 3 * lines);
                EXPECT_LE(grid->GetDescBoxHeight(), grid->GetSize().y / 2);
            }
        },
        wxID_CANCEL);
}

TEST_F(OptionsDialogTest, CancelWritesNothing)
{
    Config().Write("/Options/OptionsPage", "General");
    Start();
    Config().Flush();
    const std::string before = testsupport::ReadFile(ConfigPath());
    optionstest::RunOptionsDialog(
        [](COptionsDlg& dialog) {
            dialog.pPaste->restoreClipboardCheck->SetValue(
                !dialog.pPaste->restoreClipboardCheck->GetValue());
            optionstest::Type(dialog.pPaste->delayText, "7");
            optionstest::Slide(dialog.pMouse->delaySlider, 9);
            optionstest::ChangeProperty(*dialog.pAdvanced->propertyManager, "TitleLength", "9");
            optionstest::ChangeProperty(*dialog.pInterface->pPropertyGridManager,
                                        "HighlightMakeBold", "0");
            dialog.pFProblemFormats->FillList("\nOnly\n");
            dialog.pFProblemFormats->modified = true;
            dialog.pFProblemApplication->AddApplication("/usr/bin/editor", false);
            dialog.pHotKey->hotKeyFields[2]->SetHotKey('J', 3);
        },
        wxID_CANCEL);
    EXPECT_EQ(testsupport::ReadFile(ConfigPath()), before);
    EXPECT_EQ(mainFrame->pasteSleep, 100);
    EXPECT_TRUE(mainFrame->highlightMakeBold);
}

TEST_F(OptionsDialogTest, PastePage)
{
    RunRows("Paste options",
            {
                {"/Options/RestoreClipboard", "0", "0", "1", "1"},
                {"/Options/PasteWithCtrlV", "1", "1", "0", "0"},
                {"/Options/Sleep", "250", "250", "40", "40"},
            },
            [](COptionsDlg& dialog) {
                COPPaste& page = *dialog.pPaste;
                return std::vector<Control>{CheckBoxControl(page.restoreClipboardCheck),
                                            CheckBoxControl(page.pasteWithCtrlVCheck),
                                            TextControl(page.delayText)};
            });
}

TEST_F(OptionsDialogTest, MousePage)
{
    // The slider stands for the delay in steps of 200 ms.
    RunRows("Mouse",
            {
                {"/Options/MouseMode", "2", "2", "5", "5"},
                {"/Options/MouseSendKeyUp", "0", "0", "1", "1"},
                {"/Options/MouseDelay", "1400", "7", "3", "600"},
                {"/Options/MouseCorner1", "1", "1", "0", "0"},
                {"/Options/MouseCorner2", "0", "0", "1", "1"},
                {"/Options/MouseCorner3", "1", "1", "0", "0"},
                {"/Options/MouseCorner4", "0", "0", "1", "1"},
            },
            [](COptionsDlg& dialog) {
                COPMouse& page = *dialog.pMouse;
                std::vector<Control> controls{ComboIndexControl(page.buttonChoice),
                                              CheckBoxControl(page.sendKeyUpCheck),
                                              SliderControl(page.delaySlider)};
                for (wxCheckBox* corner : page.cornerChecks)
                    controls.push_back(CheckBoxControl(corner));
                return controls;
            });
}

TEST_F(OptionsDialogTest, GeneralPage)
{
    // Two sounds beside the program, and one in a subfolder, which is not
    // offered (it would not play).
    fs::create_directories(sandbox.Path() / "sounds" / "more");
    for (const char* name : {"sounds/one.wav", "sounds/two.wav", "sounds/more/three.wav"})
        testsupport::WriteFile(sandbox.Path() / name, "RIFF\0\0\0\0WAVE");
    RunRows("General",
            {
                {"/Options/ShowAtActiveMonitor", "1", "1", "0", "0"},
                {"/Options/ShowIconInSystray", "0", "0", "1", "1"},
                {"/Options/MinimizeOnRun", "0", "0", "1", "1"},
                {"/Options/MinimizeOnClose", "0", "0", "1", "1"},
                {"/updates/CCheckForUpdates", "0", "0", "1", "1"},
                {"/Options/PlaySound", "1", "1", "0", "0"},
                {"/Options/PlaySoundFile", "two.wav", "two.wav", "one.wav", "one.wav"},
            },
            [](COptionsDlg& dialog) {
                COPGeneral& page = *dialog.pGeneral;
                auto check = [&](int id) {
                    return CheckBoxControl(dynamic_cast<wxCheckBox*>(page.FindWindow(id)));
                };
                auto* sounds =
                    dynamic_cast<wxComboBox*>(page.FindWindow(COPGeneral::ID_SOUND_FILE));
                EXPECT_EQ(sounds->GetCount(), 2u);
                return std::vector<Control>{check(COPGeneral::ID_ACTIVE_MONITOR),
                                            check(COPGeneral::ID_TRAY_ICON),
                                            check(COPGeneral::ID_MINIMIZE_ON_RUN),
                                            check(COPGeneral::ID_MINIMIZE_ON_CLOSE),
                                            check(COPGeneral::ID_UPDATE_CHECK),
                                            check(COPGeneral::ID_PLAY_SOUND),
                                            ComboTextControl(sounds)};
            });
}

TEST_F(OptionsDialogTest, HotKeysAndSmartCapturePagesKeepTheAutomaticPasteAndMenuOptionsLive)
{
    RunRows("Hot keys",
            {
                {"/Options/AutomaticalyPasteClipAtQuickCopy", "0", "0", "1", "1"},
            },
            [](COptionsDlg& dialog) {
                return std::vector<Control>{CheckBoxControl(dialog.pHotKey->autoPasteCheck)};
            });
    Close();
    RunRows("Smart Capture",
            {
                {"/Options/AutoShowSmartCaptureMenu", "1", "1", "0", "0"},
            },
            [](COptionsDlg& dialog) {
                return std::vector<Control>{CheckBoxControl(dialog.pSmartCapture->showMenuCheck)};
            });
}

TEST_F(OptionsDialogTest, InterfacePage)
{
    const wxString font = wxFont("Serif Bold 14").GetNativeFontInfoDesc();
    RunRows("Interface",
            {
                {"/Options/ToolbarSettings", "1", "1", "0", "0"},
                {"/Options/UseCustomInterfaceSettings", "0", "0", "1", "1"},
                {"/Options/InterfaceFont", wxFont("Sans 12").GetNativeFontInfoDesc(),
                 wxFont("Sans 12").GetNativeFontInfoDesc(), font, font},
                {"/Options/InterfaceFgColour", "#101010", "#101010", "#202020", "#202020"},
                {"/Options/InterfaceBgColour", "#F0F0F0", "#F0F0F0", "#E0E0E0", "#E0E0E0"},
                {"/Options/InterfaceLineHeight", "20", "20", "25", "25"},
                {"/Options/HighlightPastedIgtems", "0", "0", "1", "1"},
                {"/Options/HighlightMakeBold", "0", "0", "1", "1"},
                {"/Options/HighlightChangeTextColor", "1", "1", "0", "0"},
                {"/Options/HighlightTextColor", "#00FF00", "#00FF00", "#0000FF", "#0000FF"},
                {"/Options/HighlightChangeBackgroundColor", "1", "1", "0", "0"},
                {"/Options/HighlightBackgroundColor", "#FFFF00", "#FFFF00", "#00FFFF", "#00FFFF"},
            },
            [](COptionsDlg& dialog) {
                return optionstest::PropertyControls(
                    *dialog.pInterface->pPropertyGridManager,
                    {"ToolbarSettings", "UseCustomInterfaceSettings", "InterfaceFont",
                     "InterfaceFgColour", "InterfaceBgColour", "InterfaceLineHeight",
                     "HighlightPastedIgtems", "HighlightMakeBold", "HighlightChangeTextColor",
                     "HighlightTextColor", "HighlightChangeBackgroundColor",
                     "HighlightBackgroundColor"});
            });
}

TEST_F(OptionsDialogTest, AdvancedPage)
{
    RunRows("Advanced",
            {
                {"/Options/NewestClipsAtTheTop", "1", "1", "0", "0"},
                {"/Options/countLastClipsToShowLess", "50", "50", "60", "60"},
                {"/Options/countLastClipsToShowMore", "500", "500", "700", "700"},
                {"/Options/AlwaysMoveFocusToNewCatchedClip", "1", "1", "0", "0"},
                {"/Options/TitleLength", "40", "40", "90", "90"},
                {"/Options/NumberOfDuplicateCheck", "8", "8", "3", "3"},
                {"/Options/CatchDataCopiedFromKestrilog", "2", "2", "0", "0"},
                {"/Options/PastingClipIsDefaultAction", "0", "0", "1", "1"},
                {"/Options/SearchString", "https://one.example/?q={SelectedText}",
                 "https://one.example/?q={SelectedText}", "https://two.example/{SelectedText}",
                 "https://two.example/{SelectedText}"},
                {"/Options/AutomaticallyShowTooltipWhenOpen", "0", "0", "1", "1"},
                {"/Options/ShowTooltipInMainWindow", "0", "0", "1", "1"},
                {"/Options/ShowTooltipImage", "0", "0", "1", "1"},
                {"/Options/TimeToShowTooltip", "1500", "1500", "2500", "2500"},
                {"/Options/TimeToShowQuickCopyTooltip", "700", "700", "800", "800"},
                {"/Options/TitleForQuickCopy", "Copied %Position%", "Copied %Position%",
                 "Nr. %Position%", "Nr. %Position%"},
                {"/Options/UseOwnWordWrapForTooltips", "0", "0", "1", "1"},
                {"/Options/ClipInfoAtTop", "1", "1", "0", "0"},
                {"/Options/DontCatchDataWithCVIF", "0", "0", "1", "1"},
                {"/Options/AddClipboardViewerIgnoreFormatWhenPasting", "0", "0", "1", "1"},
                {"/Options/AddClipboardViewerIgnoreFormatWhenCopying", "1", "1", "0", "0"},
                {"/Options/AddClipboardViewerIgnoreFormatWhenRestoring", "0", "0", "1", "1"},
                {"/Options/IncrementalSearch", "0", "0", "1", "1"},
                {"/Options/IncrementalSearchStartAfter", "5", "5", "2", "2"},
                {"/Options/IncrementalSearchDelay", "300", "300", "150", "150"},
                {"/Options/CatchSleep", "30", "30", "45", "45"},
                {"/Options/FilterOutBigTextClips", "500", "500", "64", "64"},
            },
            [](COptionsDlg& dialog) {
                return optionstest::PropertyControls(*dialog.pAdvanced->propertyManager,
                                                     {"NewestClipsAtTheTop",
                                                      "CountLastClipsToShowLess",
                                                      "CountLastClipsToShowMore",
                                                      "AlwaysMoveFocusToNewCatchedClip",
                                                      "TitleLength",
                                                      "NumberOfDuplicateCheck",
                                                      "CatchDataCopiedFromKestrilog",
                                                      "PastingClipIsDefaultAction",
                                                      "SearchString",
                                                      "AutomaticallyShowTooltipWhenOpen",
                                                      "ShowTooltipInMainWindow",
                                                      "ShowTooltipImage",
                                                      "TimeToShowTooltip",
                                                      "TimeToShowQuickCopyTooltip",
                                                      "TitleForQuickCopy",
                                                      "UseOwnWordWrapForTooltips",
                                                      "ClipInfoAtTop",
                                                      "DontCatchDataWithCVIF",
                                                      "AddClipboardViewerIgnoreFormatWhenPasting",
                                                      "AddClipboardViewerIgnoreFormatWhenCopying",
                                                      "AddClipboardViewerIgnoreFormatWhenRestoring",
                                                      "IncrementalSearch",
                                                      "IncrementalSearchStartAfter",
                                                      "IncrementalSearchDelay",
                                                      "CatchSleep",
                                                      "FilterOutBigTextClips"});
            });
    // Taken in by the parts that keep their own copy.
    EXPECT_EQ(GetFilterOutBigTextClipsKB(), 64);
    EXPECT_EQ(titleLength, 90);
}

// A program picked from the running ones on the "Problem applications" page
// is, once the dialog is confirmed, a program whose clipboard is not read.
TEST_F(OptionsDialogTest, AProgramPickedFromTheRunningOnesIsNoLongerCaptured)
{
    Start();
    // The test hands the history tab its clipboard changes itself.
    mainFrame->Gate().Close();
    auto* tab = HistoryTab();
    ASSERT_TRUE(tab);
    const std::string program = cliptest::OwnerProgramOfItsOwn(sandbox.Path());
    cliptest::ClipOwner picked({"UTF8_STRING=from the picked program"}, program);
    ASSERT_TRUE(picked.Ready());
    const wxString path =
        wxString::FromUTF8(platform::GetProcessExecutablePath(picked.Process().Pid()));
    ASSERT_FALSE(path.empty());

    optionstest::RunOptionsDialog(
        [&](COptionsDlg& dialog) {
            ASSERT_TRUE(optionstest::SelectPage(dialog, "Problem applications"));
            COPFProblemApplication& page = *dialog.pFProblemApplication;
            auto* button =
                dynamic_cast<CAddApplicationButton*>(page.FindWindow(COPFApplicationList::ID_ADD));
            ASSERT_TRUE(button);
            button->BuildMenu();
            int chosen = wxID_NONE;
            for (const wxMenuItem* item : button->pMenu->GetMenuItems()) {
                if (item->GetHelp() == path)
                    chosen = item->GetId();
            }
            ASSERT_NE(chosen, wxID_NONE) << "the running program is offered";
            wxCommandEvent menu(wxEVT_MENU, chosen);
            menu.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(menu);
            ASSERT_TRUE(testsupport::WaitFor([&] { return page.pListCtrl->GetItemCount() == 1; }));
        },
        wxID_OK);
    EXPECT_EQ(Config().Read("/Options/Filters/ProblemApps"), path + "*");

    const auto titles = [&] {
        std::vector<wxString> stored;
        SqlResultSet rows =
            HistoryData()->GetDatabase()->ExecuteQuery("SELECT title FROM log ORDER BY id;");
        while (rows.NextRow())
            stored.push_back(rows.GetAsString(0));
        return stored;
    };
    cliptest::ClipOwner refused({"UTF8_STRING=refused"}, program);
    ASSERT_TRUE(refused.Ready());
    tab->OnClipboardChange();
    const std::string file = sandbox.File("witness.txt");
    testsupport::WriteFile(file, "witness");
    cliptest::XclipOwner witness(file);
    ASSERT_TRUE(witness.Ready());
    tab->OnClipboardChange();
    EXPECT_EQ(titles(), std::vector<wxString>{"witness"});
}

// The main window's own hot key changed in the dialog: a combination that
// another program holds is refused and Ctrl+D stays grabbed; a free one is
// grabbed at once, and Ctrl+D let go.
TEST_F(OptionsDialogTest, TheMainHotKeyChangesAtOnceOrKeepsItsCombination)
{
    hotkeytest::GrabHolder other("ctrl+shift+k+lock");
    ASSERT_TRUE(other.Grabbed());
    Start();
    ASSERT_TRUE(testsupport::WaitFor([] { return !hotkeytest::IsFree("ctrl+d"); }));
    const auto change = [&](wxUint16 key, wxUint16 modifiers) {
        optionstest::RunOptionsDialog(
            [&](COptionsDlg& dialog) {
                ASSERT_TRUE(optionstest::SelectPage(dialog, "Hot keys"));
                ASSERT_TRUE(dialog.pHotKey->hotKeyFields[0]->IsEnabled());
                dialog.pHotKey->hotKeyFields[0]->SetHotKey(key, modifiers);
            },
            wxID_OK);
    };
    {
        testsupport::LogRecorder log;
        change('K', 0x03);
        EXPECT_EQ(log.Errors(), std::vector<wxString>{"Error while registering main hot key "
                                                      "combination.\nPlease, select another "
                                                      "combination in the Options."});
    }
    EXPECT_FALSE(Config().HasEntry("/Options/HotKey"));
    EXPECT_FALSE(hotkeytest::IsFree("ctrl+d")) << "the old combination is grabbed again";
    EXPECT_TRUE(mainFrame->CanComeBackWhenHidden());

    change('J', 0x06);
    EXPECT_EQ(Config().Read("/Options/HotKey", -1L), 'J');
    EXPECT_EQ(Config().Read("/Options/HotKeyVK", -1L), 0x06);
    EXPECT_FALSE(hotkeytest::IsFree("ctrl+alt+j"));
    EXPECT_TRUE(hotkeytest::IsFree("ctrl+d"));
}

// "From Database" offers the formats of the stored clips.
TEST_F(OptionsDialogTest, ProblemFormatsFromTheDatabaseAreThoseOfTheStoredClips)
{
    Start();
    mainFrame->Gate().Close();
    auto* tab = HistoryTab();
    ASSERT_TRUE(tab);
    cliptest::ClipOwner owner({"UTF8_STRING=stored", "text/x-kestrilog-stored=1"});
    ASSERT_TRUE(owner.Ready());
    tab->OnClipboardChange();
    optionstest::StockDialogAnswers answers;
    answers.Choose({"text/x-kestrilog-stored"});
    optionstest::RunOptionsDialog(
        [&](COptionsDlg& dialog) {
            COPFProblemFormats& page = *dialog.pFProblemFormats;
            page.pMenu = std::make_unique<wxMenu>();
            wxCommandEvent menu(wxEVT_MENU, COPFProblemFormats::ID_FROM_DATABASE);
            menu.SetEventObject(&page);
            page.GetEventHandler()->ProcessEvent(menu);
        },
        wxID_OK);
    EXPECT_NE(std::find(answers.offered.begin(), answers.offered.end(), "CF_UNICODETEXT"),
              answers.offered.end());
    EXPECT_TRUE(
        Config().Read("/Options/Filters/ProblemFormats").EndsWith("\ntext/x-kestrilog-stored\n"));
}

} // namespace
