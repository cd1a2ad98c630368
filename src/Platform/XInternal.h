#pragma once

// Xlib helpers shared by the .cpp files of this folder only: never include it
// from a header, so no X11 type leaks beyond src/Platform/.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct XFreeDeleter
{
    void operator()(void* data) const
    {
        if (data)
            XFree(data);
    }
};

// Memory that Xlib allocated for a reply.
template <typename T>
using XReplyPtr = std::unique_ptr<T, XFreeDeleter>;

// One property value as it is on the wire: `bytes` holds 8-bit data as is,
// 16- and 32-bit items as consecutive native 16- and 32-bit values (Xlib hands
// 32-bit items over as longs; they are narrowed here).
struct PropertyValue
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    std::string bytes;
    // The property held more than the reader asked for: `bytes` has its start.
    bool cut = false;
};

// Reads a property, optionally deleting it. False when the request failed; a
// missing property gives true with type None. With `appendTo` the bytes are
// appended there instead of being put in `value` (one copy less for the
// chunks of a large transfer). At most `maxBytes` bytes (as they are kept
// here, rounded down to whole items) are read; a longer property is marked
// `cut` and, since only part of it was read, left in place.
bool ReadProperty(Display* display, Window window, Atom property, bool deleteIt,
                  PropertyValue& value, std::string* appendTo = nullptr,
                  size_t maxBytes = SIZE_MAX);

// The items of a 32-bit property value as longs (atoms, windows, cardinals).
std::vector<unsigned long> PropertyLongs(const PropertyValue& value);

} // namespace platform
