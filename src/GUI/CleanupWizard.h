#pragma once

// The modeless clean-up wizard "Cleanup database wizard" over the clip
// history, opened by the main window (one at a time): delete the unstarred
// clips of chosen formats, sizes, text lengths and ages, or of chosen
// programs, delete duplicates, and compact the database. Every action works
// at once and the history tab shows its effect; a preview lists in the
// history tab exactly the clips a deletion would remove. When the wizard
// goes, the main window gives the history tab back its list of all clips.
// It reaches the history only through the main window (HistoryHost), which
// it is given when it is made and which outlives it.

#include "Core/FilterHelper.h"
#include "GUI/ToolWizard.h"

#include <wx/wizard.h>

#include <memory>

class ApplicationsPage;
class DuplicatesPage;
class FinishPage;
class HistoryHost;
class OptionPage;
class WelcomePage;
class wxButton;
class wxCheckBox;
class wxListBox;
class wxSpinCtrl;
class wxStaticText;

namespace platform {
class WindowActivation;
}

class CleanupWizard : public ToolWizard
{
public:
    enum
    {
        ID_WIZARD = 10036,
    };

    CleanupWizard(wxWindow* parent, HistoryHost& host, wxWindowID id = ID_WIZARD,
                  const wxPoint& pos = wxDefaultPosition);
    ~CleanupWizard() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos);
    // Shows the first page and brings the window, modeless, in front of the
    // main window (also when a dialog of the main window opened it as it
    // closed, and the window manager would give the main window the front).
    void Start();

    // The main window whose history the wizard cleans.
    HistoryHost& Host() const { return host; }
    // Every clip of the history (0 without a database).
    int CountAllClips() const;
    // The size of the history's database file; wxInvalidSize when it has
    // none (in memory) or it cannot be read.
    wxULongLong DatabaseFileSize() const;
    // A size as the wizard shows it: one decimal, 1024-based units; "Not
    // available" for 0 and an unknown size.
    static wxString SizeText(const wxULongLong& size);

    // Clips in the database when the wizard opened.
    int startClipCount = 0;
    // The database file's size when the wizard opened (wxInvalidSize when
    // unknown).
    wxULongLong startFileSize = 0;
    // The page the opener shows first.
    wxWizardPageSimple* pFirstPage = nullptr;
    WelcomePage* pWelcomePage = nullptr;
    OptionPage* pOptionPage = nullptr;
    ApplicationsPage* pApplicationsPage = nullptr;
    DuplicatesPage* pDuplicatesPage = nullptr;
    FinishPage* pFinishPage = nullptr;

private:
    void CreateControls();
    // A modeless wizard is only hidden by Finish and Cancel: it goes then.
    void OnEnd(wxWizardEvent& event);

    HistoryHost& host;
    std::unique_ptr<platform::WindowActivation> activation;

    wxDECLARE_CLASS(CleanupWizard);
    wxDECLARE_EVENT_TABLE();
};

// The welcome text, the sizes and counts at the start, and the database
// folder.
class WelcomePage : public wxWizardPageSimple
{
public:
    enum
    {
        ID_OPEN_FOLDER = 10058,
    };

    WelcomePage();
    explicit WelcomePage(CleanupWizard* parent);
    bool Create(CleanupWizard* parent);

    wxStaticText* pBodyText = nullptr;

private:
    void CreateControls();
    void OnOpenFolderClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(WelcomePage);
    wxDECLARE_EVENT_TABLE();
};

// Clips by format, size, text length and age.
class OptionPage : public wxWizardPageSimple
{
public:
    enum
    {
        ID_DELETE = 10040,
        ID_PICTURES = 10041,
        ID_FILE_LISTS = 10042,
        ID_UNKNOWN_FORMAT = 10043,
        ID_LARGE_CLIPS = 10044,
        ID_LARGE_CLIPS_KB = 10045,
        ID_SHORT_TEXTS = 10046,
        ID_SHORT_TEXT_CHARS = 10047,
        ID_OLDER_THAN = 10048,
        ID_OLDER_THAN_DAYS = 10049,
        ID_PREVIEW = 10050,
        ID_PLAIN_TEXT = 10051,
        ID_RICH_TEXT = 10052,
        ID_HTML = 10053,
    };

    OptionPage();
    explicit OptionPage(CleanupWizard* parent);
    bool Create(CleanupWizard* parent);

    // Fills the filter (emptied first) from the page's controls.
    void BuildFilter(const FilterHelperPtr& filter);

    wxStaticText* pResultText = nullptr;

private:
    void CreateControls();
    void OnPreviewClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(OptionPage);
    wxDECLARE_EVENT_TABLE();
};

// Clips by the program they came from.
class ApplicationsPage : public wxWizardPageSimple
{
public:
    enum
    {
        ID_DAYS = 10000,
        ID_OLDER_THAN = 10001,
        ID_DELETE = 10040,
        ID_PREVIEW = 10050,
        ID_APPLICATIONS = 10056,
    };

    ApplicationsPage();
    explicit ApplicationsPage(CleanupWizard* parent);
    bool Create(CleanupWizard* parent);

    // Fills the filter (emptied first) from the page's controls.
    void BuildFilter(const FilterHelperPtr& filter);
    // Refills the list of programs from the database.
    void FillApplications();

    wxListBox* pApplicationList = nullptr;
    wxStaticText* pResultText = nullptr;

private:
    void CreateControls();
    void OnPageChanged(wxWizardEvent& event);
    void OnPreviewClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(ApplicationsPage);
    wxDECLARE_EVENT_TABLE();
};

// Duplicate clips, once per opening.
class DuplicatesPage : public wxWizardPageSimple
{
public:
    enum
    {
        ID_DELETE_DUPLICATES = 10057,
    };

    DuplicatesPage();
    explicit DuplicatesPage(CleanupWizard* parent);
    bool Create(CleanupWizard* parent);

    wxButton* pDeleteButton = nullptr;
    wxStaticText* pResultText = nullptr;

private:
    void CreateControls();
    void OnDeleteDuplicatesClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(DuplicatesPage);
    wxDECLARE_EVENT_TABLE();
};

// Compacting the database, and the summary of the whole opening.
class FinishPage : public wxWizardPageSimple
{
public:
    enum
    {
        ID_COMPACT = 10002,
    };

    FinishPage();
    explicit FinishPage(CleanupWizard* parent);
    bool Create(CleanupWizard* parent);

    wxStaticText* pResultText = nullptr;

private:
    void CreateControls();
    void OnCompactClick(wxCommandEvent& event);

    wxDECLARE_DYNAMIC_CLASS(FinishPage);
    wxDECLARE_EVENT_TABLE();
};
