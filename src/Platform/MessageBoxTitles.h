#pragma once

// The toolkit gives a native message box no title when its caption is the
// toolkit's default one ("Message"), which is the caption of many of the
// program's boxes: they came up with an empty title bar.

namespace platform {

// From the first call on, a native message box that comes up without a title
// gets that default caption as its title. UI thread; later calls do nothing.
void TitleUntitledMessageBoxes();

} // namespace platform
