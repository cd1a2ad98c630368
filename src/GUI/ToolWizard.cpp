#include "GUI/ToolWizard.h"

wxIMPLEMENT_ABSTRACT_CLASS(ToolWizard, wxWizard);

bool ToolWizard::ShowPage(wxWizardPage* page, bool goingForward)
{
    if (!wxWizard::ShowPage(page, goingForward))
        return false;
    // The toolkit leaves it enabled on the first page here.
    if (wxWindow* back = FindWindow(wxID_BACKWARD); back && GetCurrentPage())
        back->Enable(HasPrevPage(GetCurrentPage()));
    FocusForwardButton(*this);
    return true;
}

void FocusForwardButton(wxWizard& wizard)
{
    if (wxWindow* forward = wizard.FindWindow(wxID_FORWARD); forward && forward->IsEnabled())
        forward->SetFocus();
}
