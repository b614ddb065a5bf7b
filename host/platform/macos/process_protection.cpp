#include "host/platform/process_protection.h"

#ifdef OSTREVIN_PROCESS_PROTECTION
#include "host/log_category.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#endif

namespace ostrevin {

// macOS writes no core file by default (the soft core limit is 0 and /cores must be
// writable), but a shell with `ulimit -c unlimited` would pass a raised limit on, so it
// is set to 0 here as on Linux. Attaching needs no call: a release signed with the
// hardened runtime and without the get-task-allow entitlement refuses task_for_pid to
// other processes of the user. PT_DENY_ATTACH is not used: it would also stop the
// system's crash reporter, whose reports hold stack traces, not memory.
void protectProcessMemory()
{
#ifdef OSTREVIN_PROCESS_PROTECTION
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0)
        qCWarning(lcHost, "could not set the core file limit to 0: %s", std::strerror(errno));
#endif
}

} // namespace ostrevin
