#include "host/platform/process_protection.h"

#ifdef OSTREVIN_PROCESS_PROTECTION
#include "host/log_category.h"

#include <cerrno>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace ostrevin {

// A core file would hold the typed password and the token, and crash handlers
// (systemd-coredump, apport) keep such files and offer to send them on. Not dumpable:
// with the kernel's default (fs.suid_dumpable 0) no core is written at all, not even
// through a piped core pattern (where it is 2, the handler gets one only root may read,
// and systemd-coredump keeps none for a core limit of 0); /proc/PID belongs to root, and
// another process of the user (a debugger, a program reading /proc/PID/mem) may neither
// attach nor read. The process's own /proc/self and its peers' credentials on sockets
// (D-Bus, the accessibility bus, the keyring) stay as they were; xdg-desktop-portal,
// which looks at /proc/PID/root, refuses such a caller, and the program makes no portal
// call.
void protectProcessMemory()
{
#ifdef OSTREVIN_PROCESS_PROTECTION
    // Neither call is expected to fail; Qt's logging works before the application exists.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0)
        qCWarning(lcHost, "could not set the core file limit to 0: %s", std::strerror(errno));
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        qCWarning(lcHost, "could not make the process undumpable: %s", std::strerror(errno));
#endif
}

} // namespace ostrevin
