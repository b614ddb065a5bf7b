#pragma once

#include <QString>

namespace ostrevin::test {

// Locks and unlocks the login collection of the session's gnome-keyring over D-Bus,
// as the desktop does when the screen locks and when the user types the password.
// Blocking calls: test code only. Each returns an empty text or the D-Bus error.
QString lockLoginCollection();
QString unlockLoginCollection(const QString &password);

} // namespace ostrevin::test
