// The X11 clipboard behind SystemClipboard: the selection reader, our
// clipboard owner and the change monitor of this folder.
#include "Platform/SystemClipboard.h"

#include "Platform/ClipboardOwner.h"
#include "Platform/ClipboardReader.h"
#include "Platform/Windows.h"

#include <utility>

namespace platform {
namespace {

class X11Contents : public ClipboardContents
{
public:
    const std::vector<int>& Formats() override { return session.Formats(); }
    const std::string* Data(int format) override { return session.Data(format); }
    bool TakeData(int format, wxMemoryBuffer& out) override
    {
        return session.TakeData(format, out);
    }
    void LimitText(size_t maxBytes) override { session.LimitText(maxBytes); }
    bool TextTooLarge() const override { return session.TextTooLarge(); }
    bool OwnerLost() const override { return session.OwnerLost(); }
    GivenUp GaveUp() const override { return session.GaveUp(); }
    XWindowId Owner() override { return session.Owner(); }

private:
    ClipboardSession session;
};

// Keeps a monitor subscription for as long as the watch lives.
template <typename Listener, typename Add>
ClipboardWatch Watch(Listener listener, Add add)
{
    auto subscription = std::make_shared<ClipboardMonitor::Subscription>(add(std::move(listener)));
    if (!subscription->IsActive())
        return ClipboardWatch();
    return ClipboardWatch([subscription] { subscription->Reset(); });
}

class X11Clipboard : public SystemClipboard
{
public:
    bool IsAvailable() override { return HasClipboard(); }

    std::unique_ptr<ClipboardContents> Read() override { return std::make_unique<X11Contents>(); }

    bool HasFormat(int format) override { return IsClipboardFormatAvailable(format); }

    XWindowId Owner() override { return GetClipboardOwnerWindow(); }

    void DescribeOwner(XWindowId owner, wxString& program, wxString& title) override
    {
        GetWindowProgramAndTitle(owner, program, title);
    }

    bool CanPublish() override { return ClipboardOwner::Get() != nullptr; }

    uint64_t Take() override
    {
        ClipboardOwner* owner = ClipboardOwner::Get();
        return owner ? owner->Take() : 0;
    }

    uint64_t TakeOver(uint64_t ours) override
    {
        ClipboardOwner* owner = ClipboardOwner::Get();
        return owner ? owner->TakeOver(ours) : 0;
    }

    SealResult Seal(uint64_t serial, std::vector<ClipboardFormatBytes> formats) override
    {
        ClipboardOwner* owner = ClipboardOwner::Get();
        if (!owner)
            return SealResult::Failed;
        switch (owner->Seal(serial, std::move(formats))) {
        case ClipboardOwner::SealResult::Served:
            return SealResult::Served;
        case ClipboardOwner::SealResult::Lost:
            return SealResult::Lost;
        default:
            return SealResult::Failed;
        }
    }

    bool Owns(uint64_t serial) override
    {
        ClipboardOwner* owner = ClipboardOwner::Get();
        return owner && owner->Owns(serial);
    }

    uint64_t FetchCount(uint64_t serial) override
    {
        ClipboardOwner* owner = ClipboardOwner::Get();
        return owner ? owner->FetchCount(serial) : 0;
    }

    bool WaitForFetch(uint64_t serial, uint64_t after, std::chrono::milliseconds timeout) override
    {
        ClipboardOwner* owner = ClipboardOwner::Get();
        return owner && owner->WaitForFetch(serial, timeout, after);
    }

    ClipboardWatch WatchChanges(std::function<void(const ClipboardChange&)> listener) override
    {
        return Watch(std::move(listener), &ClipboardMonitor::AddListener);
    }

    ClipboardWatch WatchOwnOffers(std::function<void(uint64_t serial)> listener) override
    {
        return Watch(std::move(listener), &ClipboardMonitor::AddOfferListener);
    }
};

SystemClipboard* replacement = nullptr;

} // namespace

ClipboardWatch::ClipboardWatch(std::function<void()> stopWatching) : stop(std::move(stopWatching))
{}

ClipboardWatch::ClipboardWatch(ClipboardWatch&& other) noexcept
    : stop(std::exchange(other.stop, nullptr))
{}

ClipboardWatch& ClipboardWatch::operator=(ClipboardWatch&& other) noexcept
{
    if (this != &other) {
        Reset();
        stop = std::exchange(other.stop, nullptr);
    }
    return *this;
}

ClipboardWatch::~ClipboardWatch()
{
    Reset();
}

void ClipboardWatch::Reset()
{
    if (stop)
        std::exchange(stop, nullptr)();
}

bool ClipboardContents::TakeData(int format, wxMemoryBuffer& out)
{
    out.SetDataLen(0);
    const std::string* bytes = Data(format);
    if (bytes)
        out.AppendData(bytes->data(), bytes->size());
    return bytes != nullptr;
}

uint64_t SystemClipboard::FetchCount(uint64_t)
{
    return 0;
}

bool SystemClipboard::WaitForFetch(uint64_t, uint64_t, std::chrono::milliseconds)
{
    return true;
}

SystemClipboard& SystemClipboard::Get()
{
    static X11Clipboard x11;
    return replacement ? *replacement : x11;
}

void SystemClipboard::Use(SystemClipboard* clipboard)
{
    replacement = clipboard;
}

} // namespace platform
