#pragma once
// Advice for a large buffer about to be filled: where the system has huge
// pages, its first writes take one fault per 2 MiB instead of one per 4 KiB.
// Only advice; nothing changes where it is refused or unknown.
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vantrel::platform {

inline void advise_large_buffer(void* data, std::size_t size) {
#if defined(__linux__)
    constexpr std::uintptr_t huge_page = 2 * 1024 * 1024;
    if (size < 2 * huge_page) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + huge_page - 1) & ~(huge_page - 1);
    const std::uintptr_t last = (start + size) & ~(huge_page - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace vantrel::platform
