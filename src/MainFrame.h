#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class WindowManagerHelper;

// The main window: the hub of the program.
class MainFrame : public wxFrame
{
public:
    MainFrame();
    ~MainFrame() override;
    bool Create(wxWindow* parent, wxWindowID id = 10000, const wxString& caption = "Kestrilog",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(450, 730),
                long style = wxDEFAULT_FRAME_STYLE);

    // Saves what must survive the end of the session while the configuration
    // store is still open (the window placement).
    void SaveState();
    // The way out of the program: asks first unless forced; never destroys
    // the window under a running modal dialog.
    void Quit(bool force);

    // Set by code that shows a modal dialog while the dialog runs.
    bool modalDialogOpen = false;

private:
    void CreateControls();
    void EndModalDialogs();
    bool IsInsideModalLoop() const;

    std::unique_ptr<WindowManagerHelper> pLayoutHelper;
    bool layoutHelperPushed = false;
    wxTimer destroyTimer;
};

// The one main window; null until it exists and after it is gone.
extern MainFrame* mainFrame;
