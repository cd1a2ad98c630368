// The history tab's menu bar, context menu, Smart Capture menu and toolbar:
// every command id the tab offers, with its label, shortcut text and picture.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/MainWindowMenus.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/LabelList.h"
#include "Core/MyDataProvider.h"
#include "GUI/ManageTagDlg.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"
#include "Utility/TabMenus.h"

#include <wx/accel.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <initializer_list>
#include <memory>

wxString CHFrame::WithShortcutText(const wxString& label, const wxString& shortcut)
{
    return ::WithShortcutText(label, shortcut);
}

namespace {

void AppendItems(wxMenu* menu, std::initializer_list<MenuEntry> items)
{
    AppendMenuEntries(menu, items);
}

constexpr MenuEntry separator = menuSeparator;

// The "&Advanced" submenu of the Clip menu and of the context menu.
wxMenu* MakeAdvancedMenu()
{
    auto* menu = new wxMenu;
    AppendItems(
        menu,
        {
            {CHFrame::ID_MULTIPLE_PASTING, wxTRANSLATE("&Multiple pasting..."), "\tF6"},
            {CHFrame::ID_SAVE_TO_FILE, wxTRANSLATE("&Save to file..."), "\tCtrl+Shift+S"},
            {CHFrame::ID_OPEN_URL, wxTRANSLATE("Open original &URL"), "\tCtrl+G"},
            {CHFrame::ID_OPEN_IN_BROWSER, wxTRANSLATE("&Open in browser"), "\tAlt+G"},
            {CHFrame::ID_CREATE_SNIPPET, wxTRANSLATE("C&reate snippet"), "\tCtrl+Shift+N"},
            {CHFrame::ID_CREATE_TEXT_SNIPPET, wxTRANSLATE("&Create text snippet"), "\tCtrl+N"},
        });
    return menu;
}

// The first items of the Clip menu and of the context menu.
constexpr MenuEntry pasteItem{CHFrame::ID_PASTE, wxTRANSLATE("&Paste to active window"),
                              "\t Enter \\ Space \\ Arrow Right", "paste_clipboard"};
constexpr MenuEntry copyItem{CHFrame::ID_COPY, wxTRANSLATE("&Copy to clipboard"),
                             "\t Ctrl+C \\ Arrow Left", "copy_clipboard"};
constexpr MenuEntry pastePlainItem{CHFrame::ID_PASTE_PLAIN, wxTRANSLATE("Pa&ste as plain text"),
                                   "\t Shift + Enter"};
constexpr MenuEntry copyPlainItem{CHFrame::ID_COPY_PLAIN, wxTRANSLATE("C&opy as plain text"),
                                  "\t Ctrl + Shift + Insert"};
constexpr MenuEntry renameItem{CHFrame::ID_RENAME, wxTRANSLATE("&Rename"), "\tF2", "rename"};
constexpr MenuEntry deleteItem{CHFrame::ID_DELETE, wxTRANSLATE("&Delete"), "\tCtrl+Delete",
                               "delete"};

} // namespace

void CHFrame::CreateMenuAndToolBar()
{
    wxMenu* clipAdvancedMenu = MakeAdvancedMenu();
    wxMenu* contextAdvancedMenu = MakeAdvancedMenu();

    pMenuBar = std::make_shared<wxMenuBar>();

    auto* quickOptionsMenu = new wxMenu;
    AppendItems(quickOptionsMenu,
                {
                    {MainWindowCommands::ID_MONITOR_CLIPBOARD, wxTRANSLATE("&Monitor clipboard"),
                     "", nullptr, wxITEM_CHECK},
                    hideAfterCopyPasteEntry,
                    {ID_INCREMENTAL_SEARCH, wxTRANSLATE("Incremental search"), "\tCtrl+F3", nullptr,
                     wxITEM_CHECK, true},
                    {ID_ADVANCED_SEARCH, wxTRANSLATE("Advanced &search"), "\tCtrl+F5", nullptr,
                     wxITEM_CHECK},
                    {MainWindowCommands::ID_SHOW_SMART_CAPTURE_MENU,
                     wxTRANSLATE("&Show menu after Smart Capture"), "", nullptr, wxITEM_CHECK},
                    alwaysOnTopEntry,
                });

    pMenuBar->Append(MakeTabFileMenu(quickOptionsMenu, ID_DATABASE_OPTIONS, ID_LOCK_DATABASE),
                     _("&File"));

    auto* clipMenu = new wxMenu;
    AppendItems(clipMenu, {
                              pasteItem,
                              copyItem,
                              separator,
                              pastePlainItem,
                              copyPlainItem,
                              separator,
                              {ID_VIEW_CLIP, wxTRANSLATE("&View clip"), "\tF8", "clipview"},
                              renameItem,
                              deleteItem,
                              separator,
                          });
    AppendSubMenu(clipMenu, _("&Advanced"), clipAdvancedMenu);
    pMenuBar->Append(clipMenu, _("&Clip"));

    auto* viewMenu = new wxMenu;
    auto* countMenu = new wxMenu;
    // The two counts get their labels at once, from the options.
    countMenu->AppendRadioItem(ID_SHOW_LESS, " ");
    countMenu->AppendRadioItem(ID_SHOW_MORE, " ");
    countMenu->AppendRadioItem(ID_SHOW_ALL, _("&All (slow!)"));
    AppendSubMenu(viewMenu, _("&Number of clips"), countMenu);
    AppendItems(
        viewMenu,
        {
            separator,
            {ID_VIEW_ALL, wxTRANSLATE("&All clips"), "\tCtrl+1", nullptr, wxITEM_RADIO},
            {ID_VIEW_STARRED, wxTRANSLATE("&Starred"), "\tCtrl+2", nullptr, wxITEM_RADIO},
            {ID_VIEW_UNSTARRED, wxTRANSLATE("&Unstarred"), "\tCtrl+3", nullptr, wxITEM_RADIO},
        });
    pMenuBar->Append(viewMenu, _("&View"));

    pLabelsMenu = new wxMenu;
    AppendItems(pLabelsMenu,
                {
                    {ID_ADD_STAR, wxTRANSLATE("&Add star"), "\tAlt+1", "starred"},
                    {ID_REMOVE_STAR, wxTRANSLATE("&Remove star"), "\tAlt+2", "unstarred"},
                });
    pRemoveLabelItem = AppendSubMenu(pLabelsMenu, _("Remove &label"), new wxMenu);
    AppendItems(pLabelsMenu, {
                                 {ID_MANAGE_LABELS, wxTRANSLATE("Manage labels"), "", nullptr,
                                  wxITEM_NORMAL, true},
                                 separator,
                             });
    pMenuBar->Append(pLabelsMenu, "&" + _("Labels"));

    pMenuBar->Append(MakeTabHelpMenu(), _("&Help"));

    pClipMenu = std::make_unique<wxMenu>();
    AppendItems(pClipMenu.get(), {
                                     pasteItem,
                                     copyItem,
                                     separator,
                                     pastePlainItem,
                                     copyPlainItem,
                                     separator,
                                     renameItem,
                                     deleteItem,
                                     separator,
                                 });
    AppendSubMenu(pClipMenu.get(), _("&Advanced"), contextAdvancedMenu);

    pSmartCaptureMenu = std::make_unique<wxMenu>();
    wxString addStar = _("&Add star");
    addStar.Replace("&", "");
    AppendMenuItemWithBitmaps(pSmartCaptureMenu.get(), ID_ADD_STAR, "&1  " + addStar, wxString(),
                              MenuPicture("starred"), MenuPicture("starred"));
    pSmartCaptureMenu->AppendSeparator();

    UpdateMoreMenuLabel(false);
    UpdateLessMenuLabel(false);

    CreateToolBar();
}

void CHFrame::CreateToolBar()
{
    if (options.toolbarSettings == 0)
        return;
    pToolBar = CreateTabToolBar(
        &presenter.Window(), options.toolbarSettings == 1,
        {
            {ID_PASTE, "paste_clipboard", wxTRANSLATE("&Paste to active window"),
             " (Enter \\ Space \\ Arrow Right)"},
            {ID_COPY, "copy_clipboard", wxTRANSLATE("&Copy to clipboard"),
             " (Ctrl + C \\ Arrow Left)"},
            {wxID_SEPARATOR, nullptr, nullptr, nullptr},
            {ID_MOVE_UP, "up", wxTRANSLATE("Move up"), " (Ctrl + Arrow Up)"},
            {ID_MOVE_DOWN, "down", wxTRANSLATE("Move down"), " (Ctrl + Arrow Down)"},
            {ID_DELETE, "delete", wxTRANSLATE("&Delete"), " (Ctrl + Delete)"},
        });
}

void CHFrame::UpdateLessMenuLabel(bool apply)
{
    UpdateCountMenuLabel(ID_SHOW_LESS, "/Options/countLastClipsToShowLess",
                         wxTRANSLATE("&Less (%i)"), 1, apply);
}

void CHFrame::UpdateMoreMenuLabel(bool apply)
{
    UpdateCountMenuLabel(ID_SHOW_MORE, "/Options/countLastClipsToShowMore",
                         wxTRANSLATE("&More (%i)"), 2, apply);
}

void CHFrame::UpdateCountMenuLabel(int id, const char* key, const char* format, long mode,
                                   bool apply)
{
    const wxConfigBase* config = wxConfigBase::Get(false);
    const long count = ReadNumberOption(key);
    // Both items name the key that switches between them.
    pMenuBar->SetLabel(
        id, WithShortcutText(wxString::Format(wxGetTranslation(format), static_cast<int>(count)),
                             "\t Ctrl + F1"));
    const long currentMode = config ? config->ReadLong("/Options/countClipsToShowMode", 1) : 1;
    if (apply && displayLimit != 0 && currentMode == mode) {
        displayLimit = static_cast<unsigned>(count);
        RefreshTree();
    }
}

void CHFrame::BuildLabelMenus()
{
    wxMenu* viewMenu = pMenuBar->GetMenu(2);
    const auto trim = [](wxMenu* menu, size_t keep) {
        while (menu->GetMenuItemCount() > keep)
            menu->Destroy(menu->FindItemByPosition(menu->GetMenuItemCount() - 1));
    };
    trim(pLabelsMenu, 5);
    trim(viewMenu, 5);
    trim(pSmartCaptureMenu.get(), 2);

    labelList = pDataProvider ? pDataProvider->ReadOptionsString("tags") : wxString();
    // Every label of the stored list, shown with any "&" as itself rather
    // than as a mnemonic.
    const wxArrayString labels = SplitLabels(labelList);
    int i = 0;
    for (wxString label : labels) {
        label.Replace("&", "&&");
        const int id = ID_ADD_LABEL_FIRST + i;
        if (i == maxLabelItems) {
            // The id ranges end here (the next ids are other commands): the
            // menus say that the list goes on.
            const unsigned long rest = static_cast<unsigned long>(labels.size()) - i;
            const wxString more =
                wxString::Format(wxPLURAL("(%lu more label)", "(%lu more labels)", rest), rest);
            for (wxMenu* menu : {pLabelsMenu, viewMenu, pSmartCaptureMenu.get()})
                menu->Append(wxID_ANY, more)->Enable(false);
            break;
        }
        // Alt/Ctrl+4 to +9 for the first six labels, +0 for the seventh.
        wxString digit;
        if (i < 6)
            digit = wxString::Format("%d", i + 4);
        else if (i == 6)
            digit = "0";
        pLabelsMenu->AppendCheckItem(id, digit.empty() ? label : label + "\tAlt+" + digit);
        viewMenu->AppendRadioItem(id + (ID_VIEW_LABEL_FIRST - ID_ADD_LABEL_FIRST),
                                  digit.empty() ? label : label + "\tCtrl+" + digit);
        pSmartCaptureMenu->Append(id,
                                  digit.empty() ? "     " + label : "&" + digit + "   " + label);
        ++i;
    }
}
