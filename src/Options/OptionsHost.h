#pragma once

// What the options dialog and its pages need of the main window: the live
// option values, and the parts of the program that take a changed option in
// at once (the global hot keys, the tray icon, the capture sound, the mouse
// watcher, the trees' look, and the history tab's order, display counts and
// duplicate list). The main window implements it, so the pages never include
// the application's headers. It hands itself to the options dialog and the
// first-run wizard when it makes them, and outlives both.

#include "Options/MainFrameOptions.h"

#include <wx/defs.h>
#include <wx/string.h>

class wxWindow;

class OptionsHost
{
public:
    // The live values of the options, which the program reads at every use.
    virtual MainFrameOptions& GetLiveOptions() = 0;

    // Whether the command of global hot key `id` is built. A hot key without
    // one is not offered for a change on the pages, and is never grabbed.
    virtual bool HasHotKeyCommand(int id) const = 0;
    // Releases global hot key `id`; nothing when it holds none.
    virtual void UnregisterGlobalHotKey(int id) = 0;
    // Makes the pair global hot key `id`. A hot key whose command is not
    // built is grabbed by nobody (a grab would take the keys from every other
    // program for nothing): that counts as success, like a key code of 0.
    // A failure logs `message` as an error and returns false.
    virtual bool RegisterGlobalHotKey(int id, wxUint16 modifiers, wxUint16 keyCode,
                                      const wxString& message) = 0;

    // Shows or removes the tray icon, whatever "/Options/ShowIconInSystray"
    // says.
    virtual void SetTrayIconShown(bool show) = 0;
    // The history tab reads its capture sound options again.
    virtual void ReloadCaptureSound() = 0;
    // Removes the mouse watcher and installs it again when the live options
    // ask for a mouse trigger.
    virtual void ReinstallMouseWatcher() = 0;
    // Gives both trees the look the stored interface options ask for.
    virtual void ApplyInterfaceLook() = 0;
    // Gives both trees back the look they had when they were built.
    virtual void RestoreInterfaceLook() = 0;

    // The history tab: the order of its tree, the labels (and, when the view
    // is active, the clips) of its two display counts, and the capacity of
    // its duplicate list (read from the stored option when the database
    // opens, when the tab has no list now).
    virtual void SetHistoryNewestAtTop(bool newestAtTop) = 0;
    virtual void UpdateHistoryLessLabel() = 0;
    virtual void UpdateHistoryMoreLabel() = 0;
    virtual void SetDuplicateCheckCapacity(long capacity) = 0;

    // The first-run wizard `wizard` is going: the main window forgets it when
    // it is the one it points to.
    virtual void TutorialWizardClosed(wxWindow* wizard) = 0;

    // Whether the program runs in portable mode.
    virtual bool IsPortable() const = 0;

    OptionsHost(const OptionsHost&) = delete;
    OptionsHost& operator=(const OptionsHost&) = delete;

protected:
    OptionsHost() = default;
    virtual ~OptionsHost() = default;
};
