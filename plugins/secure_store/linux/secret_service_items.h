#pragma once

#include <QString>

#include <functional>

namespace ostrevin::keychain {

// Whether the Secret Service holds an item for a key, asked over D-Bus. libsecret
// answers "no value" both when there is none and when the item is locked (or its
// unlock prompt went unanswered); SearchItems tells the two apart.
struct ItemPresence {
    // NoService: nothing on the bus answers for the Secret Service (QtKeychain then
    // used KWallet's own interface).
    enum Kind { None, Unlocked, Locked, NoService, Unknown };
    Kind kind = Unknown;
    QString error; // why the answer is Unknown
};

// Answers later, on the event loop, never inside the call.
void findItems(const QString &key, std::function<void(ItemPresence)> done);

// Whether anything owns the Secret Service's name on the session bus now; asking starts
// nothing. Answers later, on the event loop.
void secretServiceRunning(std::function<void(bool)> done);

} // namespace ostrevin::keychain
