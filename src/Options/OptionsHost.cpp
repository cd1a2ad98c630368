#include "Options/OptionsHost.h"

namespace {

OptionsHost* host = nullptr;

} // namespace

OptionsHost* OptionsHost::Get()
{
    return host;
}

OptionsHost::OptionsHost()
{
    host = this;
}

OptionsHost::~OptionsHost()
{
    LeaveOptionsHost();
}

void OptionsHost::LeaveOptionsHost()
{
    if (host == this)
        host = nullptr;
}
