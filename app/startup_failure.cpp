#include "app/startup_failure.h"

#include "app/core/storage/keychain_failure.h"

namespace ostrevin {

QString startupFailureCause(const std::exception &failure)
{
    switch (keychainCause(failure).value_or(KeychainCause::other)) {
    case KeychainCause::noKeychain:
        return QStringLiteral("noKeychain");
    case KeychainCause::locked:
        return QStringLiteral("locked");
    case KeychainCause::waiting:
        return QStringLiteral("waiting");
    case KeychainCause::damaged:
        return QStringLiteral("damaged");
    case KeychainCause::other:
        break;
    }
    return QStringLiteral("other");
}

} // namespace ostrevin
