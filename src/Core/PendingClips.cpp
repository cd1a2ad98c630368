#include "Core/PendingClips.h"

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
