#pragma once

// The wizard that saves the clips selected in the history tree to files. Its
// pages are not there yet: Run reports that there is nothing to show.

#include <wx/wizard.h>

class CHTreeCtrl;

class ExportWizard : public wxWizard
{
public:
    enum
    {
        ID_WIZARD = 10014,
    };

    ExportWizard(wxWindow* parent, CHTreeCtrl* tree, wxWindowID id = ID_WIZARD,
                 const wxPoint& pos = wxDefaultPosition);

    // Runs the wizard from its first page; false when it has no page.
    bool Run();

    CHTreeCtrl* pTree;
    wxWizardPage* pFirstPage = nullptr;
};
