/*
 * Sorts a failed keychain operation into a cause, gives the Hungarian sentence for that cause, and
 * counts the calls that have waited past kPatienceMs. The exception's type is checked first, then
 * its error code. Each Call owns a timer: its timeout raises the count shared through
 * KeychainActivity::instance(), and its destructor takes that raise back.
 */
#include "app/core/storage/keychain_failure.h"

#include "app/core/storage/damaged_entry_error.h"

#include <QTimer>

namespace ostrevin {

std::optional<KeychainCause> keychainCause(const std::exception &failure)
{
    if (dynamic_cast<const DamagedEntryError *>(&failure))
        return KeychainCause::damaged;
    // Only the KeychainError subclass counts; a plain NativeServiceError from another channel
    // yields nothing.
    const auto *refused = dynamic_cast<const KeychainError *>(&failure);
    if (!refused)
        return std::nullopt;
    const QString &code = refused->code();
    if (code == QLatin1String("no_backend"))
        return KeychainCause::noKeychain;
    if (code == QLatin1String("locked") || code == QLatin1String("access_denied"))
        return KeychainCause::locked;
    if (code == QLatin1String("timeout") || code == QLatin1String("waiting"))
        return KeychainCause::waiting;
    // Codes not listed above end here, such as "no_messenger", which SecureStore passes on
    // unchanged.
    return KeychainCause::other;
}

QString keychainCauseSentence(KeychainCause cause)
{
    switch (cause) {
    case KeychainCause::noKeychain:
#ifdef Q_OS_MACOS
        // The keychain always runs on a Mac: what is missing there is the signature's
        // keychain access group (an unsigned or wrongly signed build).
        return QStringLiteral("Az alkalmazás nem használhatja a Kulcskarikát, mert ez a példánya nincs aláírva a "
                              "hozzáféréshez szükséges jogosultsággal. Telepítsd az Ostrevin aláírt kiadását.");
#else
        return QStringLiteral("Nem fut biztonságos tároló (kulcstartó) szolgáltatás, például a GNOME Kulcstartó vagy a "
                              "KWallet. Indítsd el, majd próbáld újra.");
#endif
    case KeychainCause::locked:
        return QStringLiteral("A kulcstartó zárolva van. Oldd fel, majd próbáld újra.");
    case KeychainCause::waiting:
        return QStringLiteral("A kulcstartó még nem válaszolt: valószínűleg nyitva van egy feloldó ablak, esetleg az "
                              "alkalmazás ablaka mögött. Válaszolj rá, majd próbáld újra.");
    case KeychainCause::damaged:
        return QStringLiteral("A kulcstartóban tárolt eszközazonosító sérült, ezért nem használható. Az alkalmazás "
                              "nem módosította: az „Ostrevin” szolgáltatás „device_id” bejegyzése érintetlen.");
    case KeychainCause::other:
        // Leaves the switch for the general sentence below, which also serves a value outside the
        // enumerators.
        break;
    }
    return QStringLiteral("A biztonságos tároló (kulcstartó) nem érhető el. Ellenőrizd, hogy fut-e és fel van-e "
                          "oldva, majd próbáld újra.");
}

QString keychainWaitSentence()
{
    return QStringLiteral("Várakozás a kulcstartóra. Ha megnyílt egy feloldó ablak (talán ez mögött az ablak "
                          "mögött), oldd fel benne a kulcstartót.");
}

KeychainActivity &KeychainActivity::instance()
{
    static KeychainActivity activity;
    return activity;
}

KeychainActivity::Call::Call() : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kPatienceMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, &instance(), [] {
        KeychainActivity &activity = instance();
        // Raised before the signal, so a slot that asks waiting() already gets true. With two
        // calls past 2000 ms the count is 2; when one ends it is 1 and waiting() stays true.
        ++activity.m_stalled;
        emit activity.stillWaiting();
    });
    m_timer->start();
}

// A single-shot timer is inactive once it has fired, so a call that ends after 500 ms finds it
// active and leaves the count alone.
KeychainActivity::Call::~Call()
{
    // A call that outlived the patience counted as waiting until now.
    if (!m_timer->isActive())
        --instance().m_stalled;
}

} // namespace ostrevin
