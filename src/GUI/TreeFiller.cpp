#include "GUI/TreeFiller.h"

#include "Core/SliceTiming.h"

#include "Core/MyDataProvider.h"
#include "GUI/CHTreeCtrl.h"

#include <algorithm>
#include <chrono>

TreeFiller::TreeFiller(wxInt64 firstSliceIds, int sliceMs)
    : sliceIds(std::max<wxInt64>(firstSliceIds, 1)), sliceMs(sliceMs)
{}

bool TreeFiller::Start(MyDataProvider* newProvider, CHTreeCtrl* newTree, FilterHelperPtr newFilter)
{
    Stop();
    wxCHECK_MSG(newProvider && newProvider->IsOpen(), false, "Database should be opened");
    wxCHECK_MSG(newTree, false, "tree is invalid");
    newTree->AddRootItem("Clip List", 0);
    if (!newProvider->GetIdRange(lowest, highest) || highest < lowest || highest == 0)
        return false;
    provider = newProvider;
    tree = newTree;
    filter = std::move(newFilter);
    newestFirst = tree->newestAtTop;
    next = newestFirst ? highest + 1 : lowest;
    return Step();
}

bool TreeFiller::Step()
{
    if (!provider)
        return false;
    if (!provider->IsOpen() || !tree->GetRootItem().IsOk()) {
        Stop();
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const wxInt64 from = newestFirst ? std::max(lowest, next - sliceIds) : next;
    const wxInt64 to = newestFirst ? next : std::min(highest + 1, next + sliceIds);
    // Every slice goes after the listed clips: below them with the newest at
    // the top, above the clips stored meanwhile otherwise (Include).
    const size_t end = tree->GetChildrenCount(tree->GetRootItem(), false);
    if (tree->ListClipSlice(*provider, filter, from, to, newestFirst, end) < 0) {
        Stop();
        return false;
    }
    next = newestFirst ? from : to;
    if (newestFirst ? next <= lowest : next > highest) {
        Stop();
        return false;
    }
    if (sliceMs > 0) {
        // (Views and searches differ in how many of the ids they list.)
        const double scaled = NextSliceSize(static_cast<double>(sliceIds), sliceMs, start);
        sliceIds = std::max(static_cast<wxInt64>(scaled), minSliceIds);
    }
    return true;
}

void TreeFiller::Finish()
{
    while (Step()) {
    }
}

void TreeFiller::Stop()
{
    provider = nullptr;
    tree = nullptr;
    filter.reset();
}

void TreeFiller::Include(wxInt64 id)
{
    if (IsRunning() && !newestFirst)
        highest = std::max(highest, id);
}
