#include "plugins/secure_store/secure_store_plugin.h"

#include "plugins/secure_store/keychain_backend.h"

#include <QVariantMap>

namespace ostrevin {

namespace {
void answer(const MethodReply &reply, const std::optional<keychain::Failure> &failure, QVariant value = {})
{
    if (failure)
        reply.error(failure->code, failure->message);
    else
        reply.success(std::move(value));
}

void handle(const MethodCall &call, MethodReply reply)
{
    const QVariantMap args = call.arguments.toMap();
    const QString key = args.value(QStringLiteral("key")).toString();
    if (key.isEmpty()) {
        reply.error(QStringLiteral("bad_arguments"), QStringLiteral("a key is required"));
        return;
    }
    if (call.method == QLatin1String("read")) {
        keychain::read(key, [reply](std::optional<QString> value, std::optional<keychain::Failure> failure) {
            answer(reply, failure, value ? QVariant(*value) : QVariant());
        });
    } else if (call.method == QLatin1String("write")) {
        const QVariant value = args.value(QStringLiteral("value"));
        if (value.typeId() != QMetaType::QString) {
            reply.error(QStringLiteral("bad_arguments"), QStringLiteral("write needs a text value"));
            return;
        }
        keychain::write(key, value.toString(), [reply](std::optional<keychain::Failure> failure) { answer(reply, failure); });
    } else if (call.method == QLatin1String("delete")) {
        keychain::remove(key, [reply](std::optional<keychain::Failure> failure) { answer(reply, failure); });
    } else {
        reply.notImplemented();
    }
}
} // namespace

void SecureStorePlugin::registerWith(const PluginRegistrar &registrar)
{
    registrar.messenger()->setHandler(QStringLiteral("ostrevin/secure_store"), handle);
}

} // namespace ostrevin
