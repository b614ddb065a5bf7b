#include "plugins/secure_store/keychain_queue.h"

#include <QPointer>

#include <utility>

namespace ostrevin::keychain {

namespace {
// What a caller of whenSettled waits on once its turn comes: nothing more.
void answerAtOnce(const OperationQueue::Finish &finish) { finish(Outcome{}); }
} // namespace

OperationQueue::OperationQueue(std::chrono::milliseconds timeout, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeout);
    connect(&m_timer, &QTimer::timeout, this, &OperationQueue::timedOut);
}

void OperationQueue::enqueue(QString what, Operation operation, Finish done, Operation undo)
{
    if (m_outstanding) {
        done(Outcome{std::nullopt, refusal()});
        return;
    }
    m_waiting.push_back(Pending{std::move(what), std::move(operation), std::move(done), std::move(undo)});
    if (!m_running)
        startNext();
}

void OperationQueue::whenSettled(Finish done)
{
    if (!m_outstanding) {
        enqueue(QStringLiteral("wait"), answerAtOnce, std::move(done));
        return;
    }
    m_settling.push_back(std::move(done));
}

// The outstanding job has answered: whoever waits for that goes after its undo.
void OperationQueue::settled()
{
    for (Finish &done : std::exchange(m_settling, {}))
        m_waiting.push_back(Pending{QStringLiteral("wait"), answerAtOnce, std::move(done), {}});
    startNext();
}

void OperationQueue::prepare(const Preparation &preparation)
{
    m_preparing = true;
    const QPointer<OperationQueue> self(this);
    preparation([self] {
        if (self)
            self->prepared();
    });
}

void OperationQueue::prepared()
{
    if (!m_preparing)
        return;
    m_preparing = false;
    if (m_outstanding && m_outstanding->run == 0) {
        m_outstanding.reset();
        settled();
    }
    if (m_running && !m_runningStarted)
        runCurrent();
}

void OperationQueue::startNext()
{
    // A caller's answer may enqueue more: the first of those starts from within enqueue,
    // and the end of the answered one must not start another beside it.
    if (m_running || m_waiting.empty() || m_outstanding)
        return;
    m_running = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_runningStarted = false;
    ++m_run;
    m_timer.start();
    if (!m_preparing)
        runCurrent();
}

void OperationQueue::runCurrent()
{
    m_runningStarted = true;
    const quint64 run = m_run;
    // The job may answer at once or much later; a run that timed out meanwhile is
    // recognised by its number and ignored.
    // Moved out first: an operation that answers at once ends m_running inside the call.
    const Operation operation = std::move(m_running->operation);
    const QPointer<OperationQueue> self(this);
    operation([self, run](Outcome outcome) {
        if (self)
            self->finished(run, std::move(outcome));
    });
}

void OperationQueue::finished(quint64 run, Outcome outcome)
{
    if (m_outstanding && m_outstanding->run != 0 && run == m_outstanding->run) {
        // Whatever it says, it was already reported as a failure; what it did is read
        // afresh by whoever asks next. What it stored after all is taken back first:
        // nothing else waits (every call was refused meanwhile), so it runs next.
        Operation undo = std::move(m_outstanding->undo);
        const QString what = m_outstanding->what;
        m_outstanding.reset();
        if (!outcome.failure && undo)
            m_waiting.push_front(
                Pending{QStringLiteral("undoing the late ") + what, std::move(undo), [](const Outcome &) {}, {}});
        settled();
        return;
    }
    if (run != m_run || !m_running)
        return;
    m_timer.stop();
    const Finish done = std::move(m_running->done);
    m_running.reset();
    done(std::move(outcome));
    startNext();
}

void OperationQueue::timedOut()
{
    if (!m_running)
        return;
    const double seconds = m_timer.interval() / 1000.0;
    const Failure failure{QStringLiteral("timeout"),
                          QStringLiteral("keychain %1 got no answer in %2 s (an unlock prompt may be open)")
                              .arg(m_running->what)
                              .arg(seconds)};
    // A job still waiting for the preparation never reached the keychain, but every
    // later one would wait for that preparation too.
    // A job that never started cannot take effect: nothing to undo.
    m_outstanding = Outstanding{m_runningStarted ? m_run : 0, m_running->what,
                                m_runningStarted ? std::move(m_running->undo) : Operation{}};
    ++m_run; // the late answer no longer matches the running operation
    const Finish done = std::move(m_running->done);
    m_running.reset();
    std::deque<Pending> waiting;
    waiting.swap(m_waiting);
    const Failure refused = refusal(); // the callbacks below may end the wait already
    done(Outcome{std::nullopt, failure});
    for (Pending &pending : waiting)
        pending.done(Outcome{std::nullopt, refused});
}

Failure OperationQueue::refusal() const
{
    return Failure{QStringLiteral("waiting"),
                   QStringLiteral("the keychain has not answered an earlier %1 yet (an unlock prompt may be open)")
                       .arg(m_outstanding->what)};
}

} // namespace ostrevin::keychain
