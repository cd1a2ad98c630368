#include "Options/COPApplicationFilters.h"

#include "GUI/TwoStepCreate.h"
#include "Options/ListColumnFit.h"
#include "Options/MainFrameOptions.h"
#include "Platform/AppIcons.h"
#include "Utility/AppFolders.h"
#include "Utility/CAddApplicationButton.h"
#include "Utility/Helpers.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

namespace {

constexpr int iconSize = 16;

} // namespace

wxIMPLEMENT_CLASS(COPFApplicationList, wxPanel);

wxBEGIN_EVENT_TABLE(COPFApplicationList, wxPanel)
    EVT_APPLICATION_SELECTED(ID_ADD, COPFApplicationList::OnApplicationSelected)
    EVT_BUTTON(ID_DELETE, COPFApplicationList::OnDeleteClick)
    EVT_UPDATE_UI(ID_DELETE, COPFApplicationList::OnUpdateDelete)
wxEND_EVENT_TABLE()

COPFApplicationList::COPFApplicationList(const char* listKey, const char* text)
    : key(listKey), explanation(text)
{}

COPFApplicationList::~COPFApplicationList()
{
    // The list lends the image list; it must not draw with it any more.
    if (pListCtrl)
        pListCtrl->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

bool COPFApplicationList::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style)
{
    return CreatePanelInTwoSteps(*this, &COPFApplicationList::CreateControls, parent, id, pos, size,
                                 style, PanelPlace::centred);
}

void COPFApplicationList::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(5, 5, 0, wxALL, 5);
    auto* text = new wxStaticText(this, wxID_STATIC, wxGetTranslation(explanation));
    text->Wrap(Scaled(this, 450));
    sizer->Add(text, 0, wxEXPAND | wxALL, 10);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(row, 1, wxALIGN_CENTER_HORIZONTAL, 0);
    pListCtrl = new wxListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(Scaled(this, 200), -1),
                               wxLC_REPORT | wxVSCROLL | wxHSCROLL);
    row->Add(pListCtrl, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0, 0, 0);
    buttons->Add(new CAddApplicationButton(this, ID_ADD, _("&Add new")), 0, wxALL, 10);
    buttons->Add(new wxButton(this, ID_DELETE, _("&Delete")), 0, wxLEFT | wxRIGHT, 10);

    Load();
}

void COPFApplicationList::Load()
{
    pListCtrl->InsertColumn(0, _("Application list"), wxLIST_FORMAT_LEFT);
    KeepColumnFillingList(pListCtrl);

    imageList.Create(iconSize, iconSize, true, 1);
    pListCtrl->SetImageList(&imageList, wxIMAGE_LIST_SMALL);
    const wxImage unknown =
        LoadImageFromResourceZip(resourceZipUrl, "icons/unknown_app_icon.png", wxBITMAP_TYPE_PNG);
    imageList.Add(unknown.IsOk() ? wxBitmap(unknown) : wxBitmap(iconSize, iconSize));

    wxStringTokenizer pieces(ReadStoredText(wxConfigBase::Get(false), key), "*");
    while (pieces.HasMoreTokens()) {
        const wxString piece = pieces.GetNextToken();
        if (!piece.empty())
            AddApplication(piece, true);
    }
}

void COPFApplicationList::AddApplication(const wxString& path, bool loading)
{
    const wxString name = wxFileName(path).GetFullName();
    if (!loading) {
        if (path.Contains("*")) {
            wxMessageBox(wxString::Format(_("\"%s\" cannot be listed: the list separates its "
                                            "programs with \"*\", which this path holds."),
                                          path),
                         "Message", wxOK | wxCENTRE);
            return;
        }
        for (int item = 0; item < pListCtrl->GetItemCount(); ++item) {
            if (pListCtrl->GetItemText(item).IsSameAs(name, false)) {
                // Shown as it stands, in every language.
                wxMessageBox("This application already in the list.", "Message", wxOK | wxCENTRE);
                return;
            }
        }
    }
    if (!iconFinder)
        iconFinder = std::make_unique<platform::AppIconFinder>();
    int image = 0;
    const wxImage icon = iconFinder->Find(path.utf8_string(), iconSize);
    if (icon.IsOk())
        image = imageList.Add(wxBitmap(icon));
    const long item = pListCtrl->InsertItem(pListCtrl->GetItemCount(), name, image < 0 ? 0 : image);
    paths.insert(paths.begin() + item, path);
}

void COPFApplicationList::OnApplicationSelected(wxCommandEvent& event)
{
    AddApplication(event.GetString(), false);
}

void COPFApplicationList::OnDeleteClick(wxCommandEvent&)
{
    long item = pListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    while (item != -1) {
        pListCtrl->DeleteItem(item);
        paths.erase(paths.begin() + item);
        item = pListCtrl->GetNextItem(item - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    if (pListCtrl->GetItemCount() > 0)
        pListCtrl->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void COPFApplicationList::OnUpdateDelete(wxUpdateUIEvent& event)
{
    event.Enable(pListCtrl->GetSelectedItemCount() > 0);
}

wxString COPFApplicationList::JoinPaths(const std::vector<wxString>& list)
{
    wxString value;
    for (const wxString& path : list)
        value << path << "*";
    return value;
}

void COPFApplicationList::Save()
{
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(key, JoinPaths(paths));
}

wxIMPLEMENT_CLASS(COPFProblemApplication, COPFApplicationList);

COPFProblemApplication::COPFProblemApplication(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style)
    : COPFApplicationList(
          "/Options/Filters/ProblemApps",
          wxTRANSLATE("If attempts to get data from the clipboard cause problems with some "
                      "applications - add them to this list. Kestrilog won't try to get data "
                      "from these applications."))
{
    Create(parent, id, pos, size, style);
}

wxIMPLEMENT_CLASS(COPFHotKeyInApplication, COPFApplicationList);

COPFHotKeyInApplication::COPFHotKeyInApplication(wxWindow* parent, wxWindowID id,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : COPFApplicationList("/Options/HotKeyAppsFilter",
                          wxTRANSLATE("If you want Kestrilog to ignore hot keys pressing in some "
                                      "applications (in games, for example), just add them to "
                                      "this list."))
{
    Create(parent, id, pos, size, style);
}
