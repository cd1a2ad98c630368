#pragma once

// Helpers of the hot-key tests: another X client holding a key grab (the
// key-grabber fixture), a probe whether a combination is free and keystrokes
// sent through the X server.

#include "ClipboardTestHelpers.h"

#include <memory>
#include <string>

namespace hotkeytest {

// Another client holding exactly one grab (a SPEC of the fixture, such as
// "ctrl+shift+k+lock") until it is destroyed.
class GrabHolder
{
public:
    explicit GrabHolder(const std::string& spec);
    bool Grabbed() const { return grabbed; }

private:
    std::unique_ptr<cliptest::ChildProcess> process;
    bool grabbed = false;
};

// Whether another client could grab exactly this SPEC now.
bool IsFree(const std::string& spec);

// Sends keys with xdotool (for example "ctrl+d" or "Caps_Lock"); true when
// xdotool succeeded.
bool PressKeys(const std::string& keys);

// Makes sure that every key event sent so far has been read from the X
// server and handed to our handlers (a hot-key press is then queued for
// delivery, not yet delivered).
void ReadPendingXEvents();

} // namespace hotkeytest
