#pragma once

#include <string_view>

namespace ostrevin::dev_backend {

// Whole lines to stdout or stderr, flushed at once. The server's worker threads write
// concurrently; a lock keeps their lines from interleaving, and the flush lets a parent
// process read each line as soon as it is written.
void printLine(std::string_view line);
void printErrorLine(std::string_view line);

} // namespace ostrevin::dev_backend
