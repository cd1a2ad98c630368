#pragma once

#include <functional>
#include <utility>
#include <vector>

// Counts the program's modal dialogs that run now, for the main window,
// which neither hides nor goes while one does. A dialog opened over another
// one (the About box from the tray icon's menu while the options run, say)
// counts on top of it: when it ends, the one below still counts.

class ModalCount
{
public:
    ModalCount() = default;
    ModalCount(const ModalCount&) = delete;
    ModalCount& operator=(const ModalCount&) = delete;

    bool AnyOpen() const { return open > 0; }

    // Runs the work now when no dialog runs, else as the last one's scope
    // ends: once the dialog's own event loop is over. That loop goes on
    // handling queued events while the dialog closes, so work queued from
    // inside a dialog would run before the code that ran it has it back.
    void WhenNoneOpen(std::function<void()> work)
    {
        if (!AnyOpen()) {
            work();
            return;
        }
        waiting.push_back(std::move(work));
    }

private:
    friend class ModalScope;

    void Closed()
    {
        if (--open > 0)
            return;
        // Work that runs a dialog itself may add to the list meanwhile.
        std::vector<std::function<void()>> ready;
        ready.swap(waiting);
        for (auto& work : ready)
            work();
    }

    int open = 0;
    std::vector<std::function<void()>> waiting;
};

// Counts one modal dialog for as long as it lives, or until End.
class ModalScope
{
public:
    // A null count counts nothing (there is no main window).
    explicit ModalScope(ModalCount* count) : count(count)
    {
        if (count)
            ++count->open;
    }
    ~ModalScope() { End(); }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

    // The dialog is over before the scope is (the work after it must not be
    // taken for a dialog).
    void End()
    {
        ModalCount* ended = count;
        count = nullptr;
        if (ended)
            ended->Closed();
    }

private:
    ModalCount* count;
};
