#include "Options/COPFProblemFormats.h"

#include "Core/ClipFormatNames.h"
#include "Core/DefaultProblemFormats.h"
#include "Core/HistoryHost.h"
#include "Core/MyClipboardBase.h"
#include "Core/MyDataProvider.h"
#include "GUI/TwoStepCreate.h"
#include "Options/ListColumnFit.h"
#include "Options/MainFrameOptions.h"
#include "Utility/Helpers.h"

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/config.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/tokenzr.h>

namespace {

constexpr const char* key = "/Options/Filters/ProblemFormats";

} // namespace

wxIMPLEMENT_CLASS(COPFProblemFormats, wxPanel);

wxBEGIN_EVENT_TABLE(COPFProblemFormats, wxPanel)
    EVT_BUTTON(ID_ADD, COPFProblemFormats::OnAddClick)
    EVT_BUTTON(ID_DELETE, COPFProblemFormats::OnDeleteClick)
    EVT_UPDATE_UI(ID_DELETE, COPFProblemFormats::OnUpdateDelete)
    EVT_BUTTON(ID_RESET, COPFProblemFormats::OnResetToDefaultClick)
    EVT_MENU(wxID_ANY, COPFProblemFormats::OnMenu)
wxEND_EVENT_TABLE()

COPFProblemFormats::COPFProblemFormats(wxWindow* parent, HistoryHost& history, wxWindowID id,
                                       const wxPoint& pos, const wxSize& size, long style)
    : history(history)
{
    CreatePanelInTwoSteps(*this, &COPFProblemFormats::CreateControls, parent, id, pos, size, style,
                          PanelPlace::centred);
}

COPFProblemFormats::~COPFProblemFormats() = default;

void COPFProblemFormats::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALL, 5);
    auto* text = new wxStaticText(
        this, wxID_STATIC,
        _("If attempts to get data in some particular formats from the clipboard cause problems "
          "- add them to this list. Kestrilog won't try to get data in these formats."));
    text->Wrap(Scaled(this, 450));
    sizer->Add(text, 0, wxEXPAND | wxALL, 10);

    // The list takes the page's width: at its own 200 pixels the longer
    // names were cut.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 1, wxEXPAND, 0);
    pListCtrl = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(Scaled(this, 200), -1),
                               wxLC_REPORT | wxVSCROLL | wxHSCROLL);
    row->Add(pListCtrl, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, wxEXPAND | wxRIGHT, 10);
    pAddButton = new wxButton(this, ID_ADD, _("&Add new"));
    buttons->Add(pAddButton, 0, wxALL, 10);
    buttons->Add(new wxButton(this, ID_DELETE, _("&Delete")), 0, wxLEFT | wxRIGHT, 10);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, ID_RESET, _("&Reset to default")), 0, wxLEFT | wxBOTTOM, 10);

    Load();
}

void COPFProblemFormats::Load()
{
    pListCtrl->InsertColumn(0, _("Format list"), wxLIST_FORMAT_LEFT);
    KeepColumnFillingList(pListCtrl);
    FillList(ReadStoredText(wxConfigBase::Get(false), key));
}

bool COPFProblemFormats::Holds(const wxString& name) const
{
    for (int item = 0; item < pListCtrl->GetItemCount(); ++item) {
        if (pListCtrl->GetItemText(item).IsSameAs(name, false))
            return true;
    }
    return false;
}

void COPFProblemFormats::AddName(const wxString& name)
{
    if (!name.empty() && !Holds(name))
        pListCtrl->InsertItem(pListCtrl->GetItemCount(), name);
}

void COPFProblemFormats::FillList(const wxString& text)
{
    pListCtrl->DeleteAllItems();
    wxStringTokenizer pieces(text, "\n");
    while (pieces.HasMoreTokens())
        AddName(pieces.GetNextToken());
}

wxString COPFProblemFormats::GetStoredForm() const
{
    wxString value = "\n";
    for (int item = 0; item < pListCtrl->GetItemCount(); ++item)
        value << pListCtrl->GetItemText(item) << "\n";
    return value;
}

void COPFProblemFormats::OnAddClick(wxCommandEvent&)
{
    pMenu = std::make_unique<wxMenu>();
    AppendMenuItemWithBitmaps(pMenu.get(), ID_FROM_CLIPBOARD, _("&From Clipboard"), wxEmptyString,
                              wxNullBitmap);
    AppendMenuItemWithBitmaps(pMenu.get(), ID_FROM_DATABASE, _("From &Database"), wxEmptyString,
                              wxNullBitmap);
    AppendMenuItemWithBitmaps(pMenu.get(), ID_STANDARD_FORMATS, _("&Standard formats"),
                              wxEmptyString, wxNullBitmap);
    AppendMenuItemWithBitmaps(pMenu.get(), ID_ENTER_MANUALLY, _("Enter name &manually"),
                              wxEmptyString, wxNullBitmap);
    const wxPoint place = pAddButton->GetPosition();
    PopupMenu(pMenu.get(), place.x, place.y + pAddButton->GetSize().y);
}

void COPFProblemFormats::OnMenu(wxCommandEvent& event)
{
    wxCHECK_RET(pMenu, "pMenu");
    const int id = event.GetId();
    if (id == ID_ENTER_MANUALLY) {
        wxTextEntryDialog dialog(this, _("Enter clipboard format name:"), _("Formats filter"),
                                 wxEmptyString, wxOK | wxCANCEL | wxCENTRE);
        if (dialog.ShowModal() != wxID_OK)
            return;
        AddName(dialog.GetValue());
        modified = true;
        return;
    }

    wxArrayString candidates;
    if (id == ID_STANDARD_FORMATS) {
        candidates = GetStandardFormatNames();
    } else if (id == ID_FROM_CLIPBOARD) {
        MyClipboardBase clipboard(this);
        if (clipboard.Open()) {
            for (int format : clipboard.GetClipboardFormats())
                candidates.Add(GetFormatName(format));
        }
    } else if (id == ID_FROM_DATABASE) {
        MyDataProvider* provider = history.GetHistoryDataProvider();
        if (provider && provider->IsOpen())
            candidates = provider->GetFormatNamesForLastXClips(databaseClipCount);
    } else {
        wxFAIL_MSG("unknown menu item");
        return;
    }
    if (candidates.empty())
        return;
    for (size_t i = candidates.size(); i-- > 0;) {
        if (Holds(candidates[i]))
            candidates.RemoveAt(i);
    }

    wxMultiChoiceDialog dialog(this, _("Select format(s) that should be ignored"),
                               _("Formats filter"), candidates);
    if (dialog.ShowModal() != wxID_OK)
        return;
    for (int index : dialog.GetSelections()) {
        AddName(candidates[static_cast<size_t>(index)]);
        modified = true;
    }
}

void COPFProblemFormats::OnDeleteClick(wxCommandEvent&)
{
    long item = pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    while (item != -1) {
        pListCtrl->DeleteItem(item);
        item = pListCtrl->GetNextItem(item - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    modified = true;
    if (pListCtrl->GetItemCount() > 0)
        pListCtrl->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void COPFProblemFormats::OnUpdateDelete(wxUpdateUIEvent& event)
{
    event.Enable(pListCtrl->GetSelectedItemCount() > 0);
}

void COPFProblemFormats::OnResetToDefaultClick(wxCommandEvent&)
{
    modified = true;
    FillList(GetDefaultProblemFormats());
}

void COPFProblemFormats::Save()
{
    if (!modified)
        return;
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(key, GetStoredForm());
}
