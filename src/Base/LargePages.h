#pragma once

// Buffers of tens of megabytes that are about to be written whole: their
// memory in large pages where the system offers them, so that filling one
// costs a few dozen page faults instead of thousands (each of which costs
// microseconds, far more on a virtual machine).

#include <cstddef>

namespace platform {

// Asks for large pages for the whole large pages inside `size` bytes at
// `data`, memory not yet touched; smaller buffers are left alone. Nothing
// changes for the caller: without large pages the memory stays as it was.
void AdviseLargePages(const void* data, size_t size);

} // namespace platform
