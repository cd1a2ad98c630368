#include "Core/PendingClips.h"

#include "Core/Sql/SqlDatabase.h"
#include "Core/TickCount.h"

#include <algorithm>
#include <utility>

namespace {

size_t TextBytes(const wxString& text)
{
    return text.length() * sizeof(wxChar);
}

} // namespace

size_t PendingClips::Add(Clip clip)
{
    clip.record.formats.clear(); // the blob holds them
    bytes += SizeOf(clip);
    clips.push_back(std::move(clip));
    size_t dropped = 0;
    while (clips.size() > 1 && (clips.size() > maxCount || bytes > maxBytes)) {
        RemoveOldest();
        ++dropped;
    }
    return dropped;
}

void PendingClips::RemoveOldest()
{
    if (clips.empty())
        return;
    bytes -= SizeOf(clips.front());
    clips.pop_front();
}

void PendingClips::Clear()
{
    clips.clear();
    bytes = 0;
}

size_t PendingClips::SizeOf(const Clip& clip)
{
    const MCContentData& record = clip.record;
    return record.data.GetDataLen() + TextBytes(record.title) + TextBytes(record.description) +
           record.descriptionUtf8.size() + TextBytes(record.appname) + TextBytes(record.apptitle) +
           TextBytes(record.url);
}

MyDataProvider::StoreResult
PendingClips::StoreInto(MyDataProvider& provider, DuplicateCheckList& duplicates, int64_t deadline,
                        const std::function<void(int id)>& stored, wxString* reason)
{
    using Result = MyDataProvider::StoreResult;
    while (!clips.empty()) {
        const Clip& next = clips.front();
        const int waitMs = static_cast<int>(
            std::clamp<int64_t>(deadline - GetTickCount(), 0, SqlDatabase::defaultBusyTimeoutMs));
        int id = -1;
        const Result result =
            provider.StoreClip(next.record, &duplicates, next.checkDuplicates, waitMs, id, reason);
        if (result == Result::Busy || result == Result::CannotWrite || result == Result::Damaged)
            return result;
        // A duplicate or a failure (logged) is done with, as at capture.
        RemoveOldest();
        if (result == Result::Stored && stored)
            stored(id);
    }
    return Result::Stored;
}
