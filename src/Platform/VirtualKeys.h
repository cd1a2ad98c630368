#pragma once

// The program keeps keys as Windows virtual-key codes (the stored hot keys
// hold them); the X server knows keys by keysyms. This table translates
// between the two and names each key as a hot-key field shows it.

#include <wx/string.h>

namespace platform {

// The keysym of the key as printed on its first level (lower-case letters,
// unshifted digits); 0 for a code that has no key here.
unsigned long KeysymFromVirtualKey(int virtualKey);

// The virtual-key code of a first-level keysym, 0 when the key has none.
// Keys of the numeric pad without Num Lock give the code of the key they
// stand for (Home, arrows...) without the extended flag, as on Windows.
int VirtualKeyFromKeysym(unsigned long keysym, bool* extended = nullptr);

// Whether the key is one of the keyboard's extended keys (arrows, the
// Insert/Delete/Home/End/Page block, Num /, ...): the hot-key field marks
// these with its extended flag.
bool IsExtendedVirtualKey(int virtualKey);

// The key's name as the hot-key field shows it ("D", "F5", "Up", "Num 7");
// empty for an unknown code.
wxString VirtualKeyName(int virtualKey);

} // namespace platform
