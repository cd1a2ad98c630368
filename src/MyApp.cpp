#include "MyApp.h"

#include "MainFrame.h"

#include <wx/uilocale.h>

bool MyApp::OnInit()
{
    // Under the "C" locale, non-ASCII conversions to wxString silently fail.
    wxUILocale::UseDefault();
    SetAppName("Kestrilog");

    auto* frame = new MainFrame();
    if (!frame->Create(nullptr)) {
        delete frame;
        return false;
    }
    frame->Show();
    SetTopWindow(frame);
    return true;
}

int MyApp::OnExit()
{
    return wxApp::OnExit();
}
