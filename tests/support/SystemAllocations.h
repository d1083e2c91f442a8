// System libraries that SDL loads (display connection, message bus, sound
// and GL drivers) keep allocations for the life of the process and are
// unloaded before the leak checker runs, so their leaks cannot even be named.
// Opening and closing SDL inside this scope keeps them out of leak reports;
// our own allocations elsewhere are still checked.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORNPAW_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VORNPAW_LSAN 1
#endif

#if VORNPAW_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

class SystemAllocations {
public:
#if VORNPAW_LSAN
    SystemAllocations() { __lsan_disable(); }
    ~SystemAllocations() { __lsan_enable(); }
#else
    SystemAllocations() {}
#endif
    SystemAllocations(const SystemAllocations&) = delete;
    SystemAllocations& operator=(const SystemAllocations&) = delete;
};

}  // namespace testsupport
