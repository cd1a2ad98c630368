#include "Core/HistoryHost.h"

namespace {

HistoryHost* host = nullptr;

} // namespace

HistoryHost* HistoryHost::Get()
{
    return host;
}

HistoryHost::HistoryHost()
{
    host = this;
}

HistoryHost::~HistoryHost()
{
    LeaveHost();
}

void HistoryHost::LeaveHost()
{
    if (host == this)
        host = nullptr;
}

ClipTooltipLayout CurrentClipTooltipLayout()
{
    return host ? host->GetClipTooltipLayout() : ClipTooltipLayout();
}
