#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ostrevin::keychain {

// All entries live under this one service name, so a key alone finds an entry.
inline const QString kServiceName = QStringLiteral("Ostrevin");

struct Failure {
    // no_backend, access_denied, locked (present but not readable, or not confirmed
    // absent), timeout, waiting (refused while a timed-out job still runs), other
    QString code;
    QString message; // what failed; never carries the value
};

using ReadDone = std::function<void(std::optional<QString> value, std::optional<Failure>)>;
using Done = std::function<void(std::optional<Failure>)>;

// One asynchronous keychain operation each; `done` runs once, later, on the event
// loop. None of them has a time-out of its own: OperationQueue adds it.
void read(const QString &key, ReadDone done);
void write(const QString &key, const QString &value, Done done);
void remove(const QString &key, Done done);

// Opens the keychain's connection ahead of the first operation where the platform has
// one to open: no item is looked up, nothing is unlocked, no prompt is raised. Where
// there is none (macOS), it asks once instead whether the keychain serves this program
// at all, with an item that never holds a value. `done` runs once, whatever the
// outcome; after a failure the first operation opens it as before.
void openSession(std::function<void()> done);

} // namespace ostrevin::keychain
