#pragma once

namespace ostrevin {

// Keeps the process's memory to itself: no core file when it crashes, and no other
// process of the same user may attach to it or read its memory. Called first thing in
// main, before a password or a token can exist. Builds with OSTREVIN_PROCESS_PROTECTION
// off (debug builds) keep core dumps for their developers and do nothing here.
void protectProcessMemory();

} // namespace ostrevin
