#pragma once

// Lists every clip of a view in the history tree a slice at a time, so that a
// long history does not hold the window while its list fills. The clips are
// those the tree's ListClips lists without a limit, in the same places:
// with the newest at the top the list grows from its newest clip downwards,
// which the user sees at once; with the newest at the bottom it grows from
// its oldest clip, each slice appended, since the toolkit moves every item
// after the place of one inserted at the top. A slice is the clips of a range
// of ids, one statement that is finished within the step, so nothing of the
// database is held between steps: clips stored, deleted or changed meanwhile
// are listed as they are when their slice is read.

#include "Core/FilterHelper.h"

#include <wx/defs.h>

class CHTreeCtrl;
class MyDataProvider;

class TreeFiller
{
public:
    // The first slice covers this many ids: a history no longer than that is
    // listed in one step, as the newest 100 are.
    static constexpr wxInt64 defaultFirstSliceIds = 5000;
    // A slice short enough for the window to answer without a noticeable
    // wait; later slices grow or shrink to take about this long.
    static constexpr int defaultSliceMs = 30;
    static constexpr wxInt64 minSliceIds = 500;

    explicit TreeFiller(wxInt64 firstSliceIds = defaultFirstSliceIds, int sliceMs = defaultSliceMs);

    // Gives the empty tree its root "Clip List" and lists the first slice of
    // the clips of the open `provider` that match `filter`. True when more is
    // left: then Step until it returns false. A failure is logged by the
    // provider and ends the listing (what was listed stays).
    bool Start(MyDataProvider* provider, CHTreeCtrl* tree, FilterHelperPtr filter);
    // Lists the next slice; false once the list is complete or a failure
    // ended it.
    bool Step();
    // Lists what is left at once, for a command that needs the whole list.
    void Finish();
    // Ends the listing where it stands; needed before the tree is emptied or
    // the provider goes.
    void Stop();

    bool IsRunning() const { return provider != nullptr; }
    // Whether the list grows from its newest clip (else from its oldest).
    bool IsNewestFirst() const { return newestFirst; }
    // A clip stored while the list grows from its oldest clip joins it at
    // its end, where the listing puts it in turn (a stored clip's id is
    // larger than every listed one).
    void Include(wxInt64 id);

private:
    MyDataProvider* provider = nullptr;
    CHTreeCtrl* tree = nullptr;
    FilterHelperPtr filter;
    bool newestFirst = true;
    // The ids listed are those from `lowest` to `highest`; `next` is where
    // the next slice starts (the id it stays below, newest first; else its
    // smallest id).
    wxInt64 lowest = 0;
    wxInt64 highest = 0;
    wxInt64 next = 0;
    wxInt64 sliceIds;
    int sliceMs;
};
