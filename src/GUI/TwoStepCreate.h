#pragma once

// Our dialogs, panels and wizard pages are made in the toolkit's two steps: a
// constructor that builds no window (for creation by name) or one that calls
// Create, and a Create that makes the window, then puts in its controls, then
// sizes it. These are that Create, once for each kind of window; the class
// hands over its own CreateControls (a private one will do: the class takes
// its address).

#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/wizard.h>

// How a dialog takes its size once its controls are in.
enum class DialogSizing
{
    // As its sizer asks, and never smaller.
    fitted,
    // As it was made: the dialog sizes itself afterwards.
    asMade,
};

// Makes `dialog`'s window, which keeps its events from its parent, then its
// controls, sizes it and centres it on its parent. False when the toolkit
// could not make the window.
template <class Dialog>
bool CreateDialogInTwoSteps(Dialog& dialog, void (Dialog::*createControls)(), wxWindow* parent,
                            wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style,
                            DialogSizing sizing = DialogSizing::fitted)
{
    dialog.SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!dialog.wxDialog::Create(parent, id, caption, pos, size, style, wxDialogNameStr))
        return false;
    (dialog.*createControls)();
    if (wxSizer* sizer = dialog.GetSizer(); sizer && sizing == DialogSizing::fitted)
        sizer->SetSizeHints(&dialog);
    dialog.Centre(wxBOTH);
    return true;
}

// Where a panel stands once its controls are in.
enum class PanelPlace
{
    // Where it was made: its parent's sizer places it.
    asMade,
    // Centred on its parent, as the option pages stand until the options
    // dialog places them.
    centred,
};

// Makes `panel`'s window, then its controls. False when the toolkit could not
// make the window.
template <class Panel>
bool CreatePanelInTwoSteps(Panel& panel, void (Panel::*createControls)(), wxWindow* parent,
                           wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                           PanelPlace place = PanelPlace::asMade)
{
    if (!panel.wxPanel::Create(parent, id, pos, size, style, wxPanelNameStr))
        return false;
    (panel.*createControls)();
    if (place == PanelPlace::centred)
        panel.Centre(wxBOTH);
    return true;
}

// Makes `page`'s window in `wizard`, with no page linked before or after it
// yet, then its controls, and fits it to them. False when the toolkit could
// not make the window.
template <class Page>
bool CreateWizardPageInTwoSteps(Page& page, void (Page::*createControls)(), wxWizard* wizard)
{
    if (!page.wxWizardPageSimple::Create(wizard, nullptr, nullptr, wxBitmapBundle()))
        return false;
    (page.*createControls)();
    page.GetSizer()->Fit(&page);
    return true;
}
