#pragma once

#include "embedding/messenger.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ostrevin::test {

// Native services answered in the test process: an in-memory secure store with
// injectable faults, fixed device facts and app version. Installing it points the
// library's binding at its messenger. The store refuses what the real secure store
// plug-in refuses (no key, a value that is not text), with the same code.
class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();

    Messenger messenger;
    QMap<QString, QString> store;
    // Every secure store call as "method key" ("delete access_token"), refused ones too.
    QStringList storeCalls;

    // Faults: a failing operation answers an error instead of touching the store.
    QSet<QString> failReadKeys, failWriteKeys, failDeleteKeys;
    QString failureCode = QStringLiteral("access_denied"); // as the secure store service names it
    int failWritesAfter = -1;                              // >= 0: that many writes succeed, then every write fails
    int writes = 0;
    // Reads of these keys are never answered while the platform lives (a keychain that
    // waits for the user).
    QSet<QString> holdReadKeys;
    QList<MethodReply> heldReplies;

    std::optional<QVariantMap> facts = QVariantMap{
        {"platform", "macos"}, {"osName", "macOS"}, {"release", "14.5"}, {"model", "MacBookPro18,3"}};
    std::optional<QVariantMap> version = QVariantMap{{"version", "1.4.0"}, {"buildNumber", "12"}};

    void install();
};

} // namespace ostrevin::test
