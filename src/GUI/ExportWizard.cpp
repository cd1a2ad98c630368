#include "GUI/ExportWizard.h"

#include "Core/ExportNames.h"
#include "GUI/ExportHandler.h"
#include "GUI/TwoStepCreate.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

const char* const folderKey = "/Options/Export/Folder";
const char* const defaultName = "KestrilogExport-%ExTime(###c)%";
constexpr int resultWrapWidth = 350;
// The most failed files the result names one by one.
constexpr size_t failuresNamed = 10;

ExportWizard* WizardOf(const wxWindow* page)
{
    return dynamic_cast<ExportWizard*>(page->GetParent());
}

// The page's title line, bold, centred.
wxStaticText* AddTitle(wxWindow* page, wxSizer* sizer, const wxString& title)
{
    auto* text = new wxStaticText(page, wxID_STATIC, title);
    text->SetFont(
        wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma"));
    sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);
    return text;
}

// A row of the page: a static box between two spacers; its sizer.
wxStaticBoxSizer* AddRow(wxWindow* page, wxSizer* sizer, const wxString& label, bool wide)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    row->Add(20, 5);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, label);
    row->Add(box, 1, wxEXPAND | wxALL, 5);
    row->Add(20, 15);
    if (wide)
        box->Add(300, 0);
    return box;
}

// The field's text without white space at either end; empty without a field.
wxString TrimmedValue(const wxTextCtrl* field)
{
    return field ? field->GetValue().Trim(false).Trim(true) : wxString();
}

// Hands a local file or folder to the program the desktop opens it with.
void OpenLocal(const wxString& path)
{
    if (!path.empty())
        wxLaunchDefaultApplication(path);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ExportWizard, ToolWizard);

wxBEGIN_EVENT_TABLE(ExportWizard, ToolWizard)
wxEND_EVENT_TABLE()

ExportWizard::ExportWizard() = default;

ExportWizard::ExportWizard(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id, const wxPoint& pos)
{
    Create(parent, tree, id, pos);
}

bool ExportWizard::Create(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id, const wxPoint& pos)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxWizard::Create(parent, id, _("Save to file(s) wizard"), wxBitmapBundle(), pos,
                          wxDEFAULT_DIALOG_STYLE))
        return false;
    CreateControls();
    pTree = tree;
    return true;
}

void ExportWizard::CreateControls()
{
    pTypePage = new WPType(this);
    pPathPage = new WPPath(this);
    pFinishPage = new WPFinish2(this);
    for (wxWizardPage* page :
         std::initializer_list<wxWizardPage*>{pTypePage, pPathPage, pFinishPage})
        GetPageAreaSizer()->Add(page);
    wxWizardPageSimple::Chain(pTypePage, pPathPage);
    wxWizardPageSimple::Chain(pPathPage, pFinishPage);
}

bool ExportWizard::Run()
{
    return pTypePage && RunWizard(pTypePage);
}

// WPType

wxIMPLEMENT_DYNAMIC_CLASS(WPType, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPType, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPType::OnPageChanging)
    EVT_RADIOBUTTON(WPType::ID_SINGLE_FILE, WPType::OnSingleFileClick)
    EVT_RADIOBUTTON(WPType::ID_SET_OF_FILES, WPType::OnSetOfFilesClick)
    EVT_UPDATE_UI(WPType::ID_IMAGE_FORMAT, WPType::OnImageFormatUpdate)
wxEND_EVENT_TABLE()

WPType::WPType() = default;

WPType::WPType(wxWizard* parent)
{
    Create(parent);
}

bool WPType::Create(wxWizard* parent)
{
    return CreateWizardPageInTwoSteps(*this, &WPType::CreateControls, parent);
}

void WPType::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("This wizard helps you export clips to file(s)"));

    wxStaticBoxSizer* into = AddRow(this, sizer, _("Export clips into:"), true);
    wxWindow* box = into->GetStaticBox();
    pSingleFile =
        new wxRadioButton(box, ID_SINGLE_FILE, _("&Single file - all clips in one txt file"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    pSingleFile->SetValue(true);
    into->Add(pSingleFile, 0, wxALL, 5);
    pSetOfFiles =
        new wxRadioButton(box, ID_SET_OF_FILES, _("Set of &files - each clip into personal file"));
    into->Add(pSetOfFiles, 0, wxALL, 5);
    into->Add(5, 5);

    sizer->Add(5, 5);
    wxStaticBoxSizer* kinds = AddRow(this, sizer, _("Export:"), false);
    box = kinds->GetStaticBox();
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    kinds->Add(checks, 0, wxEXPAND);
    pTexts = new wxCheckBox(box, ID_TEXTS, _("&Text clips"));
    pImages = new wxCheckBox(box, ID_IMAGES, _("&Images"));
    pFiles = new wxCheckBox(box, ID_FILES, _("&Lists of copied files"));
    for (wxCheckBox* check : {pTexts, pImages, pFiles}) {
        check->SetValue(true);
        checks->Add(check, 1, wxALL, 5);
    }
    pImages->Disable();
    kinds->Add(new wxStaticText(box, wxID_STATIC, _("Save images as:")), 0,
               wxLEFT | wxRIGHT | wxTOP, 5);
    const wxString formats[] = {"PNG file(*.png)", "Windows bitmap file(*.bmp)",
                                "JPEG file(*.jpg)"};
    pImageFormat =
        new wxComboBox(box, ID_IMAGE_FORMAT, formats[0], wxDefaultPosition, wxDefaultSize,
                       WXSIZEOF(formats), formats, wxCB_READONLY | wxCB_DROPDOWN);
    pImageFormat->SetSelection(0);
    kinds->Add(pImageFormat, 1, wxEXPAND | wxALL, 5);
}

void WPType::OnPageChanging(wxWizardEvent& event)
{
    ExportWizard* wizard = WizardOf(this);
    if (wizard) {
        wizard->exportType = pSingleFile->GetValue()   ? ExportWizard::ET_SINGLE_FILE
                             : pSetOfFiles->GetValue() ? ExportWizard::ET_SET_OF_FILES
                                                       : wizard->exportType;
        wizard->isTexts = pTexts->GetValue();
        wizard->isFiles = pFiles->GetValue();
        // Pictures go into files of their own only.
        wizard->isImages =
            wizard->exportType == ExportWizard::ET_SET_OF_FILES && pImages->GetValue();
        const int format = pImageFormat->GetSelection();
        wizard->imageExtension = format == 1 ? ".bmp" : format == 2 ? ".jpg" : ".png";
    }
    event.Skip();
}

void WPType::OnSingleFileClick(wxCommandEvent&)
{
    pImages->Disable();
}

void WPType::OnSetOfFilesClick(wxCommandEvent&)
{
    pImages->Enable();
}

void WPType::OnImageFormatUpdate(wxUpdateUIEvent& event)
{
    event.Enable(pImages->GetValue() && pSetOfFiles->GetValue());
}

// WPPath

wxIMPLEMENT_DYNAMIC_CLASS(WPPath, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPPath, wxWizardPageSimple)
    EVT_WIZARD_PAGE_SHOWN(wxID_ANY, WPPath::OnPageChanged)
    EVT_WIZARD_PAGE_CHANGING(wxID_ANY, WPPath::OnPageChanging)
    EVT_BUTTON(WPPath::ID_BROWSE, WPPath::OnBrowseClick)
    EVT_TIMER(WPPath::ID_TIMER_FOCUS, WPPath::OnFocusTimer)
wxEND_EVENT_TABLE()

WPPath::WPPath() = default;

WPPath::WPPath(wxWizard* parent)
{
    Create(parent);
}

bool WPPath::Create(wxWizard* parent)
{
    if (!CreateWizardPageInTwoSteps(*this, &WPPath::CreateControls, parent))
        return false;
    focusTimer.SetOwner(this, ID_TIMER_FOCUS);
    return true;
}

void WPPath::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Select destination"));
    sizer->Add(5, 5);
    wxStaticBoxSizer* into = AddRow(this, sizer, _("Save exported clips into:"), true);
    wxWindow* box = into->GetStaticBox();
    into->Add(new wxStaticText(box, wxID_STATIC, _("Destination folder:")), 0,
              wxLEFT | wxRIGHT | wxTOP, 10);
    pFolderText = new wxTextCtrl(box, ID_FOLDER, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxTE_READONLY | wxTE_NOHIDESEL);
    into->Add(pFolderText, 0, wxEXPAND | wxALL, 10);
    into->Add(new wxButton(box, ID_BROWSE, _("Browse...")), 0,
              wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    into->Add(new wxStaticText(box, wxID_STATIC, _("Name:")), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    pNameText =
        new wxTextCtrl(box, ID_NAME, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_NOHIDESEL);
    into->Add(pNameText, 0, wxEXPAND | wxALL, 10);
    into->Add(5, 5);
}

wxString WPPath::GetName() const
{
    return TrimmedValue(pNameText);
}

wxString WPPath::GetFolder() const
{
    return TrimmedValue(pFolderText);
}

void WPPath::OnPageChanged(wxWizardEvent& event)
{
    if (GetFolder().empty()) {
        const wxConfigBase* config = wxConfigBase::Get(false);
        pFolderText->SetValue(config ? config->Read(folderKey, "") : wxString());
    }
    const ExportWizard* wizard = WizardOf(this);
    const int type = wizard ? wizard->exportType : ExportWizard::ET_SINGLE_FILE;
    if (GetName().empty() || lastExportType != type)
        pNameText->SetValue(wxString(defaultName) +
                            (type == ExportWizard::ET_SINGLE_FILE ? ".txt" : ""));
    lastExportType = type;
    focusTimer.StartOnce(100);
    event.Skip();
}

void WPPath::OnPageChanging(wxWizardEvent& event)
{
    if (!event.GetDirection()) {
        event.Skip();
        return;
    }
    if (GetName().empty() || GetFolder().empty()) {
        wxMessageBox("Folder and file name should be specified!", "Message", wxOK | wxCENTRE);
        event.Veto();
        return;
    }
    ExportWizard* wizard = WizardOf(this);
    const wxString path = BuildExportPath(GetFolder(), GetName());
    // A file of that name is replaced only when the user agrees.
    if (wizard && wizard->exportType == ExportWizard::ET_SINGLE_FILE && wxFileName::Exists(path) &&
        wxMessageBox(
            wxString::Format(_("The file %s already exists.\nDo you want to replace it?"), path),
            wxTheApp->GetAppDisplayName(), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
            this) != wxYES) {
        event.Veto();
        return;
    }
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(folderKey, GetFolder());
    if (wizard && wizard->pFinishPage)
        wizard->pFinishPage->exportPath = path;
    event.Skip();
}

void WPPath::OnBrowseClick(wxCommandEvent&)
{
    wxDirDialog dialog(this, _("Choose a directory"), GetFolder());
    if (dialog.ShowModal() == wxID_OK)
        pFolderText->SetValue(dialog.GetPath());
}

void WPPath::OnFocusTimer(wxTimerEvent&)
{
    if (wxWindow* forward = GetParent()->FindWindow(wxID_FORWARD))
        forward->SetFocus();
}

// WPFinish2

wxIMPLEMENT_DYNAMIC_CLASS(WPFinish2, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WPFinish2, wxWizardPageSimple)
    EVT_WIZARD_PAGE_SHOWN(wxID_ANY, WPFinish2::OnPageChanged)
    EVT_BUTTON(WPFinish2::ID_OPEN_FILE, WPFinish2::OnBOpenFileClick)
    EVT_BUTTON(WPFinish2::ID_OPEN_FOLDER, WPFinish2::OnBOpenFolderClick)
    EVT_TIMER(WPFinish2::ID_TIMER_EXPORT, WPFinish2::OnTimer)
wxEND_EVENT_TABLE()

WPFinish2::WPFinish2() = default;

WPFinish2::WPFinish2(wxWizard* parent)
{
    Create(parent);
}

bool WPFinish2::Create(wxWizard* parent)
{
    if (!CreateWizardPageInTwoSteps(*this, &WPFinish2::CreateControls, parent))
        return false;
    exportTimer.SetOwner(this, ID_TIMER_EXPORT);
    return true;
}

void WPFinish2::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pTitleText = AddTitle(this, sizer, _("Export is complited successfully"));
    sizer->Add(5, 5);
    wxStaticBoxSizer* result = AddRow(this, sizer, _("Result:"), true);
    wxWindow* box = result->GetStaticBox();
    pResultText = new wxStaticText(box, ID_RESULT, wxString());
    result->Add(pResultText, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    result->Add(buttons, 0, wxALL, 5);
    pOpenFileButton = new wxButton(box, ID_OPEN_FILE, _("Open file"));
    pOpenFolderButton = new wxButton(box, ID_OPEN_FOLDER, _("Open folder"));
    buttons->Add(pOpenFileButton, 0, wxALL, 5);
    buttons->Add(pOpenFolderButton, 0, wxALL, 5);
}

void WPFinish2::EnableWizardButtons(bool enable)
{
    for (int id : {wxID_FORWARD, wxID_BACKWARD, wxID_CANCEL})
        if (wxWindow* button = GetParent()->FindWindow(id))
            button->Enable(enable);
    // The disabled "Finish" lost the focus, and the wizard with it: the
    // keyboard comes back to it, so that Return ends the wizard.
    if (wxWindow* finish = GetParent()->FindWindow(wxID_FORWARD); enable && finish)
        finish->SetFocus();
}

void WPFinish2::OnPageChanged(wxWizardEvent& event)
{
    pResultText->SetLabel(_("\tProcessing... Please wait...\n\n\n"));
    pOpenFileButton->Hide();
    pOpenFolderButton->Hide();
    EnableWizardButtons(false);
    Layout();
    // The page is painted before the export holds the thread.
    exportTimer.StartOnce(100);
    event.Skip();
}

void WPFinish2::OnTimer(wxTimerEvent&)
{
    ExportWizard* wizard = WizardOf(this);
    if (!wizard)
        return;
    ExportHandler handler(wizard->pTree);
    handler.isTexts = wizard->isTexts;
    handler.isImages = wizard->isImages;
    handler.isFiles = wizard->isFiles;
    handler.imageExtension = wizard->imageExtension;
    if (exportPath.empty() && wizard->pPathPage)
        exportPath = BuildExportPath(wizard->pPathPage->GetFolder(), wizard->pPathPage->GetName());
    bool exported = false;
    {
        wxBusyCursor busy;
        if (wizard->exportType == ExportWizard::ET_SINGLE_FILE)
            exported = handler.ExportToSingleFile(exportPath);
        else
            exported = handler.ExportToSetOfFiles(exportPath);
    }
    // A file that did not reach the disk is no success.
    pTitleText->SetLabel(exported ? _("Export is complited successfully")
                                  : _("Export is not complete"));

    wxString result = wxString::Format(_("%i clips from %i were successfully exported to:\n\n%s"),
                                       handler.exportedCount, handler.selCount, exportPath);
    if (!handler.failures.empty()) {
        result += "\n\n" + wxString::Format(_("%i files could not be written:"),
                                            static_cast<int>(handler.failures.size()));
        for (size_t i = 0; i < handler.failures.size() && i < failuresNamed; ++i)
            result += "\n" + handler.failures[i];
        if (handler.failures.size() > failuresNamed)
            result += "\n...";
    }
    // As text: an "&" of a path is no mnemonic.
    pResultText->SetLabelText(result);
    pResultText->Wrap(Scaled(this, resultWrapWidth));
    // Only what is there can be opened.
    const bool singleFile = wizard->exportType == ExportWizard::ET_SINGLE_FILE;
    pOpenFileButton->Show(singleFile && exported);
    const wxString folder = !singleFile         ? exportPath
                            : wizard->pPathPage ? wizard->pPathPage->GetFolder()
                                                : wxString();
    pOpenFolderButton->Show(wxFileName::DirExists(folder));
    EnableWizardButtons(true);
    Layout();
}

void WPFinish2::OnBOpenFileClick(wxCommandEvent&)
{
    OpenLocal(exportPath);
}

void WPFinish2::OnBOpenFolderClick(wxCommandEvent&)
{
    const ExportWizard* wizard = WizardOf(this);
    const int type = wizard ? wizard->exportType : 0;
    wxASSERT_MSG(type == ExportWizard::ET_SINGLE_FILE || type == ExportWizard::ET_SET_OF_FILES,
                 "What is Export type?");
    if (type == ExportWizard::ET_SET_OF_FILES)
        OpenLocal(exportPath);
    else if (wizard && wizard->pPathPage)
        OpenLocal(wizard->pPathPage->GetFolder());
}
