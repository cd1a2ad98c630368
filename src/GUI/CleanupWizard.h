#pragma once

// The modeless clean-up wizard over the clip history, opened by the main
// window (one at a time). For now it holds its welcome page only; when it
// goes, it tells the main window, which gives the history tab back its list
// of all clips.

#include <wx/wizard.h>

class CleanupWizard : public wxWizard
{
public:
    enum
    {
        ID_WIZARD = 10036,
    };

    CleanupWizard(wxWindow* parent, wxWindowID id = ID_WIZARD,
                  const wxPoint& pos = wxDefaultPosition);
    ~CleanupWizard() override;

    int startClipCount = 0;
    wxULongLong startFileSize = 0;
    // The page the opener shows first.
    wxWizardPageSimple* pFirstPage = nullptr;

private:
    void CreateControls();
};
