#pragma once

// The real secure store plug-in on a messenger of its own, and a spy that routes a
// program's secure store calls to it, for the tests that run against gnome-keyring.
#include "plugins/secure_store/keychain_queue.h"
#include "plugins/secure_store/secure_store_plugin.h"
#include "tests/support/app_harness.h"

#include <QTest>

namespace ostrevin::test {

struct Keychain {
    explicit Keychain(std::chrono::milliseconds jobTimeout = keychain::OperationQueue::kDefaultTimeout)
    {
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger), jobTimeout);
    }

    MethodResult call(const QString &method, const QString &key, const QVariant &value = {})
    {
        QVariantMap args{{"key", key}};
        if (value.isValid())
            args.insert("value", value);
        std::optional<MethodResult> result;
        messenger.send("ostrevin/secure_store", {method, args}, [&](MethodResult r) { result = r; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 180000))
            return MethodResult::error("test", "no answer");
        return *result;
    }

    // What is stored under each key, read while unlocked.
    QMap<QString, QString> entries()
    {
        QMap<QString, QString> found;
        for (const QString key : {"device_id", "access_token", "auth_user"}) {
            const MethodResult read = call("read", key);
            if (read.value.isValid())
                found.insert(key, read.value.toString());
        }
        return found;
    }

    Messenger messenger;
};

// The program's secure store calls go to the real plug-in through this spy, which notes
// each (method and key) and may act before passing one on.
struct Spy {
    Spy(AppHarness &app, Keychain &keychain)
    {
        app.platform.messenger.setHandler(
            "ostrevin/secure_store", [this, &keychain](const MethodCall &call, MethodReply reply) {
                const QString entry = call.method + " " + call.arguments.toMap().value("key").toString();
                calls.append(entry);
                if (before)
                    before(entry);
                keychain.messenger.send("ostrevin/secure_store", call,
                                        [reply](MethodResult result) { reply.send(result); });
            });
    }
    QStringList changes() const
    {
        QStringList found;
        for (const QString &call : calls)
            if (!call.startsWith("read "))
                found.append(call);
        return found;
    }
    QStringList calls;
    std::function<void(const QString &)> before;
};

} // namespace ostrevin::test
