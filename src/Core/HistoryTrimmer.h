#pragma once

// Trims the clip history to its size limit a slice at a time, so that a large
// excess does not hold the window. The clips that go are fixed when trimming
// starts: those one DeleteNOldRecord would delete at that moment, the oldest
// unstarred clips beyond the limit. Each slice is one statement, oldest clips
// first, so stopping between slices (or an exit) leaves a consistent history
// whose rest the next opening trims. Clips stored meanwhile are newer than
// every planned one and stay; a planned clip starred meanwhile stays too.

#include <wx/defs.h>

class DuplicateCheckList;
class MyDataProvider;

class HistoryTrimmer
{
public:
    static constexpr int defaultSliceRows = 500;
    // Short enough for the window to answer without a noticeable wait. The
    // sync that commits each slice takes its share of it; on a disk so slow
    // that the sync alone takes longer, slices still delete minSliceRows, so
    // that trimming ends at all.
    static constexpr int defaultSliceMs = 40;
    static constexpr int minSliceRows = 500;
    static constexpr int maxSliceRows = 16384;

    // A slice deletes `firstSliceRows` clips at first; with `sliceMs` above
    // 0, later slices grow or shrink (within minSliceRows and maxSliceRows)
    // so that one takes about that long.
    explicit HistoryTrimmer(int firstSliceRows = defaultSliceRows, int sliceMs = defaultSliceMs);

    // Plans trimming the open `provider` to `limit` clips, starred ones
    // counted; a limit of 0 or below is none. True when clips are to go:
    // then Step until it returns false. A failure, logged by the provider,
    // plans nothing.
    bool Start(MyDataProvider* provider, long limit);
    // Deletes the next slice; false once nothing is left or a failure (logged)
    // ended the trimming. `pDuplicateCheck` (may be null) forgets deleted clips.
    bool Step(DuplicateCheckList* pDuplicateCheck);
    // Ends the trimming where it stands; needed before the provider goes.
    void Stop() { provider = nullptr; }

    bool IsRunning() const { return provider != nullptr; }
    // The planned clips are the unstarred ones with smaller ids (0: none).
    wxInt64 GetLimitId() const { return limitId; }
    // Clips deleted since Start.
    int GetRemoved() const { return removed; }
    // Whether the next slice deletes every planned clip that is left.
    bool IsLastSlice() const { return IsRunning() && left <= sliceRows; }

private:
    MyDataProvider* provider = nullptr;
    wxInt64 limitId = 0;
    int removed = 0;
    // At most this many planned clips are left: the excess over the limit
    // less the clips deleted since.
    int left = 0;
    int sliceRows;
    int sliceMs;
};
