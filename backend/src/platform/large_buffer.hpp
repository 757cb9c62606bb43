#pragma once
// Advice for a large buffer about to be filled: where the system has huge
// pages, its first writes take one fault per 2 MiB instead of one per 4 KiB.
// Only advice; nothing changes where it is refused or unknown.
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <thread>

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

// Has the system make a fresh buffer's pages on another thread, a step ahead
// of the caller who fills it from the front, so the zeroing of fresh memory
// overlaps the filling. The contents are never written; the thread is
// joined when this ends.
class PagesMadeAhead {
public:
    PagesMadeAhead(void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        constexpr std::size_t step = 8 * 1024 * 1024;
        if (size < 2 * step) return;
        try {
            thread_ = std::thread([data, size] {
                const auto start = reinterpret_cast<std::uintptr_t>(data) & ~std::uintptr_t{4095};
                const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
                for (std::uintptr_t at = start; at < end; at += step) {
                    const std::size_t length = end - at < step ? end - at : step;
                    if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return;
                }
            });
        } catch (const std::system_error&) {
            // No thread to spare: the pages are made as they are first written.
        }
#else
        (void)data;
        (void)size;
#endif
    }
    ~PagesMadeAhead() {
        if (thread_.joinable()) thread_.join();
    }
    PagesMadeAhead(const PagesMadeAhead&) = delete;
    PagesMadeAhead& operator=(const PagesMadeAhead&) = delete;

private:
    std::thread thread_;
};

}  // namespace vantrel::platform
