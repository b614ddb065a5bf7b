#pragma once

#include "embedding/messenger.h"

#include <QObject>

#include <vector>

namespace ostrevin::bench {

// Stands between App and the real secure store plug-in on the host's messenger and
// holds back the answer to reading one key, so that App stays on the screen it shows
// while it waits (the splash, while the stored sign-in is being read). Every other
// call goes to the real plug-in unchanged.
class SecureStoreGate : public QObject {
    Q_OBJECT
public:
    SecureStoreGate(Messenger *hostMessenger, QString heldKey, QObject *parent = nullptr);

private:
    Messenger m_realStore; // the real plug-in listens here
    QString m_heldKey;
    std::vector<MethodReply> m_held; // answered (with an error) when the gate goes
};

} // namespace ostrevin::bench
