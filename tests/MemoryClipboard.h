#pragma once

// The system clipboard in memory, in place of the X11 one while it lives: a
// test lets another program take the clipboard with Windows formats, and
// reads what the program published, without a display. Change notices come
// at once, on the calling thread.

#include "Platform/SystemClipboard.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cliptest {

class MemoryClipboard : public platform::SystemClipboard
{
public:
    // The window of our own offers.
    static constexpr platform::XWindowId ownWindow = 1;

    MemoryClipboard();
    ~MemoryClipboard() override;
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;

    // One format of an offer; one without data is listed but gives nothing
    // (the form of a marker format).
    struct Format
    {
        int format = 0;
        std::string bytes;
        bool hasData = true;
    };

    // Another program takes the clipboard with these formats, in this order;
    // returns its window.
    platform::XWindowId Offer(const std::vector<Format>& formats,
                              const wxString& program = "editor", const wxString& title = "");
    // The owner goes away: the clipboard is empty.
    void Clear();
    // The formats of the program's last offer, once complete; empty before
    // the first.
    const std::vector<platform::ClipboardFormatBytes>& Published() const;

    // Runs once, at the next look at the contents, before the look is taken:
    // for a change just when the program opens the clipboard.
    std::function<void()> beforeNextRead;
    // Runs once, right after the program's next take of the clipboard: for
    // a program that takes it back at once.
    std::function<void()> afterNextTake;
    // Whether there is a clipboard at all, and whether offers can be made.
    bool available = true;
    bool canPublish = true;

    bool IsAvailable() override;
    std::unique_ptr<platform::ClipboardContents> Read() override;
    bool HasFormat(int format) override;
    platform::XWindowId Owner() override;
    void DescribeOwner(platform::XWindowId owner, wxString& program, wxString& title) override;
    bool CanPublish() override;
    uint64_t Take() override;
    uint64_t TakeOver(uint64_t ours) override;
    SealResult Seal(uint64_t serial, std::vector<platform::ClipboardFormatBytes> formats) override;
    bool Owns(uint64_t serial) override;
    platform::ClipboardWatch
    WatchChanges(std::function<void(const platform::ClipboardChange&)> listener) override;
    platform::ClipboardWatch WatchOwnOffers(std::function<void(uint64_t serial)> listener) override;

    struct Owned; // what one owner put on the clipboard

private:
    void Change(std::shared_ptr<const Owned> owned, const platform::ClipboardChange& change);

    std::shared_ptr<const Owned> current;
    std::vector<std::shared_ptr<const Owned>> owners; // every owner so far, for their names
    std::vector<platform::ClipboardFormatBytes> published;
    std::vector<std::pair<int, std::function<void(const platform::ClipboardChange&)>>>
        changeListeners;
    std::vector<std::pair<int, std::function<void(uint64_t)>>> offerListeners;
    platform::XWindowId nextWindow = 100;
    uint64_t nextSerial = 1;
    int nextListener = 1;
};

} // namespace cliptest
