#include "Base/Parallel.h"

#include <algorithm>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

size_t UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<size_t>(std::max(CPU_COUNT(&set), 1));
    return std::max<size_t>(std::thread::hardware_concurrency(), 1);
}

void ForEachPart(size_t count, const std::function<void(size_t)>& work)
{
    if (count == 0)
        return;
    std::vector<std::thread> helpers;
    size_t started = 1;
    try {
        for (; started < count; ++started)
            helpers.emplace_back(work, started);
    } catch (const std::system_error&) {
        // Fewer threads: this one does the rest.
    }
    work(0);
    for (size_t part = started; part < count; ++part)
        work(part);
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace platform
