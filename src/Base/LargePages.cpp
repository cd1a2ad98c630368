#include "Base/LargePages.h"

#include <cstdint>
#include <fstream>
#include <sys/mman.h>

namespace platform {
namespace {

// The size of a large page: what the kernel reports, 2 MiB on x86-64.
uintptr_t LargePageSize()
{
    static const uintptr_t size = [] {
        unsigned long long bytes = 0;
        std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> bytes;
        // A power of two, or the common size.
        return bytes != 0 && (bytes & (bytes - 1)) == 0 ? static_cast<uintptr_t>(bytes)
                                                        : uintptr_t(2) << 20;
    }();
    return size;
}

} // namespace

void AdviseLargePages(const void* data, size_t size)
{
    const uintptr_t page = LargePageSize();
    // Below two large pages the buffer may hold none whole.
    if (data == nullptr || size < 2 * page)
        return;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (start + page - 1) & ~(page - 1);
    const uintptr_t end = (start + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace platform
