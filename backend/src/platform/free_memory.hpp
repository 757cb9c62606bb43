#pragma once
// Hands memory that was freed back to the system. After a large load the
// allocator would otherwise keep the freed pages of the text arena and the
// fold in its own heaps, and the process would stay that large at rest.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrel::platform {

inline void return_free_memory_to_system() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace vantrel::platform
