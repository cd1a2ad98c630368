#pragma once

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

private:
    friend class ModalScope;
    int open = 0;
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
        if (count)
            --count->open;
        count = nullptr;
    }

private:
    ModalCount* count;
};
