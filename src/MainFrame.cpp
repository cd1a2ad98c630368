#include "MainFrame.h"

#include "Utility/WindowManagerHelper.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

MainFrame* mainFrame = nullptr;

MainFrame::MainFrame() = default;

MainFrame::~MainFrame()
{
    // After the end of the session the store is closed and nothing is saved.
    if (wxConfigBase::Get(false) && pLayoutHelper)
        pLayoutHelper->SaveWindowLayout();
    if (layoutHelperPushed)
        PopEventHandler();
    if (mainFrame == this)
        mainFrame = nullptr;
}

bool MainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                       const wxSize& size, long style)
{
    const wxSize minSize(400, 450);
    pLayoutHelper = std::make_unique<WindowManagerHelper>(this, "SelDlg");
    wxPoint position = pos;
    wxSize layoutSize = size;
    pLayoutHelper->LoadWindowLayout(position, layoutSize, minSize);

    if (!wxFrame::Create(parent, id, caption, position, layoutSize, style))
        return false;
    PushEventHandler(pLayoutHelper.get());
    layoutHelperPushed = true;
    const double scale = GetContentScaleFactor();
    SetMinSize(wxSize(static_cast<int>(minSize.x * scale), static_cast<int>(minSize.y * scale)));
    SetName("MainFrame");
    CreateControls();
    Show();
    return true;
}

void MainFrame::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxPanel(this, wxID_ANY), 1, wxEXPAND);
    SetSizer(sizer);
}

void MainFrame::SaveState()
{
    if (pLayoutHelper)
        pLayoutHelper->SaveWindowLayout();
}

void MainFrame::Quit(bool force)
{
    if (modalDialogOpen && !force)
        return;
    if (!force && wxMessageBox(_("Quit program?"), wxTheApp->GetAppDisplayName(),
                               wxOK | wxCANCEL | wxICON_INFORMATION, this) != wxOK)
        return;
    if (!modalDialogOpen) {
        Show(false);
        Iconize(true);
    }
    if (IsInsideModalLoop()) {
        // A forced quit under a running dialog: end the dialog, and destroy
        // the window only once the code that showed it has got control back.
        EndModalDialogs();
        Show(false);
        destroyTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (!IsInsideModalLoop())
                Destroy();
            else
                destroyTimer.StartOnce(20);
        });
        destroyTimer.StartOnce(20);
        return;
    }
    Destroy();
}

bool MainFrame::IsInsideModalLoop() const
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return active && active != wxTheApp->GetMainLoop();
}

void MainFrame::EndModalDialogs()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
}
