#pragma once

// The main window: the hub of the program. It holds the notebook of the two
// tabs, owns the global hot keys and the live option values, and is reached
// by every other part through the global `mainFrame`.

#include "MainFrameOptions.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <memory>

class MyClipboardBaseFormatFilter;
class MyTabFrameBase;
class SNFrame;
class WindowManagerHelper;
class wxBookCtrlEvent;
class wxNotebook;
class wxWizard;

class MainFrame : public wxFrame, public MainFrameOptions
{
public:
    MainFrame();
    ~MainFrame() override;

    bool Create(wxWindow* parent, wxWindowID id = 10000, const wxString& caption = "Kestrilog",
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(450, 730),
                long style = wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX |
                             wxRESIZE_BORDER | wxCLIP_CHILDREN | wxWANTS_CHARS);
    void CreateControls();
    void InitDialog() override;

    // The way out of the program: asks first unless forced; never destroys
    // the window under a running modal dialog.
    void Quit(bool force);

    // Reads every option into its field, registers the five hot keys and
    // builds the filters. Called once by Create.
    void LoadOptions();
    // Rebuilds the hot-key program filter and the base capture filter from
    // the configuration.
    void ApplyFilters();
    // Whether the program in front is one in which hot keys and mouse
    // triggers do nothing ("/Options/HotKeyAppsFilter").
    bool IsHotKeyDisabledForForegroundApp();
    // Writes back the values that change while the program runs.
    void SaveOptions();
    // Saves what must survive the end of the session, while the
    // configuration store is still open.
    void SaveState();

    SNFrame* pSnippetsTab = nullptr;
    // The history tab; the notebook's first page.
    MyTabFrameBase* pHistoryTab = nullptr;
    wxNotebook* pNotebook = nullptr;
    // Set only by the notebook's page change; menu and update-UI events that
    // the window does not handle go to it.
    MyTabFrameBase* pCurrentTab = nullptr;
    // The open modeless wizards; each clears its pointer when it goes.
    wxWizard* pTutorialWizard = nullptr;
    wxWizard* pCleanupWizard = nullptr;
    // While false, minimizing does not hide the window to the tray.
    bool controlsCreated = false;
    // Set by code that shows a modal dialog while the dialog runs.
    bool modalDialogOpen = false;
    // The capture gate: clipboard changes are taken only while it is open.
    bool clipboardMonitorGate = false;
    wxString frameTitle;
    // "*", then the lower-case file names of the programs in which hot keys
    // do nothing, each followed by "*".
    wxString hotKeyAppsPattern;
    // The capture filter the tabs use when they save the clipboard.
    std::unique_ptr<MyClipboardBaseFormatFilter> pBaseFormatFilter;

private:
    void OnExit(wxCommandEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnForwardToTab(wxCommandEvent& event);
    void OnForwardToTab(wxUpdateUIEvent& event);
    void ForwardToTab(wxEvent& event);

    void RegisterHotKeys();
    void StopEventSources();
    void EndModalDialogs();
    bool IsInsideModalLoop() const;

    std::unique_ptr<WindowManagerHelper> pLayoutHelper;
    bool layoutHelperPushed = false;
    wxTimer destroyTimer;

    wxDECLARE_ABSTRACT_CLASS(MainFrame);
    wxDECLARE_EVENT_TABLE();
};

// The one main window; null until it exists and after it is gone.
extern MainFrame* mainFrame;
