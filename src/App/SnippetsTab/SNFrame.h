#pragma once

// The "Snippets" tab, the main window's second notebook page: the snippets
// tree over the snippets database (SNDataProvider), and the password panel in
// its place while the database is locked. It is also what snippet items need
// of the application (SnippetHost): their editors and the paste road.

#include "App/MainWindow/MyTabFrameBase.h"
#include "Core/MCContentDataBase.h"
#include "Core/SNData.h"
#include "Core/SnippetHost.h"
#include "GUI/SNTreeCtrl.h"
#include "GUI/SnippetsTab.h"
#include "Options/MainFrameOptions.h"

#include <wx/timer.h>

#include <memory>

class PasswordFrame;
class PasteService;
class SNDataProvider;
class TabServices;
class WindowPresenter;
class wxBitmapButton;
class wxBoxSizer;
class wxMenu;
class wxMenuBar;
class wxTextCtrl;
class wxTreeEvent;
class wxTreeItemId;

class SNFrame : public MyTabFrameBase, public SnippetHost, public SnippetsTab
{
public:
    // Window and command ids of the tab (the tab's own window id is the main
    // window's MainFrame::ID_SNIPPETS_TAB).
    enum
    {
        ID_SN_TREE = 12002,
        ID_SN_PASTE = 12003,
        ID_SN_COPY = 12004,
        ID_SN_ADD_NEW = 12005,
        ID_SN_EDIT = 12006,
        ID_SN_MOVE_UP = 12007,
        ID_SN_MOVE_DOWN = 12008,
        ID_SN_DELETE = 12009,
        ID_SN_SEARCH_TEXT = 12010,
        ID_SN_CLEAR_FILTER = 12011,
        ID_SN_COLLAPSE_ALL_BUT_THIS = 12012,
        ID_SN_SEARCH_TIMER = 12013,
        ID_SN_LOCK_DATABASE = 12014,
        ID_SN_DATABASE = 12015,
        ID_SN_COLLAPSE_AFTER_PASTING = 12016,
    };
    // Snippet item types, as stored.
    enum
    {
        SNT_FOLDER = SNDataBase::SNT_FOLDER,
        SNT_TEXT = SNDataBase::SNT_TEXT,
        SNT_CLIP = SNDataBase::SNT_CLIP,
        SNT_INVALID = SNDataBase::SNT_INVALID,
    };

    // `options`: the main window's live option values, which the tab reads
    // as they change; `presenter`: the window that shows the tab;
    // `services`: what the tab needs of the program around it. All three
    // outlive the tab. Pastes through `paste` (which must outlive the tab
    // too); null: the tab pastes nothing. Without a parent the tab builds no
    // window until Create.
    SNFrame(const MainFrameOptions& options, WindowPresenter& presenter, TabServices& services);
    SNFrame(wxWindow* parent, const MainFrameOptions& options, WindowPresenter& presenter,
            TabServices& services, PasteService* paste, wxWindowID id,
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxTAB_TRAVERSAL);
    ~SNFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void ActivatePanel(bool active) override;
    void ShowTooltipForCurrentItem() override;
    void StartWork() override;
    // Replaces the provider with a new one (the old one writes its changes)
    // that opens the tab's file with the password, then shows the tree or,
    // when the database did not open, the password panel.
    void LoadDatabase(const wxString& password) override;
    // An encrypted open database is reopened without a password (locked).
    void LockDatabase() override;
    void SetFocusToTree() override;
    // In portable mode "/Options/PortableSnippetsPath" (default "snippets.sdb",
    // a relative path taken inside the program folder), else
    // "/Options/SnippetsPath" (default the data folder + "snippets.sdb").
    wxString GetPathToDBFileFromOptions() override;
    MyDataProviderBase* GetDataProvider() override;
    FixedRowTreeCtrl* GetTree() override;

    // Sets the tab's database path from the options and creates its folder.
    void LoadDatabaseOptions();
    // Shows the tree when the database is open, else the password panel,
    // and focuses the one shown.
    void UpdateControls();
    // Stores a new item (a text or clip item only after its editor was
    // saved) and shows it selected in its folder. The caller has set its
    // type, name, pid and pos.
    bool AddNewItem(SNDataBasePtr item);
    // The text tooltip of a snippet (its text, or a clip's description)
    // beside the main window; nothing for a folder.
    void ShowTooltipForItem(const wxTreeItemId& item);
    // The tab's paste road: the snippet goes into the program in front; the
    // clipboard is given back its old contents when the options ask for it.
    // True when it was pasted.
    bool PasteSnippet(SNDataBasePtr snippet);
    // Shows every snippet again; selects the item of reselectId when set.
    void ClearFilter();
    // The tree's look, and the search field's font and colours.
    void ApplyInterfaceSettings(const wxFont& font, const wxString& backgroundColour,
                                const wxString& textColour, unsigned lineHeight,
                                unsigned initialItemHeight) override;

    // SnippetHost
    wxWindow* GetMainWindow() override;
    ModalCount* ModalDialogs() override;
    bool RunSnippetEditor(SNDataBase& item) override;
    bool PasteSnippetContent(MCContentDataBasePtr content) override;
    bool AddViewerIgnoreWhenCopying() override;
    MyClipboardBaseFormatFilter* GetBaseFormatFilter() override;

    // SnippetsTab
    void SetIgnoreTreeEvents(bool ignore) override;
    SNDataProvider* GetSnippetsProvider() override;
    wxString GetFilterText() override;
    void SnippetDragStarting() override;

    std::shared_ptr<wxMenuBar> pMenuBar;
    SNTreeCtrl* pTree = nullptr;
    // The open (or failed) snippets database; replaced by every LoadDatabase.
    SNDataProvider* pDataProvider = nullptr;
    // While set, the tree's selection changes are ignored.
    bool ignoreTreeEvents = false;
    // The search text; empty: no filter.
    wxString filterText;
    PasswordFrame* pPasswordPanel = nullptr;
    wxBoxSizer* pSearchSizer = nullptr;
    wxTextCtrl* pSearchText = nullptr;
    wxBitmapButton* pResetButton = nullptr;
    wxTimer searchTimer;
    wxMenu* pContextMenu = nullptr;
    // The snippet to select once the filter is cleared; 0: none.
    int reselectId = 0;

private:
    const MainFrameOptions& options;
    WindowPresenter& presenter;
    TabServices& services;

    void CreateControls();
    void CreateMenuAndToolBar();
    // The focused item's data; null when no item (or the hidden root) is
    // focused.
    SNTreeCtrl::MyItemData* FocusedData() const;
    // The snippets are open and may be changed: not a read-only file.
    bool CanChangeSnippets() const;
    bool FilterActive() const { return !filterText.empty(); }
    void PostCommand(int id);
    void PostActivation(const wxTreeItemId& item);
    // Collapses every folder, then selects `item` (the first top-level item
    // when invalid) and scrolls it into view.
    void CollapseAllAndSelect(wxTreeItemId item);

    // What the commands need of the main window.
    void CountUse(bool copy);
    void HideMainWindow();
    // Runs the snippets database options dialog; its result.
    int RunDatabaseOptionsDialog();

    void OnKeyDown(wxKeyEvent& event);
    // Whether a key typed in the tree goes on in the search field.
    static bool StartsSearch(const wxKeyEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnTreeItemMenu(wxTreeEvent& event);
    void OnClearFilterClick(wxCommandEvent& event);
    void OnCollapseAllButThisClick(wxCommandEvent& event);
    void OnUpdateClearFilter(wxUpdateUIEvent& event);
    void OnUpdateCollapseAllButThis(wxUpdateUIEvent& event);
    void OnSearchTextChanged(wxCommandEvent& event);
    void OnSearchTimer(wxTimerEvent& event);
    void OnUpdateSnippetSelected(wxUpdateUIEvent& event);
    void OnPasteClick(wxCommandEvent& event);
    void OnCopyClick(wxCommandEvent& event);
    void OnUpdateAddNew(wxUpdateUIEvent& event);
    void OnAddNewClick(wxCommandEvent& event);
    void OnUpdateItemSelected(wxUpdateUIEvent& event);
    void OnEditClick(wxCommandEvent& event);
    void OnUpdateMoveDown(wxUpdateUIEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnUpdateMoveUp(wxUpdateUIEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnUpdateLockDatabase(wxUpdateUIEvent& event);
    void OnLockDatabaseClick(wxCommandEvent& event);
    void OnDatabaseClick(wxCommandEvent& event);
    void OnUpdateCollapseAfterPasting(wxUpdateUIEvent& event);
    void OnCollapseAfterPastingClick(wxCommandEvent& event);

    // The paste road; null when the tab pastes nothing.
    PasteService* paste = nullptr;

    wxDECLARE_ABSTRACT_CLASS(SNFrame);
    wxDECLARE_EVENT_TABLE();
};
