// The keychain through QtKeychain: Secret Service (gnome-keyring, KWallet) on Linux.
#include "plugins/secure_store/keychain_backend.h"

#include <qt6keychain/keychain.h>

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
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, done = std::move(done)] {
        if (job->error() == QKeychain::EntryNotFound)
            done(std::nullopt, std::nullopt);
        else if (auto failure = failureOf(*job, "read", key))
            done(std::nullopt, failure);
        else
            done(job->textData(), std::nullopt);
    });
    job->start();
}

void write(const QString &key, const QString &value, Done done)
{
    auto *job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [job, key, done = std::move(done)] { done(failureOf(*job, "write", key)); });
    job->start();
}

void remove(const QString &key, Done done)
{
    auto *job = makeJob<QKeychain::DeletePasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, done = std::move(done)] {
        // Deleting a key that holds nothing is a success.
        done(job->error() == QKeychain::EntryNotFound ? std::nullopt : failureOf(*job, "delete", key));
    });
    job->start();
}

} // namespace ostrevin::keychain
