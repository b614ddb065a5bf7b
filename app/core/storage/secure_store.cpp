#include "app/core/storage/secure_store.h"

#include <QVariantMap>

namespace ostrevin {

SecureStore::SecureStore() : m_service(QStringLiteral("ostrevin/secure_store")) {}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) const
{
    // Arguments are built before the co_await: GCC 12 miscompiles initializer lists
    // inside a co_await expression.
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    const QVariant value = co_await m_service.call(QStringLiteral("read"), args);
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> SecureStore::write(QString key, QString value) const
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    args.insert(QStringLiteral("value"), value);
    co_await m_service.call(QStringLiteral("write"), args);
}

QCoro::Task<> SecureStore::remove(QString key) const
{
    QVariantMap args;
    args.insert(QStringLiteral("key"), key);
    co_await m_service.call(QStringLiteral("delete"), args);
}

} // namespace ostrevin
