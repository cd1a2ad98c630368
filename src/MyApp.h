#pragma once

#include <wx/app.h>

// The application object: starts the program and owns its lifetime.
class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(MyApp);
