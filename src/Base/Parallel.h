#pragma once

// Work on the large parts of one clip (compressing it, converting its text)
// spread over the processors this process may run on.

#include <cstddef>
#include <functional>

namespace platform {

// How many processors this process may run on (its affinity), at least 1.
size_t UsableProcessors();

// Runs `work(part)` for parts 0 to count - 1, each on a thread of its own
// (this one takes part 0), and returns when all are done. When a thread
// cannot be started, this thread runs the parts left.
void ForEachPart(size_t count, const std::function<void(size_t)>& work);

} // namespace platform
