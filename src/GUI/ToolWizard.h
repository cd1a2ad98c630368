#pragma once

// The base of the clip tools' wizards: "< Back" is offered only where there
// is a page before the one shown.

#include <wx/wizard.h>

class ToolWizard : public wxWizard
{
public:
    // Shows the page; "< Back" is offered only where there is a page before.
    bool ShowPage(wxWizardPage* page, bool goingForward = true) override;

protected:
    ToolWizard() = default;

    wxDECLARE_ABSTRACT_CLASS(ToolWizard);
};
