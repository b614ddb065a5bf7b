/*
 * Wraps the secure store channel in typed coroutines. The public methods pack their arguments into
 * a map and go through _call, which times the wait and turns channel failures into KeychainError.
 */
#include "app/core/storage/secure_store.h"

#include "app/core/storage/keychain_failure.h"

#include <QVariantMap>

namespace ostrevin {

SecureStore::SecureStore() : m_service(QStringLiteral("ostrevin/secure_store")) {}

QCoro::Task<QVariant> SecureStore::_call(QString method, QVariantMap arguments) const
{
    // Lives in the coroutine frame across the wait, so its destructor runs when the answer or
    // failure arrives.
    const KeychainActivity::Call pending;
    // Started before the wait; nothing of *this is touched after it.
    QCoro::Task<QVariant> answer = m_service.call(std::move(method), QVariant(arguments));
    try {
        // A failure of the started call is rethrown here, inside the try.
        co_return co_await std::move(answer);
    } catch (const NativeServiceError &e) {
        // The code is kept because keychainCause chooses by it.
        throw KeychainError(e.code(), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) const
{
    // Arguments are built before the co_await: GCC 12 miscompiles initializer lists
    // inside a co_await expression.
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    const QVariant value = co_await _call(QStringLiteral("read"), args);
    // An invalid variant means no entry; a stored empty text is valid and comes back as an empty
    // string.
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> SecureStore::write(QString key, QString value) const
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    args.insert(QStringLiteral("value"), value);
    co_await _call(QStringLiteral("write"), args);
}

QCoro::Task<> SecureStore::remove(QString key) const
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    co_await _call(QStringLiteral("delete"), args);
}

QCoro::Task<> SecureStore::settled() const { co_await _call(QStringLiteral("settled"), {}); }

} // namespace ostrevin
