#pragma once

// The "Snippets" tab, the main window's second notebook page: the snippets
// tree over the snippets database (SNDataProvider), and the password panel in
// its place while the database is locked. It is also what snippet items need
// of the application (SnippetHost): their editors and the paste road.

#include "Core/MCContentDataBase.h"
#include "Core/SNData.h"
#include "Core/SnippetHost.h"
#include "Core/SnippetsTab.h"
#include "MyTabFrameBase.h"

#include <wx/timer.h>

#include <memory>

class PasswordFrame;
class SNDataProvider;
class SNTreeCtrl;
class wxBitmapButton;
class wxBoxSizer;
class wxMenu;
class wxMenuBar;
class wxTextCtrl;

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

    SNFrame();
    SNFrame(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    ~SNFrame() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    void ActivatePanel(bool active) override;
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

    // Puts the content on the clipboard and sends the paste keystroke to the
    // program in front: how text and clip snippets are pasted.
    static void PasteContent(MCContentDataBasePtr content);

    // SnippetHost
    wxWindow* GetMainWindow() override;
    void SetModalDialogOpen(bool open) override;
    bool RunSnippetEditor(SNDataBase& item) override;
    void PasteSnippetContent(MCContentDataBasePtr content) override;
    bool AddViewerIgnoreWhenCopying() override;
    MyClipboardBaseFormatFilter* GetBaseFormatFilter() override;

    // SnippetsTab
    void SetIgnoreTreeEvents(bool ignore) override;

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
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(SNFrame);
};
