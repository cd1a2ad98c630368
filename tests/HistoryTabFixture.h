#pragma once

// The real history tab in a real main window on the test display, over a
// clip database written before the program opens it, with a configuration
// store in a temporary folder: for the tests that use the tab as a user does
// (keys through the X server, menus, dialogs) and check the database after.

#include "App/HistoryTab/CHFrame.h"
#include "App/MainWindow/MainFrame.h"
#include "HistoryFixture.h"
#include "MainFrameFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MyDataProvider;

namespace historytest {

// One stored row as the tests compare it.
struct StoredClip
{
    int id;
    wxString title;
    int starred;
    wxString tags;
    bool operator==(const StoredClip&) const = default;
};

// Runs `action` once, when the active window's X title is `title` (a modal
// dialog or message box): the action drives it as a user would, from
// outside. Watches from a timer, so that it works while the dialog's own
// loop runs.
class WhenWindowShows
{
public:
    WhenWindowShows(const wxString& title, std::function<void()> action);
    ~WhenWindowShows();
    // The window came and the action ran for it.
    bool Done() const { return done; }

private:
    void OnTimer(wxTimerEvent& event);

    wxString title;
    std::function<void()> action;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
    // The question of the active window's title that runs now.
    std::unique_ptr<testsupport::BackgroundCommand> probe;
    wxTimer timer;
    bool done = false;
};

// Acts on a modal dialog that comes up, from inside its modal loop, as the
// user would with its controls: ends the first one with an answer, or runs
// an action on the first one of a type (which may end it, or run a dialog
// of its own). Waits from a timer while it exists.
class ModalAnswer
{
public:
    explicit ModalAnswer(int answer);
    // `action` tells whether the dialog was its own (false: wait on).
    explicit ModalAnswer(std::function<bool(wxDialog&)> action);
    // The action on the first modal `Dialog`.
    template <typename Dialog>
    static std::unique_ptr<ModalAnswer> On(std::function<void(Dialog&)> action)
    {
        return std::make_unique<ModalAnswer>([action](wxDialog& dialog) {
            auto* own = dynamic_cast<Dialog*>(&dialog);
            if (own)
                action(*own);
            return own != nullptr;
        });
    }
    // The dialog came and the answer or the action was given to it.
    bool Done() const { return done; }

private:
    std::function<bool(wxDialog&)> action;
    bool done = false;
    wxTimer timer;
};

// Runs a shell command without waiting for it (an xdotool that types into a
// menu or dialog that is about to run its own loop).
void RunInBackground(const std::string& command);

// Counts the command events the program handles, by id: how a test knows
// that a key it sent has been acted on when the command shows no effect.
class CommandWatcher : public wxEventFilter
{
public:
    CommandWatcher() { wxEvtHandler::AddFilter(this); }
    ~CommandWatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU)
            ++counts[event.GetId()];
        return Event_Skip;
    }
    int Count(int id) const
    {
        const auto found = counts.find(id);
        return found == counts.end() ? 0 : found->second;
    }

private:
    std::map<int, int> counts;
};

class HistoryTabFixture : public MainFrameFixture
{
protected:
    void SetUp() override;

    std::string DatabaseFile() const { return sandbox.File("kestri.db"); }

    // Writes clips into the database file before the program opens it, with
    // the stored label list when one is given; their ids, in order.
    std::vector<int> PrepareDatabase(const std::vector<FixtureClip>& clips,
                                     const wxString& labels = wxString());
    static FixtureClip Clip(const char* title, int starred = 0, const char* tags = ",");
    // Adds a picture clip (a small bitmap, no text) to the database file
    // before the program opens it; its id.
    int AddPicture(const char* title);

    // Creates the main window and waits until it is the active window with
    // the keyboard focus in the tree (for keys sent through the X server).
    CHFrame* Start();
    void Close();

    // Sends keys through the X server (xdotool key syntax) to the focused
    // window.
    static bool Keys(const std::string& keys);
    static bool Type(const std::string& text);

    // What the tree lists, top down, and which items are selected.
    std::vector<wxString> TreeTitles() const;
    std::vector<int> TreeIds() const;
    std::vector<int> SelectedIds() const;
    int FocusedId() const;
    // Selects exactly these clips (the first focused).
    void Select(const std::vector<int>& ids);

    // Every stored row in id order, read on the tab's connection.
    std::vector<StoredClip> Stored() const;
    // Ids matching a condition (no parameters), newest first, read on a
    // connection of its own: the independent answer to a view's question.
    std::vector<int> IdsWhere(const wxString& where) const;
    // The newest first order of the tree with the newest at the bottom.
    static std::vector<int> NewestFirst(std::vector<int> ids);

    // A command as its menu item sends it.
    void Command(int id);
    // Whether the item `id` is enabled (and checked) by the tab's rules.
    struct ItemState
    {
        bool enabled;
        bool checked;
    };
    ItemState UiState(int id);

    // The text the clipboard holds now, as another program reads it.
    static std::string ClipboardText();

    CHFrame* tab = nullptr;
};

} // namespace historytest
