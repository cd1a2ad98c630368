#include "Core/SnippetHost.h"

namespace {

SnippetHost* host = nullptr;

} // namespace

SnippetHost* SnippetHost::Get()
{
    return host;
}

SnippetHost::SnippetHost() = default;

SnippetHost::~SnippetHost()
{
    LeaveHost();
}

void SnippetHost::BecomeHost()
{
    host = this;
}

void SnippetHost::LeaveHost()
{
    if (host == this)
        host = nullptr;
}
