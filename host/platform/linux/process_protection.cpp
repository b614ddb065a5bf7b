#include "host/platform/process_protection.h"

#ifdef OSTREVIN_PROCESS_PROTECTION
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace ostrevin {

// A core file would hold the typed password and the token, and crash handlers
// (systemd-coredump, apport) keep such files and offer to send them on. Not dumpable
// also means that the kernel writes no core even through a piped core pattern, that
// /proc/PID belongs to root, and that ptrace from another process of the user (a
// debugger, or a program reading /proc/PID/mem) is refused. The process's own access to
// /proc/self and its peers' credentials on sockets (D-Bus, the accessibility bus, the
// keyring) stay as they were.
void protectProcessMemory()
{
#ifdef OSTREVIN_PROCESS_PROTECTION
    // Before Qt exists, so the C library's stderr; neither call is expected to fail.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0)
        std::perror("pelmark_frontend: setrlimit(RLIMIT_CORE)");
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        std::perror("pelmark_frontend: prctl(PR_SET_DUMPABLE)");
#endif
}

} // namespace ostrevin
