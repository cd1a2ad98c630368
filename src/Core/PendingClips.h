#pragma once

// Clips captured while the history database could not take them: another
// program held it locked for longer than the engine waits, its file or
// folder could not be written (a full disk, a read-only folder), or its file
// is damaged where the clip would go. They wait
// oldest first until they can be stored in the order they were copied. Kept
// in memory only and bounded: past maxCount clips or maxBytes, the oldest
// clips are dropped.

#include "Core/MCContentData.h"
#include "Core/MyDataProvider.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

class DuplicateCheckList;

class PendingClips
{
public:
    // A lock held for minutes while the user keeps copying is already rare;
    // a hundred clips or 64 MiB of compressed clip data cover it without
    // letting a lock that never ends take the program's memory.
    static constexpr size_t maxCount = 100;
    static constexpr size_t maxBytes = 64 * 1024 * 1024;

    struct Clip
    {
        // The record with its compressed blob in `data` (its formats are
        // dropped) and the time it was copied in `created`.
        MCContentData record;
        bool checkDuplicates = true;
    };

    // Puts the clip at the newest end. When that passes a bound the oldest
    // clips go until it holds again; the newest clip itself always stays.
    // Returns how many clips were dropped.
    size_t Add(Clip clip);

    bool IsEmpty() const { return clips.empty(); }
    size_t GetCount() const { return clips.size(); }
    // What the held clips count against maxBytes.
    size_t GetBytes() const { return bytes; }
    // The clip that waits longest; only when not empty.
    const Clip& Oldest() const { return clips.front(); }
    void RemoveOldest();
    void Clear();

    // Stores the waiting clips in `provider`, oldest first, each as
    // MyDataProvider::StoreClip does with its own duplicate check, waiting
    // for another connection's lock until `deadline` (a GetTickCount time)
    // at the latest. A clip stored, refused as a duplicate or failed for a
    // reason of its own (logged) leaves the queue, and `stored` is told the
    // id of each one stored; the first that the database cannot take yet
    // (Busy, CannotWrite, Damaged) stays, with those after it, and ends the
    // round. Returns Stored when no clip waits any more, else what ended the
    // round; for CannotWrite and Damaged `reason` receives why.
    MyDataProvider::StoreResult StoreInto(MyDataProvider& provider, DuplicateCheckList& duplicates,
                                          int64_t deadline,
                                          const std::function<void(int id)>& stored,
                                          wxString* reason = nullptr);

    // What one clip counts against maxBytes: its blob and its texts.
    static size_t SizeOf(const Clip& clip);

private:
    std::deque<Clip> clips;
    size_t bytes = 0;
};
