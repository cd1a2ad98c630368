// The history tab's structure and lifecycle: construction, its controls,
// activation, start and the one event table of the tab.
#include "App/HistoryTab/CHFrame.h"

#include "App/MainWindow/PasteService.h"
#include "App/MainWindow/TabServices.h"
#include "App/MainWindow/WindowPresenter.h"
#include "Core/DuplicateCheckList.h"
#include "Core/MyDataProvider.h"
#include "Core/MyPlaintTextFormatFilter.h"
#include "Core/MyUserFormatFilter.h"
#include "Core/TickCount.h"
#include "GUI/CHTreeCtrl.h"
#include "GUI/PasswordFrame.h"
#include "GUI/TreeLook.h"
#include "GUI/TwoStepCreate.h"
#include "Platform/Sound.h"
#include "Utility/AppFolders.h"
#include "Utility/Helpers.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

wxIMPLEMENT_ABSTRACT_CLASS(CHFrame, MyTabFrameBase);

// In the order of the tab's command table; the paste commands, the tree's
// activation and multiple pasting belong to the paste engine.
wxBEGIN_EVENT_TABLE(CHFrame, MyTabFrameBase)
    EVT_KEY_DOWN(CHFrame::OnKeyDown)
    EVT_MENU(CHFrame::ID_COPY, CHFrame::OnCopyClick)
    EVT_MENU(CHFrame::ID_COPY_PLAIN, CHFrame::OnCopyPlainClick)
    EVT_MENU(CHFrame::ID_RENAME, CHFrame::OnRenameClick)
    EVT_MENU(CHFrame::ID_DELETE, CHFrame::OnDeleteClick)
    EVT_UPDATE_UI_RANGE(CHFrame::ID_PASTE, CHFrame::ID_COPY_PLAIN, CHFrame::OnHasClipsUpdateUI)
    EVT_UPDATE_UI(CHFrame::ID_RENAME, CHFrame::OnOneSelectedUpdateUI)
    EVT_UPDATE_UI(CHFrame::ID_DELETE, CHFrame::OnHasClipsUpdateUI)
    EVT_UPDATE_UI(CHFrame::ID_SAVE_TO_FILE, CHFrame::OnHasClipsUpdateUI)
    EVT_UPDATE_UI(CHFrame::ID_OPEN_IN_BROWSER, CHFrame::OnOneSelectedUpdateUI)
    EVT_UPDATE_UI(CHFrame::ID_OPEN_URL, CHFrame::OnOpenUrlUpdateUI)
    EVT_MENU(CHFrame::ID_ADVANCED_SEARCH, CHFrame::OnAdvancedSearchClick)
    EVT_UPDATE_UI(CHFrame::ID_ADVANCED_SEARCH, CHFrame::OnAdvancedSearchUpdateUI)
    EVT_MENU(CHFrame::ID_INCREMENTAL_SEARCH, CHFrame::OnIncrementalSearchClick)
    EVT_UPDATE_UI(CHFrame::ID_INCREMENTAL_SEARCH, CHFrame::OnIncrementalSearchUpdateUI)
    EVT_MENU(CHFrame::ID_SAVE_TO_FILE, CHFrame::OnSaveToFileClick)
    EVT_MENU(CHFrame::ID_OPEN_IN_BROWSER, CHFrame::OnOpenInBrowserClick)
    EVT_MENU(CHFrame::ID_OPEN_URL, CHFrame::OnOpenUrlClick)
    EVT_MENU(CHFrame::ID_VIEW_CLIP, CHFrame::OnViewClipClick)
    EVT_UPDATE_UI(CHFrame::ID_VIEW_CLIP, CHFrame::OnViewClipUpdateUI)
    EVT_MENU(CHFrame::ID_ADD_STAR, CHFrame::OnAddStarClick)
    EVT_UPDATE_UI(CHFrame::ID_ADD_STAR, CHFrame::OnAddStarUpdateUI)
    EVT_MENU(CHFrame::ID_REMOVE_STAR, CHFrame::OnRemoveStarClick)
    EVT_UPDATE_UI(CHFrame::ID_REMOVE_STAR, CHFrame::OnRemoveStarUpdateUI)
    EVT_MENU_RANGE(CHFrame::ID_REMOVE_ALL_LABELS, CHFrame::ID_REMOVE_LABEL_LAST,
                   CHFrame::OnRemoveLabelClick)
    EVT_MENU(CHFrame::ID_MANAGE_LABELS, CHFrame::OnManageLabelsClick)
    EVT_MENU_RANGE(CHFrame::ID_ADD_LABEL_FIRST, CHFrame::ID_ADD_LABEL_LAST,
                   CHFrame::OnAddLabelClick)
    EVT_MENU_RANGE(CHFrame::ID_VIEW_ALL, CHFrame::ID_VIEW_LABEL_LAST, CHFrame::OnViewStarredClick)
    EVT_TREE_SEL_CHANGED(CHFrame::ID_CH_TREE, CHFrame::OnTreeSelChanged)
    EVT_TREE_DELETE_ITEM(CHFrame::ID_CH_TREE, CHFrame::OnTreeItemDeleted)
    EVT_TIMER(CHFrame::ID_TIMER_VACUUM, CHFrame::OnVacuumTimer)
    EVT_TIMER(CHFrame::ID_TIMER_SEARCH, CHFrame::OnSearchTimer)
    EVT_TIMER(CHFrame::ID_TIMER_ITEM_TOOLTIP, CHFrame::OnTooltipTimer)
    EVT_BUTTON(CHFrame::ID_SEARCH_BUTTON, CHFrame::OnSearchClick)
    EVT_BUTTON(CHFrame::ID_RESET_FILTER_BUTTON, CHFrame::OnResetFilterClick)
    EVT_BUTTON(CHFrame::ID_RESET_KEEP_SELECTION_BUTTON, CHFrame::OnResetFilterKeepSelectionClick)
    EVT_TEXT(CHFrame::ID_SEARCH_TEXT, CHFrame::OnSearchTextChanged)
    EVT_TEXT_ENTER(CHFrame::ID_SEARCH_TEXT, CHFrame::OnSearchTextEnter)
    EVT_TEXT_ENTER(CHFrame::ID_APP_NAME_TEXT, CHFrame::OnSearchTextEnter)
    EVT_TEXT_ENTER(CHFrame::ID_TITLE_URL_TEXT, CHFrame::OnSearchTextEnter)
    EVT_TEXT(CHFrame::ID_APP_NAME_TEXT, CHFrame::OnSearchTextChanged)
    EVT_TEXT(CHFrame::ID_TITLE_URL_TEXT, CHFrame::OnSearchTextChanged)
    EVT_COMBOBOX(CHFrame::ID_FORMAT_CHOICE, CHFrame::OnSearchTimer)
    EVT_TREE_ITEM_MENU(CHFrame::ID_CH_TREE, CHFrame::OnTreeItemMenu)
    EVT_CONTEXT_MENU(CHFrame::OnContextMenu)
    EVT_UPDATE_UI(CHFrame::ID_MOVE_DOWN, CHFrame::OnHasClipsUpdateUI)
    EVT_UPDATE_UI(CHFrame::ID_MOVE_UP, CHFrame::OnHasClipsUpdateUI)
    EVT_MENU(CHFrame::ID_MOVE_DOWN, CHFrame::OnMoveDownClick)
    EVT_MENU(CHFrame::ID_MOVE_UP, CHFrame::OnMoveUpClick)
    EVT_UPDATE_UI(CHFrame::ID_CREATE_TEXT_SNIPPET, CHFrame::OnHasClipsUpdateUI)
    EVT_MENU(CHFrame::ID_CREATE_TEXT_SNIPPET, CHFrame::OnCreateTextSnippetClick)
    EVT_UPDATE_UI(CHFrame::ID_CREATE_SNIPPET, CHFrame::OnHasClipsUpdateUI)
    EVT_MENU(CHFrame::ID_CREATE_SNIPPET, CHFrame::OnCreateSnippetClick)
    EVT_UPDATE_UI(CHFrame::ID_LOCK_DATABASE, CHFrame::OnLockDatabaseUpdateUI)
    EVT_MENU(CHFrame::ID_LOCK_DATABASE, CHFrame::LockDatabase)
    EVT_MENU(CHFrame::ID_PASTE, CHFrame::OnPasteClick)
    EVT_MENU(CHFrame::ID_PASTE_PLAIN, CHFrame::OnPastePlainClick)
    EVT_MENU(CHFrame::ID_MULTIPLE_PASTING, CHFrame::OnMultiplePastingClick)
    EVT_UPDATE_UI(CHFrame::ID_MULTIPLE_PASTING, CHFrame::OnMultiplePastingUpdateUI)
    EVT_TREE_ITEM_ACTIVATED(CHFrame::ID_CH_TREE, CHFrame::OnTreeItemActivated)
    EVT_TREE_SEL_CHANGING(CHFrame::ID_CH_TREE, CHFrame::OnTreeSelChanging)
    EVT_TIMER(CHFrame::ID_TIMER_QUICK_COPY, CHFrame::OnQuickCopyTimer)
    EVT_MENU(CHFrame::ID_DATABASE_OPTIONS, CHFrame::OnDatabaseOptionsClick)
    EVT_MENU_RANGE(CHFrame::ID_SHOW_LESS, CHFrame::ID_SHOW_ALL, CHFrame::OnDisplayCountClick)
wxEND_EVENT_TABLE()

namespace {

wxBitmap ButtonPicture(const char* name)
{
    const wxImage image =
        LoadImageFromResourceZip(resourceZipUrl, wxString("buttons\\") + name, wxBITMAP_TYPE_PNG);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

} // namespace

CHFrame::CHFrame(wxWindow* parent, const MainFrameOptions& liveOptions, WindowPresenter& presenter,
                 TabServices& services, PasteService* paste, wxWindowID id, const wxPoint& pos,
                 const wxSize& size, long style)
    : options(liveOptions), presenter(presenter), services(services), paste(paste)
{
    Init();
    Create(parent, id, pos, size, style);
}

CHFrame::~CHFrame()
{
    StorePendingClipsBeforeClosing();
    trimTimer.Stop();
    historyTrimmer.Stop();
    pQuickCopyTimer.reset();
    pVacuumTimer.reset();
    // The other members go in reverse order of declaration; the provider
    // closes its database as it goes.
}

void CHFrame::Init()
{
    pTree = nullptr;
    pToolBar = nullptr;
    pLabelsMenu = nullptr;
    pVacuumTimer.reset();
    pQuickCopyTimer = std::make_unique<wxTimer>(this, ID_TIMER_QUICK_COPY);
    pFilter = std::make_shared<FilterHelper>();
    viewMode = LM_ALL;
    silentCapture = false;
    plainPasteRunning = false;
    vetoNextSelectionChange = false;
    refreshing = false;
    smartCapturePending = false;
    ownCopyPending = false;
    smartCaptureClipId = 0;
    smartCaptureTick = 0;
    ownCopyTick = 0;
    searchTimer.SetOwner(this, ID_TIMER_SEARCH);
    tooltipDelayTimer.SetOwner(this, ID_TIMER_ITEM_TOOLTIP);
    pendingClipsTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        StorePendingClips(GetTickCount() + pendingWaitMs, true);
    });
    trimTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ContinueTrimming(); });
    fillTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ContinueFilling(); });
}

bool CHFrame::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
{
    return CreatePanelInTwoSteps(*this, &CHFrame::CreateControls, parent, id, pos, size, style);
}

void CHFrame::CreateControls()
{
    CreateMenuAndToolBar();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    pTree = new CHTreeCtrl(this, services.History(), ID_CH_TREE, wxDefaultPosition, wxDefaultSize,
                           CHTreeCtrl::defaultStyle);
    sizer->Add(pTree, 1, wxEXPAND, 0);

    pSearchSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pSearchSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, Scaled(this, 5));
    pSearchText = new wxTextCtrl(this, ID_SEARCH_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    pSearchText->SetToolTip(
        // The % signs are the search's wildcards, never formatted.
        // xgettext:no-c-format
        _("Enter text for search and click \"Search\" button.\n\nTip: Use the % symbol to look "
          "up partial information matches. (For example, %.org/% finds every link into the "
          ".org domain.)"));
    pSearchSizer->Add(pSearchText, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, Scaled(this, 2));

    struct SearchButton
    {
        wxBitmapButton** button;
        wxWindowID id;
        const char* picture;
        wxString tooltip;
    };
    const SearchButton buttons[] = {
        {&pSearchButton, ID_SEARCH_BUTTON, "filter-set.png", _("Search") + " (Enter)"},
        {&pResetKeepSelectionButton, ID_RESET_KEEP_SELECTION_BUTTON, "filter-locate.png",
         _("Use Ctrl + F9 in order to reset the filter without changing the selected clip.")},
        {&pResetButton, ID_RESET_FILTER_BUTTON, "filter-clear.png",
         _("Reset filter and show all clips") + " (F9)"},
    };
    for (const SearchButton& entry : buttons) {
        auto* button = new wxBitmapButton(this, entry.id, ButtonPicture(entry.picture),
                                          wxDefaultPosition, wxSize(Scaled(this, 30), -1),
                                          wxBU_AUTODRAW, wxDefaultValidator, "button");
        button->Disable();
        button->SetToolTip(entry.tooltip);
        pSearchSizer->Add(button, 0, wxALL | wxALIGN_CENTER_VERTICAL, Scaled(this, 2));
        *entry.button = button;
    }

    pAdvancedSearchSizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(pAdvancedSearchSizer, 0, wxEXPAND | wxTOP | wxBOTTOM, Scaled(this, 2));
    pTitleUrlText = new wxTextCtrl(this, ID_TITLE_URL_TEXT, wxString(), wxDefaultPosition,
                                   wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    pTitleUrlText->SetToolTip(_("Title or original URL"));
    pAdvancedSearchSizer->Add(pTitleUrlText, 1, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM,
                              Scaled(this, 2));
    pAppNameText = new wxTextCtrl(this, ID_APP_NAME_TEXT, wxString(), wxDefaultPosition,
                                  wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    pAppNameText->SetToolTip(_("Application"));
    pAdvancedSearchSizer->Add(pAppNameText, 1, wxEXPAND | wxALL, Scaled(this, 2));
    const wxString formats[] = {
        _("Any format"), _("Any text format"), _("Plain text"),    _("Rich Text (RTF)"),
        _("HTML"),       _("Pictures"),        _("List of files"), _("Unknow data format"),
    };
    pFormatChoice = new wxComboBox(this, ID_FORMAT_CHOICE, formats[0], wxDefaultPosition,
                                   wxSize(Scaled(this, 160), -1), WXSIZEOF(formats), formats,
                                   wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, "comboBox");
    pFormatChoice->SetSelection(0);
    pAdvancedSearchSizer->Add(pFormatChoice, 0, wxALL, Scaled(this, 2));

    ShowAdvancedSearch(options.advancedSearch);

    // Keys typed anywhere in the tab reach its key handler. The password
    // panel comes after this on purpose: its keys are its own.
    ConnectToAllChildren(this, wxID_ANY, wxEVT_KEY_DOWN, wxKeyEventHandler(CHFrame::OnKeyDown),
                         this);
    pTree->Bind(wxEVT_CHAR, &CHFrame::OnTreeChar, this);

    // As small as what it holds allows, never smaller.
    pPasswordPanel =
        new PasswordFrame(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    pPasswordPanel->Hide();
    sizer->Add(pPasswordPanel, 1, wxEXPAND, 0);
    // Until the notebook gives the tab its place, the tab is as small as
    // its controls allow, never smaller: laid out smaller, they would be
    // squeezed below the sizes this toolkit can draw.
    SetSize(GetBestSize());
}

void CHFrame::ActivatePanel(bool active)
{
    if (!active) {
        // The menu bar stays until the next tab installs its own; the main
        // window hides this tab's toolbar.
        presenter.HideTooltip();
        return;
    }
    presenter.InstallMenuBar(pMenuBar.get());
    if (pToolBar)
        pToolBar->Show();
    SetFocusToTree();
    // After the page change, once the window is active (a tab may come in
    // front while a dialog of ours has the keyboard, or before the window is
    // shown).
    if (options.automaticallyShowTooltipWhenOpen && options.showTooltipInMainWindow)
        presenter.ShowTabTooltipOnceActive();
    ShowViewInTitle();
}

void CHFrame::ShowViewInTitle()
{
    // A locked history shows no clips, and has no view yet at the start.
    presenter.ShowTitle(IsDatabaseOpen() ? viewCaption : wxString());
}

void CHFrame::StartWork()
{
    LoadDatabaseOptions();
    LoadSound();
    LoadFilters();
    LoadDatabase(wxString());
}

void CHFrame::SetFocusToTree()
{
    if (IsDatabaseOpen()) {
        pTree->SetFocus();
        // However the list was scrolled meanwhile, the window comes back with
        // the clip that Enter pastes in view.
        const wxTreeItemId focused = pTree->GetFocusedItem();
        if (focused.IsOk())
            pTree->EnsureVisible(focused);
    } else
        pPasswordPanel->SetFocus();
}

MyDataProviderBase* CHFrame::GetDataProvider()
{
    return pDataProvider.get();
}

FixedRowTreeCtrl* CHFrame::GetTree()
{
    return pTree;
}

void CHFrame::ApplyInterfaceSettings(const wxFont& font, const wxString& backgroundColour,
                                     const wxString& textColour, unsigned lineHeight,
                                     unsigned initialItemHeight)
{
    if (!pTree)
        return;
    // The buttons keep their look.
    ApplyTreeLook(*pTree, {pSearchText, pTitleUrlText, pAppNameText, pFormatChoice}, font,
                  backgroundColour, textColour, lineHeight, initialItemHeight);
    // The search rows take the height of their new font.
    Layout();
}

void CHFrame::UpdateControlsByDatabaseState()
{
    const bool open = IsDatabaseOpen();
    pTree->Show(open);
    for (wxSizerItem* item : pSearchSizer->GetChildren())
        item->Show(open);
    const bool advanced = open && options.advancedSearch;
    for (wxSizerItem* item : pAdvancedSearchSizer->GetChildren())
        item->Show(advanced);
    pPasswordPanel->Show(!open);
    if (open)
        pTree->SetFocus();
    else
        pPasswordPanel->SetFocus();
    LayOutShownControls();
}
