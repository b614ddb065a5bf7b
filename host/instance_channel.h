#pragma once

#include <QObject>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>

namespace ostrevin {

// What a start of the program learns when it asks for the one window of this user.
enum class InstanceRole {
    First,      // this process shows the window and answers later starts
    Second,     // another process does: ask it to raise its window
    Unavailable // this way cannot tell (no session bus, no runtime folder)
};

// A running window answers at once; one that has not within this is stopped or hung.
inline constexpr std::chrono::milliseconds kInstanceAnswerTimeout{3000};

// One way for the starts of the program to find each other: the session bus, or a lock
// file and a local socket. The first process answers a later start's request by
// emitting activationRequested with that start's activation data.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<InstanceRole> claim() = 0;
    // Asks the first process to raise its window; true when it answered within
    // kInstanceAnswerTimeout. One request at a time.
    virtual QCoro::Task<bool> activateRunning(QVariantMap platformData) = 0;

signals:
    void activationRequested(const QVariantMap &platformData);
};

} // namespace ostrevin
