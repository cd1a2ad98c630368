#pragma once

// The wizard "Save to file(s) wizard" that exports the clips selected in the
// history tree: WPType (one text file or one file per clip, which kinds, the
// picture format), WPPath (destination folder and name, which may hold the
// ExTime macro) and WPFinish2, which runs the export with an ExportHandler
// once it is shown and reports what was written where, with buttons that
// open the file or the folder.

#include "GUI/ToolWizard.h"

#include <wx/timer.h>
#include <wx/wizard.h>

class CHTreeCtrl;
class WPFinish2;
class WPPath;
class WPType;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class ExportWizard : public ToolWizard
{
public:
    enum
    {
        ID_WIZARD = 10014,
    };
    // What the export writes.
    enum ExportType
    {
        ET_SINGLE_FILE = 1,
        ET_SET_OF_FILES = 2,
    };

    // Builds no window; for creation by name.
    ExportWizard();
    ExportWizard(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id = ID_WIZARD,
                 const wxPoint& pos = wxDefaultPosition);

    bool Create(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id, const wxPoint& pos);
    // Runs the wizard modally from its first page: true when the user
    // finished it, false when it was cancelled or has no page.
    bool Run();

    CHTreeCtrl* pTree = nullptr;
    WPType* pTypePage = nullptr;
    WPPath* pPathPage = nullptr;
    WPFinish2* pFinishPage = nullptr;
    int exportType = ET_SINGLE_FILE;
    bool isImages = true;
    bool isTexts = true;
    bool isFiles = true;
    wxString imageExtension;

private:
    void CreateControls();

    wxDECLARE_DYNAMIC_CLASS(ExportWizard);
    wxDECLARE_EVENT_TABLE();
};

// The first page: what is exported and how.
class WPType : public wxWizardPageSimple
{
public:
    enum
    {
        ID_SINGLE_FILE = 10002,
        ID_SET_OF_FILES = 10003,
        ID_TEXTS = 10011,
        ID_IMAGES = 10012,
        ID_FILES = 10013,
        ID_IMAGE_FORMAT = 10015,
    };

    WPType();
    explicit WPType(wxWizard* parent);
    bool Create(wxWizard* parent);

    wxRadioButton* pSingleFile = nullptr;
    wxRadioButton* pSetOfFiles = nullptr;
    wxCheckBox* pTexts = nullptr;
    wxCheckBox* pImages = nullptr;
    wxCheckBox* pFiles = nullptr;
    wxComboBox* pImageFormat = nullptr;

private:
    void CreateControls();
    void OnPageChanging(wxWizardEvent& event);
    void OnSingleFileClick(wxCommandEvent& event);
    void OnSetOfFilesClick(wxCommandEvent& event);
    void OnImageFormatUpdate(wxUpdateUIEvent& event);

    wxDECLARE_DYNAMIC_CLASS(WPType);
    wxDECLARE_EVENT_TABLE();
};

// The second page: where the export goes.
class WPPath : public wxWizardPageSimple
{
public:
    enum
    {
        ID_FOLDER = 10004,
        ID_BROWSE = 10005,
        ID_NAME = 10010,
        ID_TIMER_FOCUS = 10100,
    };

    WPPath();
    explicit WPPath(wxWizard* parent);
    bool Create(wxWizard* parent);

    // The name field without white space at either end.
    wxString GetName() const override;
    // The folder field without white space at either end.
    wxString GetFolder() const;

    wxTextCtrl* pFolderText = nullptr;
    wxTextCtrl* pNameText = nullptr;
    // The export type for which the name field was last filled.
    int lastExportType = ExportWizard::ET_SINGLE_FILE;
    wxTimer focusTimer;

private:
    void CreateControls();
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnBrowseClick(wxCommandEvent& event);
    void OnFocusTimer(wxTimerEvent& event);

    wxDECLARE_DYNAMIC_CLASS(WPPath);
    wxDECLARE_EVENT_TABLE();
};

// The last page: runs the export and tells the result.
class WPFinish2 : public wxWizardPageSimple
{
public:
    enum
    {
        ID_RESULT = 10007,
        ID_OPEN_FILE = 10008,
        ID_OPEN_FOLDER = 10009,
        ID_TIMER_EXPORT = 10100,
    };

    WPFinish2();
    explicit WPFinish2(wxWizard* parent);
    bool Create(wxWizard* parent);

    // The title says whether every file of the run was written.
    wxStaticText* pTitleText = nullptr;
    wxStaticText* pResultText = nullptr;
    wxButton* pOpenFileButton = nullptr;
    wxButton* pOpenFolderButton = nullptr;
    // The file or folder of the export, fixed when the destination page is
    // left forward (so the one the user agreed to replace is the one written).
    wxString exportPath;
    wxTimer exportTimer;

private:
    void CreateControls();
    void OnPageChanged(wxWizardEvent& event);
    void OnBOpenFileClick(wxCommandEvent& event);
    void OnBOpenFolderClick(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    // Enables or disables the wizard's Back, Next/Finish and Cancel buttons.
    void EnableWizardButtons(bool enable);

    wxDECLARE_DYNAMIC_CLASS(WPFinish2);
    wxDECLARE_EVENT_TABLE();
};
