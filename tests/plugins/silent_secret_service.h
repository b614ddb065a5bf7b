#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

namespace ostrevin::test {

// Stands at the Secret Service's object paths on a test's private bus: takes every call,
// notes its method name and never answers (a keychain waiting on a prompt nobody sees).
class SilentSecretService : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        received.append(message.member());
        return true; // taken, and never answered
    }
    QStringList received;
};

} // namespace ostrevin::test
