#include "plugins/secure_store/sec_item/sec_item_keychain.h"

#include <QObject>
#include <QThread>

#include <unordered_map>

namespace ostrevin::keychain {

using namespace sec_status;

// The callers' callbacks, waiting on the Qt thread for their jobs' answers, and what
// the entitlement probe found. Touched only on its own thread and destroyed there.
class SecItemAnswers : public QObject {
public:
    quint64 expect(std::function<void(SecItemResult)> answer)
    {
        m_waiting.emplace(++m_last, std::move(answer));
        return m_last;
    }

    void deliver(quint64 id, SecItemResult result)
    {
        const auto found = m_waiting.find(id);
        if (found == m_waiting.end())
            return;
        const std::function<void(SecItemResult)> answer = std::move(found->second);
        m_waiting.erase(found);
        if (m_unentitled) {
            // Whatever the call said: without the entitlement a read finds nothing, as
            // if the keychain were empty.
            if (result.data)
                result.data->fill('\0');
            result = SecItemResult{kMissingEntitlement, std::nullopt};
        }
        answer(std::move(result));
    }

    // The entitlement is part of the program's signature: it cannot come later in the run.
    void setUnentitled() { m_unentitled = true; }

private:
    std::unordered_map<quint64, std::function<void(SecItemResult)>> m_waiting;
    quint64 m_last = 0;
    bool m_unentitled = false;
};

namespace {
QString failureCode(SecStatus status)
{
    switch (status) {
    case kInteractionNotAllowed: // locked, and no prompt may be shown
        return QStringLiteral("locked");
    case kUserCanceled:
    case kAuthFailed:
        return QStringLiteral("access_denied");
    case kMissingEntitlement: // unsigned, or signed without a keychain access group
    case kNotAvailable:
        return QStringLiteral("no_backend");
    default:
        return QStringLiteral("other");
    }
}

std::optional<Failure> failureOf(SecStatus status, const char *operation, const QString &key)
{
    if (status == kSuccess)
        return std::nullopt;
    QString message =
        QStringLiteral("keychain %1 of \"%2\" failed: OSStatus %3").arg(QLatin1String(operation), key).arg(status);
    if (status == kMissingEntitlement)
        message += QStringLiteral(" (the program is not signed with a keychain access group)");
    return Failure{failureCode(status), message};
}

// Another process may add the item between an update that found nothing and our add
// (the add then finds a duplicate), or delete it again before the next update: each
// round starts over, a few times.
SecStatus updateOrAdd(const SecItemCalls &calls, const QString &key, const QByteArray &data)
{
    constexpr int kRounds = 3;
    SecStatus status = kItemNotFound;
    for (int round = 0; round < kRounds; ++round) {
        status = calls.update(key, data);
        if (status != kItemNotFound)
            return status;
        status = calls.add(key, data);
        if (status != kDuplicateItem)
            return status;
    }
    return status;
}
} // namespace

SecItemKeychain::SecItemKeychain(SecItemCalls calls)
    : m_calls(std::make_shared<const SecItemCalls>(std::move(calls))),
      m_answers(new SecItemAnswers, [](SecItemAnswers *answers) {
          // A job on the keychain's thread may hold the last reference; a QObject goes
          // on its own thread.
          if (answers->thread() == QThread::currentThread())
              delete answers;
          else
              answers->deleteLater();
      })
{
}

SecItemKeychain::~SecItemKeychain() = default;

void SecItemKeychain::run(Job job, Answer answer)
{
    const quint64 id = m_answers->expect(std::move(answer));
    // The job holds copies of what it needs, never a reference into the caller's frame.
    m_calls->runInBackground([calls = m_calls, answers = m_answers, id, job = std::move(job)] {
        SecItemResult result = job(*calls);
        // Through Qt's own queue, which every Qt platform drains, to the thread that
        // made `answers`. Moved all the way, so that the data read has one copy to wipe.
        QMetaObject::invokeMethod(
            answers.get(),
            [answers, id, result = std::move(result)]() mutable { answers->deliver(id, std::move(result)); },
            Qt::QueuedConnection);
    });
}

void SecItemKeychain::read(const QString &key, ReadDone done)
{
    run(
        [key](const SecItemCalls &calls) {
            SecItemResult result;
            result.status = calls.copyMatching(key, result.data);
            return result;
        },
        [key, done = std::move(done)](SecItemResult result) {
            std::optional<QString> value;
            if (result.data) {
                if (result.status == kSuccess)
                    value = QString::fromUtf8(*result.data);
                result.data->fill('\0');
            }
            // Nothing under the key is an answer, not a failure.
            const auto failure = result.status == kItemNotFound ? std::nullopt : failureOf(result.status, "read", key);
            done(failure ? std::nullopt : std::move(value), failure);
        });
}

void SecItemKeychain::write(const QString &key, const QString &value, Done done)
{
    run(
        [key, value](const SecItemCalls &calls) {
            QByteArray data = value.toUtf8();
            const SecStatus status = updateOrAdd(calls, key, data);
            data.fill('\0'); // the only copy of these bytes
            return SecItemResult{status, std::nullopt};
        },
        [key, done = std::move(done)](const SecItemResult &result) { done(failureOf(result.status, "write", key)); });
}

void SecItemKeychain::remove(const QString &key, Done done)
{
    run(
        [key](const SecItemCalls &calls) {
            return SecItemResult{calls.remove(key), std::nullopt};
        },
        [key, done = std::move(done)](const SecItemResult &result) {
            // Deleting a key that holds nothing is a success.
            done(result.status == kItemNotFound ? std::nullopt : failureOf(result.status, "delete", key));
        });
}

// Without the entitlement a read answers "not found", as if the keychain were empty,
// so a read cannot tell; a delete needs the entitlement as a write does and, of an
// account that never holds a value, changes nothing. An add would leave an item behind.
void SecItemKeychain::probe(std::function<void()> done)
{
    run(
        [](const SecItemCalls &calls) {
            return SecItemResult{calls.remove(kProbeAccount), std::nullopt};
        },
        [answers = m_answers.get(), done = std::move(done)](const SecItemResult &result) {
            // The callback lives in `answers` itself, so the pointer outlives it.
            if (result.status == kMissingEntitlement)
                answers->setUnentitled();
            done();
        });
}

} // namespace ostrevin::keychain
