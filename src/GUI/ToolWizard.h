#pragma once

// The base of the clip tools' wizards: "< Back" is offered only where there
// is a page before the one shown, and each page comes with the keyboard on
// "Next >" (or "Finish"), so that Return goes on; the first-run wizard
// shares that rule.

#include <wx/wizard.h>

class ToolWizard : public wxWizard
{
public:
    // Shows the page; "< Back" is offered only where there is a page before,
    // and "Next >" has the focus.
    bool ShowPage(wxWizardPage* page, bool goingForward = true) override;

protected:
    ToolWizard() = default;

    wxDECLARE_ABSTRACT_CLASS(ToolWizard);
};

// Gives a wizard's "Next >" (or "Finish") the keyboard when it is enabled.
// The toolkit gives a new page's first control the focus, often a button or
// a multi-line field of the page, which takes Return for itself.
void FocusForwardButton(wxWizard& wizard);
