#pragma once

// What the tabs need of the program around them, besides the window that
// shows them (WindowPresenter), the live options they read (MainFrameOptions)
// and the paste road (PasteService): the capture gate and the base capture
// filter, the usage counters, the hot-key program filter, the other tab, and
// the switches of the options that their menus flip. `MainFrame` implements
// it and hands it to each tab when it makes it; it outlives them.

#include "Options/MainFrameOptions.h"

class CaptureGate;
class HistoryHost;
class MyClipboardBaseFormatFilter;
class SNFrame;
class wxString;

class TabServices
{
public:
    // The history's host: its database, its tab and the clean-up wizard, as
    // the history tree and the database options reach them.
    virtual HistoryHost& History() = 0;
    // The capture gate: clipboard changes are taken only while it is open.
    virtual CaptureGate& Gate() = 0;
    // Told by the capture running now that it read nothing because the
    // clipboard changed hands while it read.
    virtual void CaptureReadWasVoid() = 0;
    // The capture filter the tabs use when they save the clipboard; null
    // until the options are loaded.
    virtual MyClipboardBaseFormatFilter* BaseFormatFilter() = 0;
    // Counts a copy (true) or a paste made for the user.
    virtual void IncreaseUseCounter(bool copy) = 0;
    // Whether the program in front is one in which hot keys do nothing.
    virtual bool IsHotKeyDisabledForForegroundApp() = 0;
    // Opens the databases of the other tabs that are locked with the
    // password that has just opened one tab.
    virtual void UnlockOtherTabs(const wxString& password) = 0;
    // The snippets tab; null until it is made.
    virtual SNFrame* SnippetsTab() = 0;
    // Brings the snippets tab to the front.
    virtual void ShowSnippetsTab() = 0;
    // Flips a yes/no live option that a tab's menu checks; it is saved with
    // the other options.
    virtual void FlipOption(bool MainFrameOptions::*option) = 0;

protected:
    virtual ~TabServices() = default;
};
