#include "Platform/Sound.h"

#include <canberra.h>

#include <array>
#include <cstring>
#include <fstream>

namespace platform {

namespace {

// The audio containers the sound service reads by itself.
bool HasPlayableHeader(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<char, 12> header{};
    if (!file.read(header.data(), header.size()))
        return false;
    const bool wave = std::memcmp(header.data(), "RIFF", 4) == 0 &&
                      std::memcmp(header.data() + 8, "WAVE", 4) == 0;
    const bool ogg = std::memcmp(header.data(), "OggS", 4) == 0;
    return wave || ogg;
}

} // namespace

struct Sound::Context
{
    ca_context* handle = nullptr;

    Context() = default;
    ~Context()
    {
        if (handle)
            ca_context_destroy(handle);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

Sound::Sound(const std::string& filePath) : path(filePath)
{
    if (!HasPlayableHeader(path))
        return;
    auto created = std::make_unique<Context>();
    if (ca_context_create(&created->handle) != CA_SUCCESS || !created->handle)
        return;
    // Named for the desktop's sound settings and for "what is playing" lists.
    ca_context_change_props(created->handle, CA_PROP_APPLICATION_NAME, "Kestrilog",
                            CA_PROP_APPLICATION_ID, "org.kestrilog.Kestrilog", nullptr);
    context = std::move(created);
}

Sound::~Sound() = default;

bool Sound::IsOk() const
{
    return context != nullptr;
}

bool Sound::Play()
{
    if (!context)
        return false;
    ++playRequests;
    // A new capture may start while the last sound still plays: id 0 lets
    // both be heard rather than cancelling one.
    const int result =
        ca_context_play(context->handle, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_EVENT_ID,
                        "kestrilog-capture", CA_PROP_MEDIA_ROLE, "event", nullptr);
    return result == CA_SUCCESS;
}

} // namespace platform
