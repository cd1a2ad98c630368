#include "GUI/CleanupWizard.h"

#include "Core/CleanupFilters.h"
#include "Core/DatabaseTab.h"
#include "Core/HistoryHost.h"
#include "Core/MyDataProvider.h"
#include "GUI/TwoStepCreate.h"
#include "Platform/Activation.h"
#include "Utility/Helpers.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <functional>

namespace {

constexpr int bodyWrapWidth = 460;

// The wizard a page is part of: its pages are made only inside one.
CleanupWizard& WizardOf(const wxWindow* page)
{
    return *static_cast<CleanupWizard*>(page->GetParent());
}

// The main window the wizard of a page works for.
HistoryHost& HostOf(const wxWindow* page)
{
    return WizardOf(page).Host();
}

// The history's clip database when it is open; null otherwise.
MyDataProvider* OpenProvider(HistoryHost& host)
{
    MyDataProvider* provider = host.GetHistoryDataProvider();
    return provider && provider->IsOpen() ? provider : nullptr;
}

void AddTitle(wxWindow* page, wxSizer* sizer, const wxString& title)
{
    auto* text = new wxStaticText(page, wxID_STATIC, title);
    text->SetFont(page->GetFont().Scaled(1.2f).Bold());
    sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

wxStaticText* AddBody(wxWindow* page, wxSizer* sizer, const wxString& body)
{
    auto* text = new wxStaticText(page, wxID_STATIC, body);
    text->Wrap(Scaled(page, bodyWrapWidth));
    sizer->Add(text, 1, wxEXPAND | wxALL, 10);
    return text;
}

wxStaticText* MakeResultLine(wxWindow* page, long alignment)
{
    auto* text = new wxStaticText(page, wxID_STATIC, wxString(), wxDefaultPosition, wxDefaultSize,
                                  alignment);
    text->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold());
    return text;
}

void SetResult(wxStaticText* line, const wxString& text)
{
    line->SetLabel(text);
    line->GetParent()->Layout();
}

// Shows the text at once, before the work that follows holds the thread.
void SetResultNow(wxStaticText* line, const wxString& text)
{
    SetResult(line, text);
    line->Update();
}

// The path of the history's database file; empty without a history.
wxString DatabasePath(HistoryHost& host)
{
    DatabaseTab* history = host.GetHistoryTab();
    return history ? history->GetPathToDBFile() : wxString();
}

// The number of the given clips (all clips for an empty filter).
int Count(HistoryHost& host, const FilterHelperPtr& filter)
{
    MyDataProvider* provider = OpenProvider(host);
    return provider ? provider->GetCountClipInDatabase(filter) : 0;
}

int CountAll(HistoryHost& host)
{
    return Count(host, std::make_shared<FilterHelper>());
}

// The history tab's own filter emptied, the tab listing every clip again.
void ShowAllClips(HistoryHost& host)
{
    if (const FilterHelperPtr filter = host.GetHistoryFilter())
        filter->Clear();
    host.RefreshHistoryAndShowWindow();
}

bool AskBeforeDeleting()
{
    return wxMessageBox(_("Are you sure you want delete clips?"), wxTheApp->GetAppDisplayName(),
                        wxOK | wxCANCEL | wxICON_EXCLAMATION | wxCANCEL_DEFAULT) == wxOK;
}

// What a deletion reports once done.
wxString DeletedText(int deleted, int left)
{
    return wxString::Format(_("%i clips were deleted, %i still in database."), deleted, left);
}

// The deletion has happened: it counts towards the next compaction, and the
// history tab forgets the deleted clips.
void RecordDeletion(HistoryHost& host, int deleted)
{
    if (MyDataProvider* provider = OpenProvider(host); provider && deleted > 0)
        provider->deletedCount += static_cast<wxUint32>(deleted);
    host.HistoryClipsDeleted();
}

// Lists the clips a page's filter chooses in the history tab, and how many.
void Preview(HistoryHost& host, const std::function<void(const FilterHelperPtr&)>& build,
             wxStaticText* result)
{
    const FilterHelperPtr filter = host.GetHistoryFilter();
    if (!filter)
        return;
    build(filter);
    host.RefreshHistoryAndShowWindow();
    if (filter->GetFilterText().empty()) {
        SetResult(result, _("Filter options is empty. There are no clips for deletion."));
        return;
    }
    const int all = CountAll(host);
    SetResult(result,
              wxString::Format(_("%i clips selected (from %i)."), Count(host, filter), all));
}

// Deletes the clips a page's filter chooses, after asking; returns whether
// the deletion ran, and `before` the number of clips before it.
bool DeleteByFilter(HistoryHost& host, const std::function<void(const FilterHelperPtr&)>& build,
                    wxStaticText* result, int& before)
{
    MyDataProvider* provider = OpenProvider(host);
    if (!provider)
        return false;
    before = CountAll(host);
    const auto filter = std::make_shared<FilterHelper>();
    build(filter);
    if (filter->GetFilterText().empty()) {
        SetResult(result, wxString());
        ShowAllClips(host);
        wxMessageBox(_("Filter options is empty. There are no clips for deletion."), "Message",
                     wxOK | wxICON_INFORMATION | wxCENTRE);
        return false;
    }
    if (!AskBeforeDeleting())
        return false;
    SetResultNow(result, _("Please wait..."));
    wxBusyCursor busy;
    MakeDeletionStatement(*filter);
    provider->RunSQLUsingFilter(filter);
    ShowAllClips(host);
    return true;
}

// Reports a deletion that has run: the clips gone since `before`.
void ReportDeletion(HistoryHost& host, int before, wxStaticText* result)
{
    const int after = CountAll(host);
    RecordDeletion(host, before - after);
    SetResult(result, DeletedText(before - after, after));
}

// A check box and a number field on one line.
wxSpinCtrl* AddNumberOption(wxWindow* parent, wxSizer* sizer, wxWindowID checkId,
                            const wxString& label, bool checked, wxWindowID numberId, int min,
                            int max, int value)
{
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(line, 0, wxEXPAND | wxALL, 2);
    auto* check = new wxCheckBox(parent, checkId, label);
    check->SetValue(checked);
    line->Add(check, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* number = new wxSpinCtrl(parent, numberId, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, min, max, value);
    line->Add(number, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    return number;
}

// "Preview" and "&Delete", right-aligned.
void AddPreviewAndDelete(wxWindow* page, wxSizer* sizer, wxWindowID previewId, wxWindowID deleteId)
{
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    buttons->Add(new wxButton(page, previewId, _("Preview")), 0, wxALL, 5);
    buttons->Add(new wxButton(page, deleteId, _("&Delete")), 0, wxALL, 5);
}

bool Checked(const wxWindow* page, wxWindowID id)
{
    const auto* check = dynamic_cast<const wxCheckBox*>(page->FindWindow(id));
    return check && check->GetValue();
}

int NumberOf(const wxWindow* page, wxWindowID id)
{
    const auto* number = dynamic_cast<const wxSpinCtrl*>(page->FindWindow(id));
    return number ? number->GetValue() : 0;
}

} // namespace

// CleanupWizard

wxIMPLEMENT_CLASS(CleanupWizard, ToolWizard);

wxBEGIN_EVENT_TABLE(CleanupWizard, ToolWizard)
wxEND_EVENT_TABLE()

CleanupWizard::CleanupWizard(wxWindow* parent, HistoryHost& host, wxWindowID id, const wxPoint& pos)
    : host(host)
{
    Create(parent, id, pos);
}

CleanupWizard::~CleanupWizard()
{
    host.CleanupWizardClosed(this);
}

bool CleanupWizard::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos)
{
    startFileSize = DatabaseFileSize();
    startClipCount = CountAllClips();
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxWizard::Create(parent, id, _("Cleanup database wizard"), wxBitmapBundle(), pos,
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER))
        return false;
    CreateControls();
    // The toolkit only hides a wizard that runs without a modal loop.
    Bind(wxEVT_WIZARD_FINISHED, &CleanupWizard::OnEnd, this);
    Bind(wxEVT_WIZARD_CANCEL, &CleanupWizard::OnEnd, this);
    return true;
}

void CleanupWizard::Start()
{
    ShowPage(pFirstPage, true);
    Show();
    if (!activation)
        activation = std::make_unique<platform::WindowActivation>();
    activation->Start(this, 0);
}

void CleanupWizard::CreateControls()
{
    pWelcomePage = new WelcomePage(this);
    pOptionPage = new OptionPage(this);
    pApplicationsPage = new ApplicationsPage(this);
    pDuplicatesPage = new DuplicatesPage(this);
    pFinishPage = new FinishPage(this);
    wxWizardPageSimple* pages[] = {pWelcomePage, pOptionPage, pApplicationsPage, pDuplicatesPage,
                                   pFinishPage};
    for (wxWizardPageSimple* page : pages)
        GetPageAreaSizer()->Add(page);
    for (size_t i = 0; i + 1 < WXSIZEOF(pages); ++i)
        wxWizardPageSimple::Chain(pages[i], pages[i + 1]);
    pFirstPage = pWelcomePage;
}

void CleanupWizard::OnEnd(wxWizardEvent& event)
{
    event.Skip();
    // A cancel that someone vetoed keeps the wizard; once the toolkit has
    // hidden it, it goes.
    CallAfter([this] {
        if (!IsShown() && !IsBeingDeleted())
            Destroy();
    });
}

int CleanupWizard::CountAllClips() const
{
    return CountAll(host);
}

wxULongLong CleanupWizard::DatabaseFileSize() const
{
    const wxString path = DatabasePath(host);
    if (path.empty() || path == ":memory:")
        return wxInvalidSize;
    return wxFileName::GetSize(path);
}

wxString CleanupWizard::SizeText(const wxULongLong& size)
{
    if (size == wxInvalidSize || size == 0)
        return _("Not available");
    return wxFileName::GetHumanReadableSize(size, _("Not available"), 1, wxSIZE_CONV_TRADITIONAL);
}

// WelcomePage

wxIMPLEMENT_DYNAMIC_CLASS(WelcomePage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(WelcomePage, wxWizardPageSimple)
    EVT_BUTTON(WelcomePage::ID_OPEN_FOLDER, WelcomePage::OnOpenFolderClick)
wxEND_EVENT_TABLE()

WelcomePage::WelcomePage() = default;

WelcomePage::WelcomePage(CleanupWizard* parent)
{
    Create(parent);
}

bool WelcomePage::Create(CleanupWizard* parent)
{
    return CreateWizardPageInTwoSteps(*this, &WelcomePage::CreateControls, parent);
}

void WelcomePage::CreateControls()
{
    const CleanupWizard& wizard = WizardOf(this);
    MyDataProvider* provider = OpenProvider(wizard.Host());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Cleanup database wizard"));
    sizer->Add(5, 5);
    const wxString body =
        _("You should clean your database from time to time, deleting old unnecessary clips. This "
          "saves disk space and significantly speeds up the program. Even more, deleting unused "
          "clips allows you to find useful information more quickly.") +
        "\n\n" +
        _("The master section contains 3 pages of various filters. You can go through them in any "
          "order. Use filter configuration options and the Show button to preview selected clips "
          "in the Kestrilog gallery window. Also, don't forget to compress the database on the "
          "last page.") +
        "\n\n" +
        wxString::Format(_("It's impossible to restore deleted clips. You can copy databases by "
                           "hand. Use the lower button to copy file %s anywhere."),
                         DatabasePath(wizard.Host())) +
        "\n\n" +
        wxString::Format(_("Database size - %s, count of clips - %i, starred - %i"),
                         CleanupWizard::SizeText(wizard.startFileSize), wizard.startClipCount,
                         provider ? provider->GetCountStarredClipInDatabase() : 0);
    pBodyText = AddBody(this, sizer, body);
    sizer->Add(new wxButton(this, ID_OPEN_FOLDER, _("Open folder")), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

void WelcomePage::OnOpenFolderClick(wxCommandEvent&)
{
    // A history in memory has no folder to open.
    const wxString folder = wxPathOnly(DatabasePath(HostOf(this)));
    if (!folder.empty())
        wxLaunchDefaultApplication(folder);
}

// OptionPage

wxIMPLEMENT_DYNAMIC_CLASS(OptionPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(OptionPage, wxWizardPageSimple)
    EVT_BUTTON(OptionPage::ID_PREVIEW, OptionPage::OnPreviewClick)
    EVT_BUTTON(OptionPage::ID_DELETE, OptionPage::OnDeleteClick)
wxEND_EVENT_TABLE()

OptionPage::OptionPage() = default;

OptionPage::OptionPage(CleanupWizard* parent)
{
    Create(parent);
}

bool OptionPage::Create(CleanupWizard* parent)
{
    return CreateWizardPageInTwoSteps(*this, &OptionPage::CreateControls, parent);
}

void OptionPage::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Format list"));
    sizer->Add(5, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    auto* formats = new wxStaticBoxSizer(wxVERTICAL, this, _("Format:"));
    row->Add(formats, 1, wxEXPAND | wxALL, 5);
    const struct
    {
        wxWindowID id;
        const char* label;
        bool checked;
    } formatBoxes[] = {
        {ID_PLAIN_TEXT, wxTRANSLATE("Plain text"), false},
        {ID_RICH_TEXT, wxTRANSLATE("Rich Text (RTF)"), false},
        {ID_HTML, wxTRANSLATE("HTML"), false},
        {ID_PICTURES, wxTRANSLATE("Pictures"), true},
        {ID_FILE_LISTS, wxTRANSLATE("List of files"), true},
        {ID_UNKNOWN_FORMAT, wxTRANSLATE("Unknow data format"), true},
    };
    for (const auto& box : formatBoxes) {
        auto* check = new wxCheckBox(formats->GetStaticBox(), box.id, wxGetTranslation(box.label));
        check->SetValue(box.checked);
        formats->Add(check, 0, wxALL, 3);
    }
    auto* more = new wxStaticBoxSizer(wxVERTICAL, this, _("Additionally:"));
    row->Add(more, 1, wxEXPAND | wxALL, 5);
    AddNumberOption(more->GetStaticBox(), more, ID_LARGE_CLIPS, _("Large clips (in KB)"), true,
                    ID_LARGE_CLIPS_KB, 100, 5000, 500);
    AddNumberOption(more->GetStaticBox(), more, ID_SHORT_TEXTS,
                    _("Short text clips (in characters)"), true, ID_SHORT_TEXT_CHARS, 2, 50, 10);

    AddNumberOption(this, sizer, ID_OLDER_THAN, _("Process only clips older than X days"), true,
                    ID_OLDER_THAN_DAYS, 1, 3650, 10);
    pResultText = MakeResultLine(this, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(pResultText, 0, wxEXPAND | wxALL, 5);
    AddPreviewAndDelete(this, sizer, ID_PREVIEW, ID_DELETE);
}

void OptionPage::BuildFilter(const FilterHelperPtr& filter)
{
    CleanupFormatChoices choices;
    choices.plainText = Checked(this, ID_PLAIN_TEXT);
    choices.richText = Checked(this, ID_RICH_TEXT);
    choices.html = Checked(this, ID_HTML);
    choices.pictures = Checked(this, ID_PICTURES);
    choices.fileLists = Checked(this, ID_FILE_LISTS);
    choices.unknownFormat = Checked(this, ID_UNKNOWN_FORMAT);
    choices.largeClips = Checked(this, ID_LARGE_CLIPS);
    choices.largeClipsKb = NumberOf(this, ID_LARGE_CLIPS_KB);
    choices.shortTexts = Checked(this, ID_SHORT_TEXTS);
    choices.shortTextChars = NumberOf(this, ID_SHORT_TEXT_CHARS);
    choices.olderThan = Checked(this, ID_OLDER_THAN);
    choices.olderThanDays = NumberOf(this, ID_OLDER_THAN_DAYS);
    BuildFormatFilter(*filter, choices, wxDateTime::Now());
}

void OptionPage::OnPreviewClick(wxCommandEvent&)
{
    Preview(
        HostOf(this), [this](const FilterHelperPtr& filter) { BuildFilter(filter); }, pResultText);
}

void OptionPage::OnDeleteClick(wxCommandEvent&)
{
    int before = 0;
    if (DeleteByFilter(
            HostOf(this), [this](const FilterHelperPtr& filter) { BuildFilter(filter); },
            pResultText, before))
        ReportDeletion(HostOf(this), before, pResultText);
}

// ApplicationsPage

wxIMPLEMENT_DYNAMIC_CLASS(ApplicationsPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(ApplicationsPage, wxWizardPageSimple)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, ApplicationsPage::OnPageChanged)
    EVT_BUTTON(ApplicationsPage::ID_PREVIEW, ApplicationsPage::OnPreviewClick)
    EVT_BUTTON(ApplicationsPage::ID_DELETE, ApplicationsPage::OnDeleteClick)
wxEND_EVENT_TABLE()

ApplicationsPage::ApplicationsPage() = default;

ApplicationsPage::ApplicationsPage(CleanupWizard* parent)
{
    Create(parent);
}

bool ApplicationsPage::Create(CleanupWizard* parent)
{
    return CreateWizardPageInTwoSteps(*this, &ApplicationsPage::CreateControls, parent);
}

void ApplicationsPage::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Application list"));
    auto* text = new wxStaticText(
        this, wxID_STATIC,
        _("Now, you can delete all clips copied from a specific program. The number of clips "
          "captured from a program is shown before its name. Use Ctrl and Shift to select "
          "multiple items."));
    text->Wrap(Scaled(this, bodyWrapWidth));
    sizer->Add(text, 0, wxEXPAND | wxALL, 5);
    pApplicationList = new wxListBox(this, ID_APPLICATIONS, wxDefaultPosition, wxDefaultSize, 0,
                                     nullptr, wxLB_EXTENDED);
    sizer->Add(pApplicationList, 1, wxEXPAND | wxALL, 5);
    AddNumberOption(this, sizer, ID_OLDER_THAN, _("Process only clips older than X days"), false,
                    ID_DAYS, 1, 3650, 1);
    pResultText = MakeResultLine(this, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(pResultText, 0, wxEXPAND | wxALL, 5);
    AddPreviewAndDelete(this, sizer, ID_PREVIEW, ID_DELETE);
    FillApplications();
}

void ApplicationsPage::FillApplications()
{
    pApplicationList->Clear();
    if (MyDataProvider* provider = OpenProvider(HostOf(this)))
        pApplicationList->Append(provider->GetListAppnamesAndCountForCleanupWizard());
}

void ApplicationsPage::BuildFilter(const FilterHelperPtr& filter)
{
    wxArrayInt selections;
    pApplicationList->GetSelections(selections);
    wxArrayString entries;
    for (const int index : selections)
        entries.Add(pApplicationList->GetString(static_cast<unsigned>(index)));
    BuildApplicationsFilter(*filter, entries, Checked(this, ID_OLDER_THAN), NumberOf(this, ID_DAYS),
                            wxDateTime::Now());
}

void ApplicationsPage::OnPageChanged(wxWizardEvent& event)
{
    FillApplications();
    event.Skip();
}

void ApplicationsPage::OnPreviewClick(wxCommandEvent&)
{
    Preview(
        HostOf(this), [this](const FilterHelperPtr& filter) { BuildFilter(filter); }, pResultText);
}

void ApplicationsPage::OnDeleteClick(wxCommandEvent&)
{
    int before = 0;
    if (!DeleteByFilter(
            HostOf(this), [this](const FilterHelperPtr& filter) { BuildFilter(filter); },
            pResultText, before))
        return;
    FillApplications();
    ReportDeletion(HostOf(this), before, pResultText);
}

// DuplicatesPage

wxIMPLEMENT_DYNAMIC_CLASS(DuplicatesPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(DuplicatesPage, wxWizardPageSimple)
    EVT_BUTTON(DuplicatesPage::ID_DELETE_DUPLICATES, DuplicatesPage::OnDeleteDuplicatesClick)
wxEND_EVENT_TABLE()

DuplicatesPage::DuplicatesPage() = default;

DuplicatesPage::DuplicatesPage(CleanupWizard* parent)
{
    Create(parent);
}

bool DuplicatesPage::Create(CleanupWizard* parent)
{
    return CreateWizardPageInTwoSteps(*this, &DuplicatesPage::CreateControls, parent);
}

void DuplicatesPage::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Delete duplicates"));
    AddBody(this, sizer,
            _("If your periodically copy the same entries, for example your email, Kestrilog will "
              "remember every copy, but do you need them? You can delete can delete all "
              "duplicates in  the database, leaving only the most recent clips. After this, "
              "finding your way around the database and locating useful information will become "
              "easier."));
    sizer->Add(5, 20);
    pDeleteButton = new wxButton(this, ID_DELETE_DUPLICATES, _("Delete duplicates"));
    sizer->Add(pDeleteButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(5, 20);
    pResultText = MakeResultLine(this, wxALIGN_CENTRE_HORIZONTAL);
    sizer->Add(pResultText, 0, wxEXPAND | wxALL, 5);
}

void DuplicatesPage::OnDeleteDuplicatesClick(wxCommandEvent&)
{
    MyDataProvider* provider = OpenProvider(HostOf(this));
    if (!provider || !AskBeforeDeleting())
        return;
    wxBusyCursor busy;
    const int before = CountAll(HostOf(this));
    SetResultNow(pResultText, _("Please wait..."));
    const auto filter = std::make_shared<FilterHelper>();
    filter->filterText = deleteDuplicatesSql;
    provider->RunSQLUsingFilter(filter);
    ShowAllClips(HostOf(this));
    ReportDeletion(HostOf(this), before, pResultText);
    // Once per opening: nothing is left for a second run.
    pDeleteButton->Disable();
}

// FinishPage

wxIMPLEMENT_DYNAMIC_CLASS(FinishPage, wxWizardPageSimple);

wxBEGIN_EVENT_TABLE(FinishPage, wxWizardPageSimple)
    EVT_BUTTON(FinishPage::ID_COMPACT, FinishPage::OnCompactClick)
wxEND_EVENT_TABLE()

FinishPage::FinishPage() = default;

FinishPage::FinishPage(CleanupWizard* parent)
{
    Create(parent);
}

bool FinishPage::Create(CleanupWizard* parent)
{
    return CreateWizardPageInTwoSteps(*this, &FinishPage::CreateControls, parent);
}

void FinishPage::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    AddTitle(this, sizer, _("Compact database"));
    AddBody(this, sizer,
            _("Compression reduces the database's size and improves performance speed."));
    sizer->Add(5, 20);
    sizer->Add(new wxButton(this, ID_COMPACT, _("Compact database")), 0,
               wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    sizer->Add(5, 20);
    pResultText = MakeResultLine(this, wxALIGN_LEFT);
    sizer->Add(pResultText, 0, wxEXPAND | wxALL, 5);
}

void FinishPage::OnCompactClick(wxCommandEvent&)
{
    const CleanupWizard& wizard = WizardOf(this);
    MyDataProvider* provider = OpenProvider(wizard.Host());
    if (!provider)
        return;
    wxBusyCursor busy;
    provider->VacuumDB();
    ShowAllClips(wizard.Host());
    const wxULongLong size = wizard.DatabaseFileSize();
    const int count = wizard.CountAllClips();
    // A file that grew since the wizard opened has saved nothing.
    wxULongLong saved = 0;
    if (size != wxInvalidSize && wizard.startFileSize != wxInvalidSize &&
        wizard.startFileSize > size)
        saved = wizard.startFileSize - size;
    SetResult(pResultText,
              _("Summary:") + "\n\n  " + DeletedText(wizard.startClipCount - count, count) +
                  "\n  " +
                  wxString::Format(_("%s was saved, current database size is %s"),
                                   CleanupWizard::SizeText(saved), CleanupWizard::SizeText(size)));
}
