#include "GUI/ClipViewerDlg.h"

#include "Core/ClipDescription.h"
#include "Core/MyDataProvider.h"
#include "GUI/HistoryData.h"
#include "Utility/WindowManagerHelper.h"

#include <wx/button.h>
#include <wx/generic/statbmpg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// Pictures larger than this in either direction are not shown.
constexpr int maxPictureSide = 8000;

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ClipViewerDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ClipViewerDlg, wxDialog)
    EVT_BUTTON(ID_DELETE, ClipViewerDlg::OnDeleteClick)
wxEND_EVENT_TABLE()

ClipViewerDlg::ClipViewerDlg() = default;

ClipViewerDlg::ClipViewerDlg(wxWindow* parent, int clipId, wxWindowID id, const wxString& caption,
                             const wxPoint& pos, const wxSize& size, long style)
    : clipId(clipId)
{
    Create(parent, id, caption, pos, size, style);
}

ClipViewerDlg::~ClipViewerDlg()
{
    if (pLayoutHelper) {
        pLayoutHelper->SaveWindowLayout();
        if (layoutHelperPushed)
            RemoveEventHandler(pLayoutHelper.get());
    }
}

bool ClipViewerDlg::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                           const wxPoint& pos, const wxSize& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style, "dialog"))
        return false;
    CreateControls();
    Centre();

    pLayoutHelper = std::make_unique<WindowManagerHelper>(this, "ClipViwerDlg");
    wxPoint storedPosition = GetPosition();
    wxSize storedSize = size;
    pLayoutHelper->LoadWindowLayout(storedPosition, storedSize);
    // Only the size is taken back; the viewer stands centred on its parent.
    SetSize(storedSize.x, storedSize.y);
    Centre();
    if (pLayoutHelper->IsMaximized())
        Maximize();
    PushEventHandler(pLayoutHelper.get());
    layoutHelperPushed = true;
    SetMinSize(FromDIP(wxSize(400, 500)));
    LoadClip();
    return true;
}

void ClipViewerDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    pScrolledPanel = new wxScrolledWindow(this, ID_SCROLLED_PANEL, wxDefaultPosition, wxDefaultSize,
                                          wxHSCROLL | wxVSCROLL | wxNO_BORDER, "panel");
    pScrolledPanel->SetScrollRate(1, 1);
    auto* pictureSizer = new wxBoxSizer(wxVERTICAL);
    pScrolledPanel->SetSizer(pictureSizer);
    pictureSizer->AddStretchSpacer();
    pPicture = new wxGenericStaticBitmap(pScrolledPanel, wxID_ANY, wxNullBitmap);
    pictureSizer->Add(pPicture, 0, wxALIGN_CENTER_HORIZONTAL);
    pictureSizer->AddStretchSpacer();
    sizer->Add(pScrolledPanel, 1, wxEXPAND | wxALL, 5);

    pDescriptionText = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(pDescriptionText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_DELETE, _("Delete")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 5);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
}

void ClipViewerDlg::LoadClip()
{
    // A clip the database cannot return shows an empty picture area.
    MyDataProvider* provider = GetHistoryDataProvider(this);
    if (!provider)
        return;
    pDescriptionText->SetLabel(_("Description: ") + provider->GetDescriptionById(clipId));
    wxBitmap bitmap = GetBitmapFromContent(provider->GetClipboardContentDataBase(clipId));
    if (!bitmap.IsOk() || bitmap.GetWidth() > maxPictureSide || bitmap.GetHeight() > maxPictureSide)
        return;
    pPicture->SetBitmap(bitmap);
    pScrolledPanel->SetVirtualSize(bitmap.GetWidth(), bitmap.GetHeight());
    pScrolledPanel->Layout();
}

void ClipViewerDlg::OnDeleteClick(wxCommandEvent&)
{
    deleteRequested = true;
    if (IsModal())
        EndModal(0);
    else
        Close();
}
