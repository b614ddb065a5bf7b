#include "host/platform/peer_user.h"

#include <sys/types.h>
#include <unistd.h>

namespace ostrevin {

// The effective user the kernel recorded for the peer of a connected Unix socket.
bool peerIsThisUser(qintptr descriptor)
{
    uid_t user = 0;
    gid_t group = 0;
    if (getpeereid(int(descriptor), &user, &group) != 0)
        return false;
    return user == geteuid();
}

} // namespace ostrevin
