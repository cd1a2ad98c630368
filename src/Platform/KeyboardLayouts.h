#pragma once

// The keyboard layouts that the user can switch between on the display.

#include <string>
#include <vector>

namespace platform {

// The names of the keymap's layout groups in group order, as the keymap
// describes them in English ("English (US)", "Ukrainian"). Empty when no X
// display can be reached or it has no keyboard extension.
std::vector<std::string> GetKeyboardLayoutNames();

} // namespace platform
