/*
 * Locks and unlocks one keyring collection through blocking calls on the session bus. Locking
 * takes a single call; unlocking opens a session first, then sends a Secret that names that
 * session. Both pass the final reply through errorOf, so the caller gets text only for an error
 * reply.
 */
#include "tests/plugins/secret_service_control.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
const QString kService = "org.freedesktop.secrets";
const QString kServicePath = "/org/freedesktop/secrets";
const QDBusObjectPath kLogin("/org/freedesktop/secrets/collection/login");

// The Secret Service's secret: (session, parameters, value, content type).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
} // namespace

// Has to stand at global scope, so the unnamed namespace closes before it and opens again after.
Q_DECLARE_METATYPE(Secret)

namespace {
// The field order fixes the D-Bus signature, here (oayays); reordering the fields changes the type
// sent.
QDBusArgument &operator<<(QDBusArgument &argument, const Secret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

// Nothing here reads a Secret, but qDBusRegisterMetaType needs both operators to compile.
const QDBusArgument &operator>>(const QDBusArgument &argument, Secret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

QString errorOf(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + ": " + reply.errorMessage() : QString();
}
} // namespace

namespace ostrevin::test {

QString lockLoginCollection()
{
    QDBusInterface service(kService, kServicePath, "org.freedesktop.Secret.Service");
    return errorOf(service.call("Lock", QVariant::fromValue(QList<QDBusObjectPath>{kLogin})));
}

QString unlockLoginCollection(const QString &password)
{
    // Must precede the call that sends a Secret, as QtDBus cannot marshal an unregistered type;
    // repeating it on later calls does no harm.
    qDBusRegisterMetaType<Secret>();
    // The session lives as long as this connection; a plain one sends the password as is.
    QDBusInterface service(kService, kServicePath, "org.freedesktop.Secret.Service");
    // QDBusVariant makes the argument travel as a variant (v); a bare QString would go out as a
    // string (s).
    const QDBusMessage opened = service.call("OpenSession", "plain", QVariant::fromValue(QDBusVariant(QString())));
    if (!errorOf(opened).isEmpty())
        return errorOf(opened);
    // Argument 0 is the algorithm's output, argument 1 the session's path.
    const auto session = qvariant_cast<QDBusObjectPath>(opened.arguments().value(1));
    // gnome-keyring's own way to unlock with a password, without a prompt.
    QDBusInterface internal(kService, kServicePath, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface");
    const Secret secret{session, {}, password.toUtf8(), "text/plain"};
    return errorOf(internal.call("UnlockWithMasterPassword", QVariant::fromValue(kLogin), QVariant::fromValue(secret)));
}

} // namespace ostrevin::test
