#include "GUI/ManageTagDlg.h"

#include "Core/HistoryHost.h"
#include "Core/LabelList.h"
#include "Core/MyDataProvider.h"
#include "GUI/TwoStepCreate.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textdlg.h>

namespace {

const char* const tagsKey = "tags";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ManageTagDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ManageTagDlg, wxDialog)
    EVT_CLOSE(ManageTagDlg::OnClose)
    EVT_BUTTON(ID_ADD, ManageTagDlg::OnAddClick)
    EVT_BUTTON(ID_RENAME, ManageTagDlg::OnRenameClick)
    EVT_UPDATE_UI(ID_RENAME, ManageTagDlg::OnSelectionUpdate)
    EVT_BUTTON(ID_DELETE, ManageTagDlg::OnDeleteClick)
    EVT_UPDATE_UI(ID_DELETE, ManageTagDlg::OnSelectionUpdate)
    EVT_BUTTON(wxID_CLEAR, ManageTagDlg::OnDeleteAllClick)
    EVT_UPDATE_UI(wxID_CLEAR, ManageTagDlg::OnDeleteAllUpdate)
    EVT_BUTTON(ID_MOVE_UP, ManageTagDlg::OnMoveUpClick)
    EVT_UPDATE_UI(ID_MOVE_UP, ManageTagDlg::OnMoveUpUpdate)
    EVT_BUTTON(ID_MOVE_DOWN, ManageTagDlg::OnMoveDownClick)
    EVT_UPDATE_UI(ID_MOVE_DOWN, ManageTagDlg::OnMoveDownUpdate)
    EVT_BUTTON(wxID_CLOSE, ManageTagDlg::OnCloseClick)
    EVT_CHAR_HOOK(ManageTagDlg::OnCharHook)
wxEND_EVENT_TABLE()

ManageTagDlg::ManageTagDlg() = default;

ManageTagDlg::ManageTagDlg(wxWindow* parent, HistoryHost& history, wxWindowID id,
                           const wxString& caption, const wxPoint& pos, const wxSize& size,
                           long style)
    : history(&history)
{
    Create(parent, id, caption, pos, size, style);
}

MyDataProvider* ManageTagDlg::Provider() const
{
    return history ? history->GetHistoryDataProvider() : nullptr;
}

bool ManageTagDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                          const wxPoint& pos, const wxSize& size, long style)
{
    return CreateDialogInTwoSteps(*this, &ManageTagDlg::CreateControls, parent, id, caption, pos,
                                  size, style);
}

void ManageTagDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    sizer->Add(box, 1, wxEXPAND | wxALL, 10);
    pLabelList = new wxListBox(box->GetStaticBox(), ID_LABEL_LIST, wxDefaultPosition,
                               wxSize(FromDIP(200), -1), 0, nullptr, wxLB_SINGLE);
    box->Add(pLabelList, 1, wxEXPAND | wxALL, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    box->Add(column, 0, wxEXPAND | wxALL, 5);
    wxWindow* parent = box->GetStaticBox();
    auto add = [column, parent](wxWindowID id, const wxString& label) {
        auto* button = new wxButton(parent, id, label);
        column->Add(button, 0, wxEXPAND | wxALL, 5);
        return button;
    };
    add(ID_ADD, _("&Add new"));
    add(ID_RENAME, _("&Rename"));
    add(ID_DELETE, _("&Delete"));
    add(wxID_CLEAR, _("Delete A&ll"));
    column->Add(5, 5);
    add(ID_MOVE_UP, _("Move up"));
    add(ID_MOVE_DOWN, _("Move down"));
    column->Add(5, 5, 1);
    // Close is the button Return presses; the keyboard starts in the list,
    // not on "Add new".
    add(wxID_CLOSE, wxString())->SetDefault();

    if (MyDataProvider* provider = Provider())
        pLabelList->Append(SplitLabels(provider->ReadOptionsString(tagsKey)));
    if (!pLabelList->IsEmpty())
        pLabelList->SetSelection(0);
    pLabelList->SetFocus();
}

void ManageTagDlg::AddLabel(const wxString& name)
{
    if (name.empty())
        return;
    int found = pLabelList->FindString(name, false);
    if (found == wxNOT_FOUND)
        found = pLabelList->Append(name);
    pLabelList->SetSelection(found);
}

bool ManageTagDlg::RenameSelected(const wxString& name)
{
    const int selected = pLabelList->GetSelection();
    if (name.empty() || selected == wxNOT_FOUND)
        return false;
    if (pLabelList->FindString(name, false) != wxNOT_FOUND) {
        wxMessageBox("Duplicate label", _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    MyDataProvider* provider = Provider();
    if (!provider || !provider->RenameOrDeleteTag(pLabelList->GetString(selected), name))
        return false;
    pLabelList->SetString(selected, name);
    return true;
}

bool ManageTagDlg::DeleteSelected()
{
    const int selected = pLabelList->GetSelection();
    MyDataProvider* provider = Provider();
    if (selected == wxNOT_FOUND || !provider ||
        !provider->RenameOrDeleteTag(pLabelList->GetString(selected), wxString()))
        return false;
    pLabelList->Delete(static_cast<unsigned>(selected));
    const int count = static_cast<int>(pLabelList->GetCount());
    if (count > 0)
        pLabelList->SetSelection(std::min(selected, count - 1));
    return true;
}

void ManageTagDlg::MoveSelected(int step)
{
    const int selected = pLabelList->GetSelection();
    const int other = selected + step;
    if (selected == wxNOT_FOUND || other < 0 || other >= static_cast<int>(pLabelList->GetCount()))
        return;
    const wxString label = pLabelList->GetString(selected);
    pLabelList->SetString(selected, pLabelList->GetString(other));
    pLabelList->SetString(other, label);
    pLabelList->SetSelection(other);
}

void ManageTagDlg::OnClose(wxCloseEvent& event)
{
    if (MyDataProvider* provider = Provider())
        provider->WriteOptionsString(tagsKey, JoinLabels(pLabelList->GetStrings()));
    event.Skip();
}

void ManageTagDlg::OnAddClick(wxCommandEvent&)
{
    wxTextEntryDialog entry(this, _("Please enter a new label name:"),
                            wxTheApp->GetAppDisplayName());
    if (entry.ShowModal() == wxID_OK)
        AddLabel(CleanLabel(entry.GetValue()));
}

void ManageTagDlg::OnRenameClick(wxCommandEvent&)
{
    const int selected = pLabelList->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    wxTextEntryDialog entry(this, _("Please enter a new label name:"),
                            wxTheApp->GetAppDisplayName(), pLabelList->GetString(selected));
    if (entry.ShowModal() == wxID_OK)
        RenameSelected(CleanLabel(entry.GetValue()));
}

void ManageTagDlg::OnDeleteClick(wxCommandEvent&)
{
    if (wxMessageBox(_("Delete label?"), wxTheApp->GetAppDisplayName(),
                     wxOK | wxCANCEL | wxICON_EXCLAMATION | wxCANCEL_DEFAULT, this) == wxOK)
        DeleteSelected();
}

void ManageTagDlg::OnDeleteAllClick(wxCommandEvent&)
{
    if (wxMessageBox(_("Delete all labels?"), wxTheApp->GetAppDisplayName(),
                     wxOK | wxCANCEL | wxICON_EXCLAMATION | wxCANCEL_DEFAULT, this) != wxOK)
        return;
    MyDataProvider* provider = Provider();
    if (provider && provider->RenameOrDeleteTag(wxString(), wxString()))
        pLabelList->Clear();
}

void ManageTagDlg::OnMoveUpClick(wxCommandEvent&)
{
    MoveSelected(-1);
}

void ManageTagDlg::OnMoveDownClick(wxCommandEvent&)
{
    MoveSelected(1);
}

void ManageTagDlg::OnCloseClick(wxCommandEvent&)
{
    Close();
}

void ManageTagDlg::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // In the list Return would only activate a row, which means nothing
    // here: it presses the default button, Close, instead.
    if (key == WXK_ESCAPE ||
        ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() == pLabelList)) {
        Close();
        return;
    }
    event.Skip();
}

void ManageTagDlg::OnSelectionUpdate(wxUpdateUIEvent& event)
{
    event.Enable(pLabelList->GetSelection() != wxNOT_FOUND);
}

void ManageTagDlg::OnDeleteAllUpdate(wxUpdateUIEvent& event)
{
    event.Enable(!pLabelList->IsEmpty());
}

void ManageTagDlg::OnMoveUpUpdate(wxUpdateUIEvent& event)
{
    event.Enable(pLabelList->GetSelection() > 0);
}

void ManageTagDlg::OnMoveDownUpdate(wxUpdateUIEvent& event)
{
    const int selected = pLabelList->GetSelection();
    event.Enable(selected != wxNOT_FOUND &&
                 selected + 1 < static_cast<int>(pLabelList->GetCount()));
}
