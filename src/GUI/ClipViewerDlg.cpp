#include "GUI/ClipViewerDlg.h"

#include "Core/ClipDescription.h"
#include "Core/ExportNames.h"
#include "Core/HistoryHost.h"
#include "Core/MyDataProvider.h"
#include "GUI/TwoStepCreate.h"
#include "Platform/FileDialog.h"
#include "Utility/Helpers.h"
#include "Utility/WindowManagerHelper.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/generic/statbmpg.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

const char* const actualSizeKey = "/Options/ClipView/ActualSize";
const char* const pictureWildcard = "PNG file(*.png)|*.png|Windows bitmap file(*.bmp)|*.bmp|JPEG "
                                    "file(*.jpg)|*.jpg|XPM file(*.xpm)|*.xpm";

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ClipViewerDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ClipViewerDlg, wxDialog)
    EVT_SIZE(ClipViewerDlg::OnSize)
    EVT_BUTTON(ClipViewerDlg::ID_FIT, ClipViewerDlg::OnFitPicture)
    EVT_BUTTON(ClipViewerDlg::ID_SAVE, ClipViewerDlg::OnSaveClick)
    EVT_BUTTON(ClipViewerDlg::ID_DELETE, ClipViewerDlg::OnDeleteClick)
    EVT_CHECKBOX(ClipViewerDlg::ID_ACTUAL_SIZE, ClipViewerDlg::OnActualSizeClick)
wxEND_EVENT_TABLE()

ClipViewerDlg::ClipViewerDlg() = default;

ClipViewerDlg::ClipViewerDlg(wxWindow* parent, HistoryHost& history, int clipId, wxWindowID id,
                             const wxString& caption, const wxPoint& pos, const wxSize& size,
                             long style)
    : clipId(clipId), history(&history)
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
    if (!CreateDialogInTwoSteps(*this, &ClipViewerDlg::CreateControls, parent, id, caption, pos,
                                size, style, DialogSizing::asMade))
        return false;

    // Before the stored layout: a stored size below it is raised to it.
    SetMinSize(FromDIP(wxSize(400, 500)));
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

    const wxConfigBase* config = wxConfigBase::Get(false);
    pActualSizeCheck->SetValue(config ? config->ReadBool(actualSizeKey, true) : true);
    LoadClip();
    KeepControlsInView();
    return true;
}

void ClipViewerDlg::KeepControlsInView()
{
    // The buttons and the information line must fit, whatever the font:
    // the minimum grows to what they need (the picture area scrolls or
    // shrinks, and a long description is cut short with an ellipsis).
    const wxSize frame = GetSize() - GetClientSize();
    wxSize minimum = GetMinSize();
    minimum.IncTo(GetSizer()->CalcMin() + frame);
    SetMinSize(minimum);
    if (IsMaximized())
        return;
    wxSize size = GetSize();
    if (size.x >= minimum.x && size.y >= minimum.y)
        return;
    size.IncTo(minimum);
    SetSize(size);
    Centre();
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
    auto* fitButton = new wxButton(pScrolledPanel, ID_FIT, wxString());
    fitButton->Hide();
    fitButton->Disable();
    pictureSizer->Add(fitButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    pictureSizer->AddStretchSpacer();
    sizer->Add(pScrolledPanel, 1, wxEXPAND | wxALL, 5);

    pDescriptionText = new wxStaticText(this, wxID_STATIC, wxString(), wxDefaultPosition,
                                        wxDefaultSize, wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE);
    sizer->Add(pDescriptionText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    pInformationText = new wxStaticText(this, wxID_STATIC, wxString());
    sizer->Add(pInformationText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    buttons->Add(new wxButton(this, ID_SAVE, _("Save to file...")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, ID_DELETE, _("Delete")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    pActualSizeCheck = new wxCheckBox(this, ID_ACTUAL_SIZE, _("Actual size"));
    buttons->Add(pActualSizeCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(5, 5, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Cancel, the one button that closes the viewer, is the one Return
    // presses; the keyboard starts on it, not on "Save to file...".
    auto* cancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
    buttons->Add(cancel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    cancel->SetDefault();
    cancel->SetFocus();
}

void ClipViewerDlg::LoadClip()
{
    MyDataProvider* provider = history ? history->GetHistoryDataProvider() : nullptr;
    clip = provider ? provider->GetMCContentDataFromDB(clipId, true) : nullptr;
    // A clip the database cannot return shows an empty viewer.
    if (clip) {
        pDescriptionText->SetLabel(_("Description: ") + clip->description);
        wxString information = wxString::Format(
            _("\n   Created : %s  \t  size : %s bytes"),
            clip->created.IsValid() ? clip->created.Format("%c", wxDateTime::Local) : wxString(),
            wxString::Format("%i", clip->datasize));
        information.Replace("\n   ", wxString());
        pInformationText->SetLabel(_("Information: ") + information);
        bitmap = GetBitmapFromContent(clip);
    }
    if (bitmap.IsOk() &&
        (bitmap.GetWidth() > maxPictureSide || bitmap.GetHeight() > maxPictureSide))
        bitmap = wxBitmap();

    // Applied once the dialog is shown and laid out.
    wxCommandEvent apply(wxEVT_CHECKBOX, ID_ACTUAL_SIZE);
    apply.SetInt(pActualSizeCheck->GetValue());
    GetEventHandler()->AddPendingEvent(apply);
}

void ClipViewerDlg::OnActualSizeClick(wxCommandEvent&)
{
    const bool actualSize = pActualSizeCheck->GetValue();
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->Write(actualSizeKey, actualSize);
    if (!actualSize) {
        pScrolledPanel->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
        FitPicture();
        return;
    }
    pScrolledPanel->ShowScrollbars(wxSHOW_SB_DEFAULT, wxSHOW_SB_DEFAULT);
    pPicture->SetBitmap(bitmap.IsOk() ? bitmap : wxNullBitmap);
    if (bitmap.IsOk())
        pScrolledPanel->SetVirtualSize(bitmap.GetWidth(), bitmap.GetHeight());
    pScrolledPanel->Layout();
    Layout();
}

void ClipViewerDlg::FitPicture()
{
    if (pActualSizeCheck->GetValue() || !bitmap.IsOk())
        return;
    const wxSize client = pScrolledPanel->GetClientSize();
    const int width = client.x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int height = client.y - wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    if (width > 0 && height > 0 && (bitmap.GetHeight() > height || bitmap.GetWidth() > width)) {
        const double scale = std::min(static_cast<double>(height) / bitmap.GetHeight(),
                                      static_cast<double>(width) / bitmap.GetWidth());
        const int scaledWidth = std::max(1, static_cast<int>(bitmap.GetWidth() * scale));
        const int scaledHeight = std::max(1, static_cast<int>(bitmap.GetHeight() * scale));
        pPicture->SetBitmap(wxBitmap(
            bitmap.ConvertToImage().Scale(scaledWidth, scaledHeight, wxIMAGE_QUALITY_HIGH)));
    } else {
        pPicture->SetBitmap(bitmap);
    }
    pScrolledPanel->SetVirtualSize(pScrolledPanel->GetClientSize());
    pScrolledPanel->Layout();
    Layout();
}

void ClipViewerDlg::OnFitPicture(wxCommandEvent&)
{
    FitPicture();
}

void ClipViewerDlg::OnSize(wxSizeEvent& event)
{
    if (pActualSizeCheck && pActualSizeCheck->GetValue()) {
        pScrolledPanel->Refresh();
    } else if (pActualSizeCheck) {
        // After the new layout is done.
        wxCommandEvent fit(wxEVT_BUTTON, ID_FIT);
        GetEventHandler()->AddPendingEvent(fit);
    }
    event.Skip();
}

void ClipViewerDlg::OnSaveClick(wxCommandEvent&)
{
    const wxString name = ClipFileName(clipId, clip ? clip->title : wxString());
    platform::FileDialog dialog(this, "Select a file", wxString(), name, pictureWildcard,
                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK || !bitmap.IsOk())
        return;
    // A failed save shows nothing.
    wxLogNull quiet;
    const wxString path = dialog.GetPath();
    bitmap.ConvertToImage().SaveFile(path, GetBitmapTypeByExtension(path));
}

void ClipViewerDlg::OnDeleteClick(wxCommandEvent&)
{
    deleteRequested = true;
    if (IsModal())
        EndModal(0);
    else
        Close();
}
