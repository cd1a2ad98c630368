// Trimming the clip history to its size limit a slice at a time.
#include "Core/HistoryTrimmer.h"

#include "Core/SliceTiming.h"

#include "Core/MyDataProvider.h"

#include <algorithm>
#include <chrono>

HistoryTrimmer::HistoryTrimmer(int firstSliceRows, int sliceMs)
    : sliceRows(std::clamp(firstSliceRows, 1, maxSliceRows)), sliceMs(sliceMs)
{}

bool HistoryTrimmer::Start(MyDataProvider* newProvider, long limit)
{
    Stop();
    limitId = 0;
    removed = 0;
    left = 0;
    if (!newProvider || !newProvider->IsOpen() || limit <= 0)
        return false;
    const int count = newProvider->GetCountClipInDatabase(nullptr);
    if (count <= limit)
        return false;
    left = static_cast<int>(count - limit);
    limitId = newProvider->FindOldRecordsLimit(left);
    if (limitId <= 0) {
        limitId = 0;
        return false;
    }
    provider = newProvider;
    return true;
}

bool HistoryTrimmer::Step(DuplicateCheckList* pDuplicateCheck)
{
    if (!provider)
        return false;
    const auto start = std::chrono::steady_clock::now();
    const int done = provider->DeleteOldRecordsBelow(limitId, sliceRows, pDuplicateCheck);
    if (done < 0) {
        Stop();
        return false;
    }
    removed += done;
    left -= done;
    // Fewer than asked for: none of the planned clips is left.
    if (done < sliceRows || left <= 0) {
        Stop();
        return false;
    }
    if (sliceMs > 0) {
        // (A picture frees thousands of pages, a text a few.)
        const double scaled = NextSliceSize(sliceRows, sliceMs, start);
        sliceRows = std::clamp(static_cast<int>(scaled), minSliceRows, maxSliceRows);
    }
    return true;
}
