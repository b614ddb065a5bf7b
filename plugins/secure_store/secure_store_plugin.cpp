#include "plugins/secure_store/secure_store_plugin.h"

#include "plugins/secure_store/keychain_backend.h"
#include "plugins/secure_store/keychain_queue.h"

#include <QVariantMap>

#include <memory>

namespace ostrevin {

namespace {
using keychain::Outcome;

void answer(const MethodReply &reply, const Outcome &outcome)
{
    if (outcome.failure)
        reply.error(outcome.failure->code, outcome.failure->message);
    else
        reply.success(outcome.value ? QVariant(*outcome.value) : QVariant());
}

// Removing the entry under `key`: a delete, and the undo of a write.
keychain::OperationQueue::Operation removal(const QString &key)
{
    return [key](const keychain::OperationQueue::Finish &finish) {
        keychain::remove(key, [finish](std::optional<keychain::Failure> failure) {
            finish(Outcome{std::nullopt, std::move(failure)});
        });
    };
}

void handle(keychain::OperationQueue &queue, const MethodCall &call, const MethodReply &reply)
{
    const auto done = [reply](Outcome outcome) { answer(reply, outcome); };
    if (call.method == QStringLiteral("settled")) {
        queue.whenSettled(done);
        return;
    }
    const QVariantMap args = call.arguments.toMap();
    const QString key = args.value(QStringLiteral("key")).toString();
    if (key.isEmpty()) {
        reply.error(QStringLiteral("bad_arguments"), QStringLiteral("a key is required"));
        return;
    }
    const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
    if (call.method == QStringLiteral("read")) {
        queue.enqueue(
            QStringLiteral("read of ") + quoted,
            [key](const keychain::OperationQueue::Finish &finish) {
                keychain::read(key, [finish](std::optional<QString> value, std::optional<keychain::Failure> failure) {
                    finish(Outcome{std::move(value), std::move(failure)});
                });
            },
            done);
    } else if (call.method == QStringLiteral("write")) {
        const QVariant value = args.value(QStringLiteral("value"));
        if (value.typeId() != QMetaType::QString) {
            reply.error(QStringLiteral("bad_arguments"), QStringLiteral("write needs a text value"));
            return;
        }
        queue.enqueue(
            QStringLiteral("write of ") + quoted,
            [key, text = value.toString()](const keychain::OperationQueue::Finish &finish) {
                keychain::write(key, text, [finish](std::optional<keychain::Failure> failure) {
                    finish(Outcome{std::nullopt, std::move(failure)});
                });
            },
            done,
            // A write reported as timed out that lands later is removed again: the caller
            // was told it failed (a sign-in the form said had failed must not be stored).
            removal(key));
    } else if (call.method == QStringLiteral("delete")) {
        queue.enqueue(QStringLiteral("delete of ") + quoted, removal(key), done);
    } else {
        reply.notImplemented();
    }
}
} // namespace

void SecureStorePlugin::registerWith(const PluginRegistrar &registrar)
{
    registerWith(registrar, keychain::OperationQueue::kDefaultTimeout);
}

void SecureStorePlugin::registerWith(const PluginRegistrar &registrar, std::chrono::milliseconds jobTimeout)
{
    // One queue per registration: the keychain is used one operation at a time.
    auto queue = std::make_shared<keychain::OperationQueue>(jobTimeout);
    // The session opens while the program starts, so the first job does not wait for it.
    queue->prepare(&keychain::openSession);
    registrar.messenger()->setHandler(
        QStringLiteral("ostrevin/secure_store"),
        [queue](const MethodCall &call, MethodReply reply) { handle(*queue, call, reply); });
}

} // namespace ostrevin
