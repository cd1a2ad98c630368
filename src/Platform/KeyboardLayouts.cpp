#include "Platform/KeyboardLayouts.h"

#include "Platform/XConnection.h"
#include "Platform/XInternal.h"

#include <X11/XKBlib.h>

#include <memory>

namespace platform {
namespace {

struct KeyboardFree
{
    void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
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
        XReplyPtr<char> name(XGetAtomName(display, atom));
        if (name)
            names.emplace_back(name.get());
    }
    return names;
}

} // namespace

std::vector<std::string> GetKeyboardLayoutNames()
{
    // The program's shared connection when it is open; otherwise a
    // short-lived one to the display the toolkit uses.
    if (XConnection* shared = XConnection::Existing())
        return ReadGroupNames(shared->Display());
    const std::unique_ptr<XDisplayConnection> own = XDisplayConnection::Open();
    return own ? ReadGroupNames(own->Display()) : std::vector<std::string>();
}

} // namespace platform
