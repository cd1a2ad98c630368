#pragma once

// Where the clip database hands the clips it lists, one call per clip in the
// order read: the history list collects them and makes its items of them, so
// that the database knows no window.

#include <cstddef>

class ClipRowSink
{
public:
    // One clip: its id, title, ClipType, star flag (1 or 0) and URL. The
    // texts are the database's UTF-8 (not terminated; null when empty),
    // valid during the call only.
    virtual void AddClipRow(int id, const char* title, size_t titleLength, int type, int starred,
                            const char* url, size_t urlLength) = 0;

protected:
    ~ClipRowSink() = default;
};
