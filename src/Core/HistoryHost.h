#pragma once

// What the history tree, the clip tooltips and the clip tools need of the
// main window: its tooltip options, hiding its tooltips, its history tab's
// clip database and the end of a clean-up wizard. The main window implements
// it, so nothing below the application includes the application's headers.
// It is the host from its construction to the end of its destructor's body;
// while there is none (tools and tests without a main window) the callers
// use the options' defaults and do without the rest.

#include "Core/ClipTooltipText.h"

class MyDataProvider;
class wxWindow;

class HistoryHost
{
public:
    // The main window while it exists; null before and after.
    static HistoryHost* Get();

    // "/Options/ClipInfoAtTop" and "/Options/UseOwnWordWrapForTooltips" as
    // they are now.
    virtual ClipTooltipLayout GetClipTooltipLayout() const = 0;
    // Hides the text tooltip and closes the picture preview.
    virtual void HideTooltip() = 0;
    // The clip database of the history tab; null while there is none.
    virtual MyDataProvider* GetHistoryDataProvider() = 0;
    // The clean-up wizard `wizard` is being destroyed: the host forgets it
    // and, unless it is going itself, lists every clip again.
    virtual void CleanupWizardClosed(wxWindow* wizard) = 0;

    HistoryHost(const HistoryHost&) = delete;
    HistoryHost& operator=(const HistoryHost&) = delete;

protected:
    HistoryHost();
    virtual ~HistoryHost();
    // Stops being the host; for the end of the destructor's body, before the
    // window's parts go.
    void LeaveHost();
};

// The tooltip layout of the host, or the options' defaults without one.
ClipTooltipLayout CurrentClipTooltipLayout();
