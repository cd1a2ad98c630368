#pragma once

// One sound file played through the desktop's event-sound service
// (libcanberra), in the background: playing never waits for the sound to end
// and never blocks the caller on a missing sound device.

#include <memory>
#include <string>

namespace platform {

class Sound
{
public:
    // Prepares the file at `path` (UTF-8) for playing; nothing is played yet.
    explicit Sound(const std::string& path);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Whether the file can be played: a readable WAVE or Ogg file and a sound
    // service to hand it to. A sound that is not usable plays nothing.
    bool IsOk() const;
    // Starts playing and returns at once; false when the sound could not be
    // started (not usable, or no sound device on this machine).
    bool Play();
    // How often Play was asked to play a usable sound, whether or not a
    // device took it: what the program meant to be heard.
    unsigned PlayRequests() const { return playRequests; }
    const std::string& Path() const { return path; }

private:
    struct Context;

    std::string path;
    std::unique_ptr<Context> context;
    unsigned playRequests = 0;
};

} // namespace platform
