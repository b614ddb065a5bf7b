#pragma once

#include "app/core/platform/native_service.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <optional>

namespace ostrevin {

// Text values under text keys in the OS keychain, through the host's secure store
// service. Every entry uses the one store configuration (one service name, this
// machine only, readable while the user's keychain is unlocked). The service's failures
// arrive as KeychainError (keychain_failure.h).
class SecureStore {
public:
    SecureStore();

    QCoro::Task<std::optional<QString>> read(QString key) const;
    QCoro::Task<> write(QString key, QString value) const;
    // Deleting a key that holds nothing succeeds.
    QCoro::Task<> remove(QString key) const;
    // Completes once the keychain is used again after a call that timed out (whatever
    // that call did in the end has happened by then); at once, in turn, otherwise.
    QCoro::Task<> settled() const;

private:
    QCoro::Task<QVariant> _call(QString method, QVariantMap arguments) const;

    NativeService m_service;
};

} // namespace ostrevin
