// Trimming the clip history to its size limit a slice at a time.
#include "Core/HistoryTrimmer.h"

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
    if (!newProvider || !newProvider->IsOpen() || limit <= 0)
        return false;
    const int count = newProvider->GetCountClipInDatabase(nullptr);
    if (count <= limit)
        return false;
    limitId = newProvider->FindOldRecordsLimit(static_cast<int>(count - limit));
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
    // Fewer than asked for: none of the planned clips is left.
    if (done < sliceRows) {
        Stop();
        return false;
    }
    if (sliceMs > 0) {
        // Rows differ in size (a picture frees thousands of pages): the slice
        // follows the time the last one took.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        if (took * 2 < sliceMs)
            sliceRows = std::min(sliceRows * 2, maxSliceRows);
        else if (took > sliceMs * 2)
            sliceRows = std::max(sliceRows / 2, minSliceRows);
    }
    return true;
}
