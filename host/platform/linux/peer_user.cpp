#include "host/platform/peer_user.h"

#include <sys/socket.h>
#include <unistd.h>

namespace ostrevin {

// The credentials the kernel recorded when the peer connected (or listened).
bool peerIsThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    return credentials.uid == geteuid();
}

} // namespace ostrevin
