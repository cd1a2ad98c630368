// The snippets tab's structure and lifecycle: construction, its controls,
// menus and toolbar, activation, opening and locking its database, and what
// snippet items need of it.
#include "App/SnippetsTab/SNFrame.h"

#include "App/MainWindow/MainWindowMenus.h"
#include "App/MainWindow/PasteService.h"
#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "App/MyApp.h"
#include "Core/ClipTooltipText.h"
#include "Core/ModalScope.h"
#include "Core/MyClipboardBase.h"
#include "Core/SNDataProvider.h"
#include "GUI/PasswordFrame.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/Snippets/SNEditClip.h"
#include "GUI/Snippets/SNEditText.h"
#include "GUI/TreeLook.h"
#include "GUI/TwoStepCreate.h"
#include "Platform/TrackingTooltip.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"
#include "Utility/TabMenus.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

wxIMPLEMENT_ABSTRACT_CLASS(SNFrame, MyTabFrameBase);

namespace {

constexpr MenuEntry pasteItem{SNFrame::ID_SN_PASTE, wxTRANSLATE("&Paste to active window"),
                              "\t Enter \\ Space \\ Arrow Right", "paste_clipboard"};
constexpr MenuEntry copyItem{SNFrame::ID_SN_COPY, wxTRANSLATE("&Copy to clipboard"), "\t Ctrl + C",
                             "copy_clipboard"};
constexpr MenuEntry addNewItem{SNFrame::ID_SN_ADD_NEW, wxTRANSLATE("&Add new"), "\tCtrl+N", "new"};
constexpr MenuEntry editItem{SNFrame::ID_SN_EDIT, wxTRANSLATE("&Edit"), "\tF2", "rename"};
constexpr MenuEntry deleteItem{SNFrame::ID_SN_DELETE, wxTRANSLATE("&Delete"), "\tCtrl+Delete",
                               "delete"};

} // namespace

SNFrame::SNFrame(const MainFrameOptions& liveOptions, WindowPresenter& presenter,
                 TabServices& services)
    : searchTimer(this, ID_SN_SEARCH_TIMER), options(liveOptions), presenter(presenter),
      services(services)
{}

SNFrame::SNFrame(wxWindow* parent, const MainFrameOptions& liveOptions, WindowPresenter& presenter,
                 TabServices& services, PasteService* paste, wxWindowID id, const wxPoint& pos,
                 const wxSize& size, long style)
    : searchTimer(this, ID_SN_SEARCH_TIMER), options(liveOptions), presenter(presenter),
      services(services), paste(paste)
{
    Create(parent, id, pos, size, style);
}

SNFrame::~SNFrame()
{
    delete pContextMenu;
    searchTimer.Stop();
    // Deleting the provider writes what the file still lacks.
    delete pDataProvider;
    pDataProvider = nullptr;
}

bool SNFrame::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
{
    return CreatePanelInTwoSteps(*this, &SNFrame::CreateControls, parent, id, pos, size, style);
}

void SNFrame::CreateControls()
{
    CreateMenuAndToolBar();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pTree = new SNTreeCtrl(this, ID_SN_TREE, wxDefaultPosition, wxDefaultSize,
                           wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                               wxTR_FULL_ROW_HIGHLIGHT);
    sizer->Add(pTree, 1, wxEXPAND);

    pSearchSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pSearchSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, Scaled(this, 5));
    pSearchText = new wxTextCtrl(this, ID_SN_SEARCH_TEXT, wxString(), wxDefaultPosition,
                                 wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    pSearchText->SetToolTip(
        // The % signs are the search's wildcards, never formatted.
        // xgettext:no-c-format
        _("Enter text for search and click \"Search\" button.\n\nTip: Use the % symbol to look "
          "up partial information matches. (For example enter http://%.edu for find all links "
          "to edu domain)."));
    pSearchSizer->Add(pSearchText, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, Scaled(this, 2));
    const wxImage picture =
        LoadImageFromResourceZip(resourceZipUrl, "buttons\\filter-clear.png", wxBITMAP_TYPE_PNG);
    pResetButton = new wxBitmapButton(this, ID_SN_CLEAR_FILTER,
                                      picture.IsOk() ? wxBitmap(picture) : wxBitmap(),
                                      wxDefaultPosition, wxSize(Scaled(this, 30), -1),
                                      wxBU_AUTODRAW, wxDefaultValidator, "button");
    pResetButton->Disable();
    pResetButton->SetToolTip(_("Reset filter and show all clips") + " (F9)");
    pSearchSizer->Add(pResetButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, Scaled(this, 2));

    // Keys typed anywhere in the tab reach its key handler. The password
    // panel comes after this on purpose: its keys are its own.
    ConnectToAllChildren(this, wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(SNFrame::OnKeyDown),
                         this);

    // As small as what it holds allows, never smaller.
    pPasswordPanel =
        new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    pPasswordPanel->Hide();
    sizer->Add(pPasswordPanel, 1, wxEXPAND);
    // Until the notebook gives the tab its place, the tab is as small as
    // its controls allow, never smaller: the toolkit lays out every page at
    // the window's first show, this one too while it is not in front.
    SetSize(GetBestSize());
}

void SNFrame::CreateMenuAndToolBar()
{
    pMenuBar = std::make_shared<wxMenuBar>();

    auto* quickOptionsMenu = new wxMenu;
    AppendMenuEntries(quickOptionsMenu, {
                                            hideAfterCopyPasteEntry,
                                            {ID_SN_COLLAPSE_AFTER_PASTING,
                                             wxTRANSLATE("Collapse tree after copying or pasting"),
                                             "\tCtrl+F3", nullptr, wxITEM_CHECK},
                                            alwaysOnTopEntry,
                                        });
    pMenuBar->Append(MakeTabFileMenu(quickOptionsMenu, ID_SN_DATABASE, ID_SN_LOCK_DATABASE),
                     _("&File"));

    auto* snippetMenu = new wxMenu;
    AppendMenuEntries(snippetMenu,
                      {pasteItem, copyItem, menuSeparator, addNewItem, editItem, deleteItem});
    pMenuBar->Append(snippetMenu, "&" + _("Snippet"));

    pMenuBar->Append(MakeTabHelpMenu(), _("&Help"));

    pContextMenu = new wxMenu;
    AppendMenuEntries(pContextMenu, {pasteItem, copyItem, menuSeparator, addNewItem, editItem,
                                     deleteItem, menuSeparator});
    // Their labels follow the filter (update-UI rules).
    pContextMenu->Append(ID_SN_CLEAR_FILTER, "!");
    pContextMenu->Append(ID_SN_COLLAPSE_ALL_BUT_THIS, "!");

    if (options.toolbarSettings == 0)
        return;
    pToolBar = CreateTabToolBar(
        &presenter.Window(), options.toolbarSettings == 1,
        {
            {ID_SN_PASTE, "paste_clipboard", wxTRANSLATE("&Paste to active window"),
             " (Enter \\ Space \\ Arrow Right)"},
            {ID_SN_COPY, "copy_clipboard", wxTRANSLATE("&Copy to clipboard"), " (Ctrl + C)"},
            {wxID_SEPARATOR, nullptr, nullptr, nullptr},
            {ID_SN_MOVE_UP, "up", wxTRANSLATE("Move up"), " (Ctrl + Arrow Up)"},
            {ID_SN_MOVE_DOWN, "down", wxTRANSLATE("Move down"), " (Ctrl + Arrow Down)"},
            {ID_SN_DELETE, "delete", wxTRANSLATE("&Delete"), " (Ctrl + Delete)"},
            {ID_SN_EDIT, "rename", wxTRANSLATE("&Edit"), " (F2)"},
            {ID_SN_ADD_NEW, "new", wxTRANSLATE("&Add new"), " (Ctrl + N)"},
        });
}

void SNFrame::ActivatePanel(bool active)
{
    if (!active) {
        presenter.HideTooltip();
        return;
    }
    if (pMenuBar)
        presenter.InstallMenuBar(pMenuBar.get());
    if (pToolBar)
        pToolBar->Show();
    SetFocusToTree();
    // After the page change, once the window is active.
    if (options.automaticallyShowTooltipWhenOpen && options.showTooltipInMainWindow)
        presenter.ShowTabTooltipOnceActive();
    presenter.ShowTitle(_("Snippets"));
}

void SNFrame::ShowTooltipForCurrentItem()
{
    ShowTooltipForItem(pTree->GetFocusedItem());
}

void SNFrame::ShowTooltipForItem(const wxTreeItemId& item)
{
    if (!pTree->IsShownOnScreen() || !presenter.IsWindowActive())
        return;
    const SNTreeCtrl::MyItemData* data = pTree->GetMyItemData(item);
    if (!data || data->id <= 0 || data->type == SNT_FOLDER || !pDataProvider)
        return;
    // Only what a tooltip shows is read: a text of megabytes would take the
    // tooltip window gigabytes and freeze its drawing.
    const wxString text = CutTooltipText(pDataProvider->GetSnippetFieldText(
        data->id, data->type == SNT_CLIP ? "description" : "data",
        static_cast<int>(maxTooltipChars) + 1));
    const wxRect frame = presenter.WindowScreenRect();
    const wxPoint treeTop = pTree->ClientToScreen(wxPoint(0, 0));
    presenter.ShowTextTooltip(text, frame.x + frame.width + 1, treeTop.y, frame.x - 2,
                              static_cast<int>(options.timeToShowTooltip));
}

void SNFrame::ApplyInterfaceSettings(const wxFont& font, const wxString& backgroundColour,
                                     const wxString& textColour, unsigned lineHeight,
                                     unsigned initialItemHeight)
{
    if (!pTree)
        return;
    ApplyTreeLook(*pTree, {pSearchText}, font, backgroundColour, textColour, lineHeight,
                  initialItemHeight);
    Layout();
}

void SNFrame::StartWork()
{
    LoadDatabaseOptions();
    LoadDatabase(wxString());
}

void SNFrame::LoadDatabase(const wxString& password)
{
    // A search of the old database must not run over the new one.
    searchTimer.Stop();
    ignoreTreeEvents = true;
    pTree->DeleteAllItems();
    ignoreTreeEvents = false;

    auto* provider = new SNDataProvider();
    // When the file cannot be written at the end, the snippets go to the
    // data folder rather than nowhere.
    provider->emergencyFolder = dataDir;
    provider->onDamage = [this](const wxString& reason) {
        SayDamageOnce(wxString::Format(_("The snippets file %s is damaged (%s).\nSome or all of "
                                         "its snippets may not show, open or change."),
                                       GetPathToDBFile(), reason));
    };
    delete pDataProvider;
    pDataProvider = provider;
    // The old file is written and closed now; snippets written over each
    // other's by two instances would be lost.
    if (TakeDatabaseFile(_("The Snippets tab stays closed: choose another file in its database "
                           "options, or end the other Kestrilog and start this one again.")))
        pDataProvider->Open(pathToDBFile, password);
    UpdateControls();
    if (!IsDatabaseOpen())
        return;
    // The tree shows what the search field says.
    pTree->Fill(*pDataProvider, FilterActive() ? "%" + filterText + "%" : wxString());
    if (IsActiveTab()) {
        // The other locked tab tries the same password; it passes nothing
        // on, not being the current page.
        if (!password.empty())
            services.UnlockOtherTabs(password);
        pTree->SetFocus();
    }
}

void SNFrame::LockDatabase()
{
    if (!IsDatabaseEncrypted() || !IsDatabaseOpen())
        return;
    // What the tooltip shows of a snippet is locked away with the rest.
    presenter.HideTooltip();
    LoadDatabase(wxString());
}

void SNFrame::UpdateControls()
{
    const bool open = IsDatabaseOpen();
    pTree->Show(open);
    if (pSearchSizer) {
        for (wxSizerItem* item : pSearchSizer->GetChildren())
            item->Show(open);
    }
    pPasswordPanel->Show(!open);
    if (open)
        pTree->SetFocus();
    else
        pPasswordPanel->SetFocus();
    LayOutShownControls();
}

void SNFrame::SetFocusToTree()
{
    if (IsDatabaseOpen())
        pTree->SetFocus();
    else if (pPasswordPanel)
        pPasswordPanel->SetFocus();
}

wxString SNFrame::GetPathToDBFileFromOptions()
{
    return GetDatabasePathFromOptions(IsPortableMode(), "/Options/PortableSnippetsPath",
                                      "/Options/SnippetsPath", "snippets.sdb");
}

MyDataProviderBase* SNFrame::GetDataProvider()
{
    return pDataProvider;
}

FixedRowTreeCtrl* SNFrame::GetTree()
{
    return pTree;
}

void SNFrame::LoadDatabaseOptions()
{
    SetPathToDBFile(GetPathToDBFileFromOptions());
    CreateFolderOf(pathToDBFile);
}

bool SNFrame::AddNewItem(SNDataBasePtr item)
{
    if (!item || !IsDatabaseOpen())
        return false;
    if (pDataProvider->readOnly) {
        wxLogError("%s", pDataProvider->ReadOnlyMessage());
        return false;
    }
    if (item->type != SNT_FOLDER && !item->Edit(*this))
        return false;
    if (!pDataProvider->SaveSnippetData(item))
        return false;
    const wxTreeItemId parent = pTree->FindItemById(item->pid);
    if (!parent.IsOk())
        return true; // stored in a folder that the tree does not show now
    const wxTreeItemId added =
        pTree->InsertSnippet(*pDataProvider, item->id, parent, wxTreeItemId());
    if (added.IsOk())
        pTree->SelectItem(added);
    return true;
}

wxWindow* SNFrame::GetMainWindow()
{
    return &presenter.Window();
}

ModalCount* SNFrame::ModalDialogs()
{
    return &presenter.ModalDialogs();
}

bool SNFrame::RunSnippetEditor(SNDataBase& item)
{
    if (auto* clip = dynamic_cast<SNDataClip*>(&item)) {
        SNEditClip dialog(&presenter.Window(), *this);
        dialog.SetData(clip);
        return dialog.ShowModal() == wxID_SAVE;
    }
    if (auto* text = dynamic_cast<SNDataText*>(&item)) {
        SNEditText dialog(&presenter.Window());
        dialog.SetData(text);
        return dialog.ShowModal() == wxID_SAVE;
    }
    return false;
}

bool SNFrame::PasteSnippetContent(MCContentDataBasePtr content)
{
    // An empty clip has nothing to paste: the clipboard keeps what it holds.
    if (!content || content->formats.empty() || !paste)
        return false;
    return paste->PutClipAndSendPaste(*content);
}

bool SNFrame::AddViewerIgnoreWhenCopying()
{
    return options.addCVIFormatWhenCopying;
}

MyClipboardBaseFormatFilter* SNFrame::GetBaseFormatFilter()
{
    return services.BaseFormatFilter();
}

void SNFrame::SetIgnoreTreeEvents(bool ignore)
{
    ignoreTreeEvents = ignore;
}

SNDataProvider* SNFrame::GetSnippetsProvider()
{
    return pDataProvider;
}

wxString SNFrame::GetFilterText()
{
    return filterText;
}

void SNFrame::SnippetDragStarting()
{
    presenter.HideTooltip();
    CountUse(false);
}
