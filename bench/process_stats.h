#pragma once

#include <QString>

namespace ostrevin::bench {

// Resident memory of this process as the kernel reports it in /proc/self/status, in KiB.
struct MemoryUse {
    long rssKiB = 0;  // VmRSS
    long anonKiB = 0; // RssAnon: heap, stacks and other private memory, no mapped files
};

MemoryUse currentMemory();

// Descriptors this process has open (/proc/self/fd) and its threads (/proc/self/status).
int openDescriptors();
int threadCount();

} // namespace ostrevin::bench
