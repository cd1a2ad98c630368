#pragma once

// The modal "Clip Viewer" of one stored clip: its picture fitted into the
// window or at its actual size with scroll bars, its description and when it
// was captured and how large it is. "Save to file..." writes the picture at
// full size; "Delete" asks the history tab to delete the clip after the
// viewer has closed. Remembers its size and state ("ClipViwerDlg") and the
// display mode ("/Options/ClipView/ActualSize").

#include "Core/MCContentData.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/intl.h>

#include <memory>

class HistoryHost;
class WindowManagerHelper;
class wxCheckBox;
class wxGenericStaticBitmap;
class wxScrolledWindow;
class wxStaticText;

class ClipViewerDlg : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10023,
        ID_SAVE = 10024,
        ID_DELETE = 10025,
        ID_SCROLLED_PANEL = 10026,
        ID_ACTUAL_SIZE = 10027,
        ID_FIT = 10028,
    };

    // Pictures larger than this in either direction are neither shown nor saved.
    static constexpr int maxPictureSide = 8000;

    // Builds no window; for creation by name.
    ClipViewerDlg();
    // Shows clip `clipId` of the history's database, which `history` holds.
    ClipViewerDlg(wxWindow* parent, HistoryHost& history, int clipId, wxWindowID id = ID_DIALOG,
                  const wxString& caption = _("Clip Viewer"),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                               wxTAB_TRAVERSAL);
    ~ClipViewerDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    // Shows the picture scaled down to the room the panel has (never
    // enlarged); nothing at actual size or without a picture.
    void FitPicture();

    wxScrolledWindow* pScrolledPanel = nullptr;
    wxGenericStaticBitmap* pPicture = nullptr;
    wxStaticText* pDescriptionText = nullptr;
    wxStaticText* pInformationText = nullptr;
    wxCheckBox* pActualSizeCheck = nullptr;
    std::unique_ptr<WindowManagerHelper> pLayoutHelper;
    MCContentDataPtr clip;
    // The picture at full size; empty without one or when it is too large.
    wxBitmap bitmap;
    int clipId = 0;
    HistoryHost* history = nullptr;
    // Set by "Delete"; the history tab deletes the clip when it is set.
    bool deleteRequested = false;

private:
    void CreateControls();
    void LoadClip();
    // Grows the minimum size, and the dialog, to what the controls need.
    void KeepControlsInView();

    void OnSize(wxSizeEvent& event);
    void OnFitPicture(wxCommandEvent& event);
    void OnSaveClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnActualSizeClick(wxCommandEvent& event);

    bool layoutHelperPushed = false;

    wxDECLARE_DYNAMIC_CLASS(ClipViewerDlg);
    wxDECLARE_EVENT_TABLE();
};
