#pragma once

// The modal options dialog: a tree of pages on the left, the page of the
// selected item on the right under a header band with its name, OK and
// Cancel below. Every page is made and filled when the dialog opens; OK has
// each page save (and apply) what it holds, in a fixed order. Whatever ends
// the dialog, it remembers the page shown last, flushes the configuration
// and refreshes its ".bak" copy.

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/treebase.h>

#include <memory>

class COPAdvanced;
class COPFHotKeyInApplication;
class COPFProblemApplication;
class COPFProblemFormats;
class COPGeneral;
class COPHotKeys;
class COPInterface;
class COPMouse;
class COPPaste;
class COPSmartCapture;
class HistoryHost;
class OptionsHost;
class wxStaticBoxSizer;
class wxStaticText;
class wxTreeCtrl;
class wxTreeEvent;

// The page of a folder item of the tree: only a hint to pick a page below it.
class COPDummyFolder : public wxPanel
{
public:
    COPDummyFolder(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   long style);

    wxString message;

private:
    wxDECLARE_CLASS(COPDummyFolder);
};

class COptionsDlg : public wxDialog
{
public:
    enum
    {
        ID_OPTIONS_DIALOG = 10000,
        ID_HEADER_BAND = 10001,
        ID_PAGE_TREE = 10002,
        // The pages' own ids; they play no part in event routing.
        ID_FOLDER_PAGE = 1000,
        ID_PAGE = 10002,
        ID_HOT_KEY_PAGE = 10005,
        ID_PASTE_PAGE = 10006,
    };

    // `history` and `host`: the main window, which the pages that read the
    // history reach and which takes changed options in at once.
    COptionsDlg(wxWindow* parent, HistoryHost& history, OptionsHost& host,
                wxWindowID id = ID_OPTIONS_DIALOG, const wxString& caption = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER |
                             wxTAB_TRAVERSAL);
    ~COptionsDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // The page that an item of the tree shows; the tree deletes the item
    // data, the dialog owns the page.
    class wxOPTreeItemData : public wxTreeItemData
    {
    public:
        explicit wxOPTreeItemData(wxPanel* shown) : page(shown) {}
        wxPanel* page;
    };

    wxStaticBoxSizer* pageHolder = nullptr;
    wxStaticText* headerText = nullptr;
    wxTreeCtrl* pageTree = nullptr;
    wxPanel* headerBand = nullptr;

    std::shared_ptr<COPGeneral> pGeneral;
    std::shared_ptr<COPHotKeys> pHotKey;
    std::shared_ptr<COPMouse> pMouse;
    std::shared_ptr<COPSmartCapture> pSmartCapture;
    std::shared_ptr<COPPaste> pPaste;
    std::shared_ptr<COPInterface> pInterface;
    std::shared_ptr<COPAdvanced> pAdvanced;
    std::shared_ptr<COPDummyFolder> pFiltering;
    std::shared_ptr<COPFProblemApplication> pFProblemApplication;
    std::unique_ptr<COPFProblemFormats> pFProblemFormats;
    std::unique_ptr<COPFHotKeyInApplication> pFHotKeyInApplication;

    // The text of the item whose page is shown.
    wxString currentPageName;

private:
    void CreateControls();
    void CreatePagesAndFillTree();
    void AddPage(wxPanel* page, wxSize& largest);
    void SelectLastPage();

    void OnPageTreeSelChanging(wxTreeEvent& event);
    void OnPageTreeSelChanged(wxTreeEvent& event);
    void OnOkClick(wxCommandEvent& event);

    HistoryHost& history;
    OptionsHost& host;

    wxDECLARE_CLASS(COptionsDlg);
    wxDECLARE_EVENT_TABLE();
};
