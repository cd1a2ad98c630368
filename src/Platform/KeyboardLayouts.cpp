#include "Platform/KeyboardLayouts.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <memory>

namespace platform {
namespace {

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct KeyboardFree
{
    void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
};

struct XFreer
{
    void operator()(char* text) const { XFree(text); }
};

std::vector<std::string> ReadGroupNames(Display* display)
{
    std::vector<std::string> names;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return names;

    std::unique_ptr<XkbDescRec, KeyboardFree> desc(XkbAllocKeyboard());
    if (!desc)
        return names;
    desc->dpy = display;
    if (XkbGetControls(display, XkbGroupsWrapMask, desc.get()) != Success || !desc->ctrls ||
        XkbGetNames(display, XkbGroupNamesMask, desc.get()) != Success || !desc->names)
        return names;

    const int groups = desc->ctrls->num_groups;
    for (int i = 0; i < groups && i < XkbNumKbdGroups; ++i) {
        const Atom atom = desc->names->groups[i];
        if (atom == None)
            continue;
        std::unique_ptr<char, XFreer> name(XGetAtomName(display, atom));
        if (name)
            names.emplace_back(name.get());
    }
    return names;
}

} // namespace

std::vector<std::string> GetKeyboardLayoutNames()
{
    // The program's own display when the toolkit has one open; otherwise a
    // short-lived connection to $DISPLAY.
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (gdkDisplay && GDK_IS_X11_DISPLAY(gdkDisplay))
        return ReadGroupNames(gdk_x11_display_get_xdisplay(gdkDisplay));

    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return {};
    return ReadGroupNames(display.get());
}

} // namespace platform
