#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ostrevin::keychain {

// All entries live under this one service name, so a key alone finds an entry.
inline const QString kServiceName = QStringLiteral("Ostrevin");

struct Failure {
    QString code;    // no_backend, access_denied, other
    QString message; // what failed; never carries the value
};

using ReadDone = std::function<void(std::optional<QString> value, std::optional<Failure>)>;
using Done = std::function<void(std::optional<Failure>)>;

// One asynchronous keychain operation each; `done` runs later on the event loop.
void read(const QString &key, ReadDone done);
void write(const QString &key, const QString &value, Done done);
void remove(const QString &key, Done done);

} // namespace ostrevin::keychain
