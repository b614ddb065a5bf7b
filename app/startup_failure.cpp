#include "app/startup_failure.h"

#include "app/core/platform/native_service.h"
#include "app/core/storage/damaged_entry_error.h"

namespace ostrevin {

QString startupFailureCause(const std::exception &failure)
{
    if (dynamic_cast<const DamagedEntryError *>(&failure))
        return QStringLiteral("damaged");
    const auto *refused = dynamic_cast<const NativeServiceError *>(&failure);
    if (!refused)
        return QStringLiteral("other");
    // The secure store service's codes.
    const QString &code = refused->code();
    if (code == QLatin1String("no_backend"))
        return QStringLiteral("noKeychain");
    if (code == QLatin1String("locked") || code == QLatin1String("access_denied"))
        return QStringLiteral("locked");
    if (code == QLatin1String("timeout") || code == QLatin1String("waiting"))
        return QStringLiteral("waiting");
    return QStringLiteral("other");
}

} // namespace ostrevin
