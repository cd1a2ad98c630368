#pragma once

// Going through the first-run wizard of the main window as a user does:
// which wizard and page are up, bringing its window to the front as a click
// on it does, and waiting for a page.

#include "App/MainWindow/MainFrame.h"
#include "Options/MyWizard.h"
#include "TestSupport.h"

#include <string>

namespace firstrunwizard {

// The main window's open wizard, or nullptr.
inline MyWizard* Wizard()
{
    return mainFrame ? dynamic_cast<MyWizard*>(mainFrame->pTutorialWizard) : nullptr;
}

// The open wizard's current page when it is a `Page`, else nullptr.
template <typename Page>
Page* CurrentPage()
{
    MyWizard* wizard = Wizard();
    return wizard ? dynamic_cast<Page*>(wizard->GetCurrentPage()) : nullptr;
}

template <typename Page>
bool WaitForPage()
{
    return testsupport::WaitFor([] { return CurrentPage<Page>() != nullptr; });
}

inline wxWindow* NextButton()
{
    return Wizard()->FindWindow(wxID_FORWARD);
}

// The wizard's window, as the window manager lists it; "" when none.
std::string WizardWindowOnScreen();

// Brings the wizard to the front, as a user's click on it does (asking
// again while the window manager has not yet taken the window).
bool ActivateWizard();

} // namespace firstrunwizard
