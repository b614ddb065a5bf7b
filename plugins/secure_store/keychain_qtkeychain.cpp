// The keychain through QtKeychain: Secret Service (gnome-keyring, KWallet) on Linux.
#include "plugins/secure_store/keychain_backend.h"

#include <qt6keychain/keychain.h>

#include <QTimer>

#include <memory>

namespace ostrevin::keychain {

namespace {
std::optional<Failure> failureOf(const QKeychain::Job &job, const char *operation, const QString &key)
{
    if (job.error() == QKeychain::NoError)
        return std::nullopt;
    QString code;
    switch (job.error()) {
    case QKeychain::NoBackendAvailable: code = QStringLiteral("no_backend"); break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser: code = QStringLiteral("access_denied"); break;
    default: code = QStringLiteral("other"); break;
    }
    // The job's own text describes the keychain's failure; it never holds the value.
    return Failure{code, QStringLiteral("keychain %1 of \"%2\" failed: %3")
                             .arg(QLatin1String(operation), key, job.errorString())};
}

// A keychain that never answers (a Secret Service with no prompter for a locked
// collection, a bus that went away) must not leave the caller waiting for ever: after
// this long the call fails, and a late answer is dropped. Long enough for the user to
// answer an unlock prompt.
constexpr int kJobTimeoutMs = 120000;

// Calls `done` once: with the job's own outcome, or with a time-out failure.
template <typename Done>
auto once(QKeychain::Job *job, const QString &key, const char *operation, Done done)
{
    auto pending = std::make_shared<Done>(std::move(done));
    QTimer::singleShot(kJobTimeoutMs, job, [pending, key, operation] {
        if (auto finish = std::exchange(*pending, nullptr))
            finish(Failure{QStringLiteral("timeout"),
                            QStringLiteral("keychain %1 of \"%2\" got no answer (is the keychain locked?)")
                                .arg(QLatin1String(operation), key)});
    });
    return pending;
}

template <typename JobT>
JobT *makeJob(const QString &key)
{
    auto *job = new JobT(kServiceName); // deletes itself after finished()
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}
} // namespace

void read(const QString &key, ReadDone done)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(key);
    auto pending = once(job, key, "read", std::function<void(std::optional<Failure>)>());
    auto reader = std::make_shared<ReadDone>(std::move(done));
    *pending = [reader](std::optional<Failure> failure) { (*reader)(std::nullopt, failure); };
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, pending, reader] {
        if (!std::exchange(*pending, nullptr))
            return; // timed out already
        if (job->error() == QKeychain::EntryNotFound)
            (*reader)(std::nullopt, std::nullopt);
        else if (auto failure = failureOf(*job, "read", key))
            (*reader)(std::nullopt, failure);
        else
            (*reader)(job->textData(), std::nullopt);
    });
    job->start();
}

void write(const QString &key, const QString &value, Done done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    auto pending = once(job, key, "write", std::move(done));
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, pending] {
        if (auto finish = std::exchange(*pending, nullptr))
            finish(failureOf(*job, "write", key));
    });
    job->start();
}

void remove(const QString &key, Done done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(key);
    auto pending = once(job, key, "delete", std::move(done));
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, pending] {
        // Deleting a key that holds nothing is a success.
        if (auto finish = std::exchange(*pending, nullptr))
            finish(job->error() == QKeychain::EntryNotFound ? std::nullopt : failureOf(*job, "delete", key));
    });
    job->start();
}

} // namespace ostrevin::keychain
