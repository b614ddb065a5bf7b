#pragma once

#include <QString>

namespace ostrevin::bench {

// Resident memory of this process as the kernel reports it in /proc/self/status, in KiB.
struct MemoryUse {
    long rssKiB = 0;  // VmRSS
    long anonKiB = 0; // RssAnon: heap, stacks and other private memory, no mapped files
};

MemoryUse currentMemory();

} // namespace ostrevin::bench
