#pragma once

#include "plugins/secure_store/keychain_backend.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace ostrevin::keychain {

// What one keychain operation ended with: a value (reads only) or a failure.
struct Outcome {
    std::optional<QString> value;
    std::optional<Failure> failure;
};

// Runs keychain operations one at a time, each with its own time-out counted from its
// real start. An operation that times out is reported as failed, but its job (or the
// preparation it waited for) may still be running: an unlock prompt nobody has answered
// yet. Until that answers, every waiting and every new operation is refused
// ("waiting"), so that an operation reported as failed never takes effect unseen behind
// later ones. The late answer is dropped, and from then on the keychain is used again;
// if it says that the operation took effect after all (a write that landed), the
// operation's undo runs first, so that what was reported as failed is not left stored.
class OperationQueue : public QObject {
public:
    using Finish = std::function<void(Outcome)>;
    // Starts the platform's job; calls its argument once with the outcome.
    using Operation = std::function<void(Finish)>;

    static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::minutes(2);

    // Long enough by default for the user to answer an unlock prompt.
    explicit OperationQueue(std::chrono::milliseconds timeout = kDefaultTimeout, QObject *parent = nullptr);

    // `what` names the operation in a time-out failure ("read of \"device_id\"").
    // `undo` takes the operation back should it succeed after its time-out.
    void enqueue(QString what, Operation operation, Finish done, Operation undo = {});

    // Answers `done` (with an empty outcome) once the keychain is used again: at once,
    // in turn, when no timed-out job is outstanding; otherwise after that job's late
    // answer and the undo it called for. Never refused: it is how a caller learns what
    // a job reported as failed did in the end.
    void whenSettled(Finish done);

    // Work that every operation needs first (opening the keychain's session), started
    // now, before any operation is asked for. It calls its argument once when it ends,
    // whatever the outcome. Meanwhile an operation counts as started (its time-out runs)
    // but its job waits, so that it finds the session open instead of opening its own.
    using Preparation = std::function<void(std::function<void()> ready)>;
    void prepare(const Preparation &preparation);

private:
    struct Pending {
        QString what;
        Operation operation;
        Finish done;
        Operation undo;
    };

    void startNext();
    void runCurrent();
    void prepared();
    void finished(quint64 run, Outcome outcome);
    void timedOut();
    void settled();

    std::deque<Pending> m_waiting;
    std::optional<Pending> m_running;
    bool m_runningStarted = false; // its job began; false while it waits for the preparation
    bool m_preparing = false;
    quint64 m_run = 0;
    // What a timed-out operation left running: its job, or the preparation that held
    // it back (run 0), which every later job would wait for in turn.
    struct Outstanding {
        quint64 run;
        QString what;
        Operation undo;
    };
    std::optional<Outstanding> m_outstanding;
    std::vector<Finish> m_settling; // whenSettled callers waiting for m_outstanding to end
    Failure refusal() const;
    QTimer m_timer;
};

} // namespace ostrevin::keychain
