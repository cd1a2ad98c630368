#pragma once

// The program's clock for short intervals between events: milliseconds of a
// monotonic clock, 64-bit and signed, so it never wraps and differences may
// be negative. Only differences between two readings mean anything.

#include <cstdint>

int64_t GetTickCount();
