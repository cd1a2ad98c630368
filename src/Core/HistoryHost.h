#pragma once

// What the history tree, the clean-up wizard, the clip viewer, the label
// manager and the options dialogs need of the main window: hiding its
// tooltips, its usage counters, its history tab with the tab's clip database
// and list filter, the clean-up wizard, the number of clips kept between
// sessions, the snippets file and the portable mode. The main window
// implements it, so nothing below the application includes the
// application's headers, and hands itself to each of them when it makes
// them (the history tab passes it on to its tree, its clip tools and its
// options dialog, the snippets tab to its options dialog).

#include "Core/FilterHelper.h"

#include <wx/string.h>

class DatabaseTab;
class MyDataProvider;
class wxWindow;

class HistoryHost
{
public:
    // Hides the text tooltip and closes the picture preview.
    virtual void HideTooltip() = 0;
    // Counts a copy (true) or a paste (false) made for the user: a drag of
    // clips out of the history counts as a paste.
    virtual void IncreaseUseCounter(bool copy) = 0;
    // The clip database of the history tab; null while there is none.
    virtual MyDataProvider* GetHistoryDataProvider() = 0;
    // The history tab; null while there is none.
    virtual DatabaseTab* GetHistoryTab() = 0;
    // The filter under which the history tab lists its clips, shared: the
    // clean-up wizard fills it for a preview. Null while there is no tab.
    virtual FilterHelperPtr GetHistoryFilter() = 0;
    // Refills the history tree under that filter and brings the main window
    // up; the clean-up wizard that asked stays in front of it, with the
    // keyboard.
    virtual void RefreshHistoryAndShowWindow() = 0;
    // Clips were deleted from the history's database behind the tab's back:
    // the tab forgets them (its duplicate list no longer refuses their
    // contents).
    virtual void HistoryClipsDeleted() = 0;
    // Opens the modeless clean-up wizard, or leaves the one that is open.
    virtual void OpenCleanupWizard() = 0;
    // The clean-up wizard `wizard` is being destroyed: the host forgets it
    // and, unless it is going itself, lists every clip again.
    virtual void CleanupWizardClosed(wxWindow* wizard) = 0;
    // How many unstarred clips the history keeps between sessions (0: none),
    // as in force now; setting it does not write the configuration.
    virtual long GetCountStoredItems() const = 0;
    virtual void SetCountStoredItems(long count) = 0;
    // The snippets tab's database file; empty while there is none.
    virtual wxString GetSnippetsDatabasePath() = 0;
    // Whether the program runs in portable mode, and a path as the options
    // keep it then (relative to the program folder when inside it).
    virtual bool InPortableMode() const = 0;
    virtual wxString MakePortablePath(const wxString& path) const = 0;

    HistoryHost(const HistoryHost&) = delete;
    HistoryHost& operator=(const HistoryHost&) = delete;

protected:
    HistoryHost() = default;
    virtual ~HistoryHost() = default;
};
