#include "app/core/storage/secure_store.h"

#include <QVariantMap>

namespace ostrevin {

SecureStore::SecureStore() : m_service(QString("ostrevin/secure_store")) {}

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) const
{
    // Arguments are built before the co_await: GCC 12 miscompiles initializer lists
    // inside a co_await expression.
    QVariantMap args;
    args.insert(QString("key"), key);
    const QVariant value = co_await m_service.call(QString("read"), args);
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> SecureStore::write(QString key, QString value) const
{
    QVariantMap args;
    args.insert(QString("key"), key);
    args.insert(QString("value"), value);
    co_await m_service.call(QString("write"), args);
}

QCoro::Task<> SecureStore::remove(QString key) const
{
    QVariantMap args;
    args.insert(QString("key"), key);
    co_await m_service.call(QString("delete"), args);
}

} // namespace ostrevin
