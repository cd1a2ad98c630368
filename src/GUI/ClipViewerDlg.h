#pragma once

// The modal viewer of one stored picture clip: its picture at actual size,
// its description, and "Delete", which asks the history tab to delete the
// clip after the viewer has closed. Remembers its size and state.

#include "Core/MCContentDataBase.h"

#include <wx/dialog.h>
#include <wx/intl.h>

#include <memory>

class WindowManagerHelper;
class wxScrolledWindow;
class wxGenericStaticBitmap;
class wxStaticText;

class ClipViewerDlg : public wxDialog
{
public:
    // Ids of the dialog and its controls.
    enum
    {
        ID_DIALOG = 10023,
        ID_SCROLLED_PANEL = 10026,
        ID_DELETE = 10025,
    };

    // Builds no window; for creation by name.
    ClipViewerDlg();
    ClipViewerDlg(wxWindow* parent, int clipId, wxWindowID id = ID_DIALOG,
                  const wxString& caption = _("Clip Viewer"),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                               wxTAB_TRAVERSAL);
    ~ClipViewerDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                const wxSize& size, long style);

    int clipId = 0;
    // Set by "Delete"; the history tab deletes the clip when it is set.
    bool deleteRequested = false;

private:
    void CreateControls();
    void LoadClip();
    void OnDeleteClick(wxCommandEvent& event);

    wxScrolledWindow* pScrolledPanel = nullptr;
    wxGenericStaticBitmap* pPicture = nullptr;
    wxStaticText* pDescriptionText = nullptr;
    std::unique_ptr<WindowManagerHelper> pLayoutHelper;
    bool layoutHelperPushed = false;

    wxDECLARE_DYNAMIC_CLASS(ClipViewerDlg);
    wxDECLARE_EVENT_TABLE();
};
