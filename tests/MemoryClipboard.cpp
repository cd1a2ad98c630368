#include "MemoryClipboard.h"

#include "Base/ClipboardFormats.h"

#include <algorithm>

namespace cliptest {

struct MemoryClipboard::Owned
{
    platform::XWindowId window = 0;
    uint64_t serial = 0; // of our own offers
    wxString program;
    wxString title;
    std::vector<platform::ClipboardFormatBytes> formats;
};

namespace {

class MemoryContents : public platform::ClipboardContents
{
public:
    explicit MemoryContents(std::shared_ptr<const MemoryClipboard::Owned> owned)
        : owned(std::move(owned))
    {
        if (this->owned)
            for (const auto& item : this->owned->formats)
                formats.push_back(item.format);
    }

    const std::vector<int>& Formats() override { return formats; }

    const std::string* Data(int format) override
    {
        if (!owned)
            return nullptr;
        for (const auto& item : owned->formats) {
            if (item.format != format)
                continue;
            if (format == CF_UNICODETEXT && textLimit > 0 && item.bytes.size() > textLimit) {
                textTooLarge = true;
                return nullptr;
            }
            return item.hasData ? &item.bytes : nullptr;
        }
        return nullptr;
    }

    void LimitText(size_t maxBytes) override { textLimit = maxBytes; }
    bool TextTooLarge() const override { return textTooLarge; }
    // An offer in memory is read whole.
    bool OwnerLost() const override { return false; }

    platform::XWindowId Owner() override { return owned ? owned->window : 0; }

private:
    std::shared_ptr<const MemoryClipboard::Owned> owned;
    std::vector<int> formats;
    size_t textLimit = 0;
    bool textTooLarge = false;
};

// Removes the listener with this id.
template <typename List>
void Forget(List& listeners, int id)
{
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [id](const auto& entry) { return entry.first == id; }),
                    listeners.end());
}

} // namespace

MemoryClipboard::MemoryClipboard()
{
    platform::SystemClipboard::Use(this);
}

MemoryClipboard::~MemoryClipboard()
{
    platform::SystemClipboard::Use(nullptr);
}

platform::XWindowId MemoryClipboard::Offer(const std::vector<Format>& formats,
                                           const wxString& program, const wxString& title)
{
    auto owned = std::make_shared<Owned>();
    owned->window = nextWindow++;
    owned->program = program;
    owned->title = title;
    for (const Format& format : formats)
        owned->formats.push_back({format.format, format.bytes, format.hasData});
    platform::ClipboardChange change;
    change.owner = owned->window;
    Change(owned, change);
    return owned->window;
}

void MemoryClipboard::Clear()
{
    Change(nullptr, platform::ClipboardChange());
}

const std::vector<platform::ClipboardFormatBytes>& MemoryClipboard::Published() const
{
    return published;
}

void MemoryClipboard::Change(std::shared_ptr<const Owned> owned,
                             const platform::ClipboardChange& change)
{
    current = std::move(owned);
    if (current)
        owners.push_back(current);
    // A listener may stop listening while it is told.
    const auto listeners = changeListeners;
    for (const auto& entry : listeners)
        entry.second(change);
}

bool MemoryClipboard::IsAvailable()
{
    return available;
}

std::unique_ptr<platform::ClipboardContents> MemoryClipboard::Read()
{
    if (beforeNextRead)
        std::exchange(beforeNextRead, nullptr)();
    return std::make_unique<MemoryContents>(current);
}

bool MemoryClipboard::HasFormat(int format)
{
    return current && std::any_of(current->formats.begin(), current->formats.end(),
                                  [format](const auto& item) { return item.format == format; });
}

platform::XWindowId MemoryClipboard::Owner()
{
    return current ? current->window : 0;
}

void MemoryClipboard::DescribeOwner(platform::XWindowId owner, wxString& program, wxString& title)
{
    program.clear();
    title.clear();
    for (const auto& owned : owners) {
        if (owned->window == owner) {
            program = owned->program;
            title = owned->title;
        }
    }
}

bool MemoryClipboard::CanPublish()
{
    return canPublish;
}

uint64_t MemoryClipboard::Take()
{
    if (!canPublish)
        return 0;
    const uint64_t serial = nextSerial++;
    // Ours from now on, with nothing in it yet; the change is announced when
    // the formats are complete, as the X11 notice comes later than the take.
    auto owned = std::make_shared<Owned>();
    owned->window = ownWindow;
    owned->serial = serial;
    owned->program = "kestrilog";
    current = owned;
    owners.push_back(owned);
    const auto listeners = offerListeners;
    for (const auto& entry : listeners)
        entry.second(serial);
    if (afterNextTake)
        std::exchange(afterNextTake, nullptr)();
    return serial;
}

uint64_t MemoryClipboard::TakeOver(uint64_t ours)
{
    return Owns(ours) ? Take() : 0;
}

platform::SystemClipboard::SealResult
MemoryClipboard::Seal(uint64_t serial, std::vector<platform::ClipboardFormatBytes> formats)
{
    if (!Owns(serial))
        return SealResult::Lost;
    published = formats;
    auto owned = std::make_shared<Owned>(*current);
    owned->formats = std::move(formats);
    platform::ClipboardChange change;
    change.owner = ownWindow;
    change.ownOffer = true;
    change.offerSerial = serial;
    Change(owned, change);
    return SealResult::Served;
}

bool MemoryClipboard::Owns(uint64_t serial)
{
    return current && current->window == ownWindow && current->serial == serial;
}

platform::ClipboardWatch
MemoryClipboard::WatchChanges(std::function<void(const platform::ClipboardChange&)> listener)
{
    const int id = nextListener++;
    changeListeners.emplace_back(id, std::move(listener));
    return platform::ClipboardWatch([this, id] { Forget(changeListeners, id); });
}

platform::ClipboardWatch MemoryClipboard::WatchOwnOffers(std::function<void(uint64_t)> listener)
{
    const int id = nextListener++;
    offerListeners.emplace_back(id, std::move(listener));
    return platform::ClipboardWatch([this, id] { Forget(offerListeners, id); });
}

} // namespace cliptest
