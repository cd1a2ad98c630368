#pragma once

// Work done a slice at a time from the event loop sizes each slice from the
// time the last one took: rows differ in size and machines in speed.

#include <algorithm>
#include <chrono>

// The size for the next slice after one of `size` that began at `start`:
// about `targetMs` long, by at most a factor of two either way.
inline double NextSliceSize(double size, int targetMs, std::chrono::steady_clock::time_point start)
{
    const double took = std::max(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        1.0);
    return size * std::clamp(targetMs / took, 0.5, 2.0);
}
