// The keychain through QtKeychain: Secret Service (gnome-keyring, KWallet) on Linux.
#include "plugins/secure_store/keychain_backend.h"
#include "plugins/secure_store/linux/desktop_keychain.h"
#include "plugins/secure_store/linux/secret_service_items.h"

#include <qt6keychain/keychain.h>

namespace ostrevin::keychain {

namespace {
std::optional<Failure> failureOf(const QKeychain::Job &job, const char *operation, const QString &key)
{
    if (job.error() == QKeychain::NoError)
        return std::nullopt;
    QString code;
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
        code = QStringLiteral("no_backend");
        break;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        code = QStringLiteral("access_denied");
        break;
    default:
        code = QStringLiteral("other");
        break;
    }
    // The job's own text describes the keychain's failure; it never holds the value.
    return Failure{
        code, QStringLiteral("keychain %1 of \"%2\" failed: %3").arg(QLatin1String(operation), key, job.errorString())};
}

// libsecret reports a locked item as missing: only an item that the Secret Service
// confirms is not there, locked or not, counts as absent.
std::optional<Failure> unlessAbsent(const ItemPresence &presence, const char *operation, const QString &key)
{
    const QString what = QStringLiteral("keychain %1 of \"%2\"").arg(QLatin1String(operation), key);
    switch (presence.kind) {
    // NoService: no Secret Service at all; the answer came from KWallet's own interface,
    // where a wallet that stays closed is an error of its own, not a missing entry.
    case ItemPresence::None:
    case ItemPresence::NoService:
        return std::nullopt;
    case ItemPresence::Locked:
        return Failure{QStringLiteral("locked"), what + QStringLiteral(" failed: the keychain is locked")};
    case ItemPresence::Unlocked:
        return Failure{QStringLiteral("locked"),
                       what + QStringLiteral(" failed: the Secret Service still lists the entry")};
    case ItemPresence::Unknown:
        break;
    }
    return Failure{QStringLiteral("locked"),
                   what
                       + QStringLiteral(" failed: the Secret Service could not confirm that it holds nothing (%1)")
                             .arg(presence.error)};
}

// Whether an entry QtKeychain did not find is really absent. Only the Secret Service
// reports a locked item as missing; where the entries live in KWallet, its answer stands.
void confirmAbsence(const QString &key, std::function<void(ItemPresence)> done)
{
    if (!secretServiceInUse()) {
        done(ItemPresence{ItemPresence::None, {}});
        return;
    }
    findItems(key, std::move(done));
}

// A failed job's outcome. libsecret words a missing Secret Service in many ways (no
// such name, a start that timed out, ...); where the entries live there and nothing owns
// its name, the cause is that no keychain service runs.
void settle(std::optional<Failure> failure, Done done)
{
    if (!failure || failure->code != QLatin1String("other") || !secretServiceInUse()) {
        done(std::move(failure));
        return;
    }
    secretServiceRunning([failure = *failure, done = std::move(done)](bool running) mutable {
        if (!running)
            failure.code = QStringLiteral("no_backend");
        done(std::move(failure));
    });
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

// QtKeychain chooses its store at its first job, for the whole process: no job starts
// before this process has made the same choice (desktop_keychain.h).
void read(const QString &key, ReadDone done)
{
    decideStore([key, done = std::move(done)] {
        auto *job = makeJob<QKeychain::ReadPasswordJob>(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, key, done] {
            if (job->error() == QKeychain::NoError) {
                done(job->textData(), std::nullopt);
                return;
            }
            if (job->error() != QKeychain::EntryNotFound) {
                settle(failureOf(*job, "read", key),
                       [done](std::optional<Failure> failure) { done(std::nullopt, failure); });
                return;
            }
            confirmAbsence(key, [key, done](const ItemPresence &presence) {
                done(std::nullopt, unlessAbsent(presence, "read", key));
            });
        });
        job->start();
    });
}

void write(const QString &key, const QString &value, Done done)
{
    decideStore([key, value, done = std::move(done)] {
        auto *job = makeJob<QKeychain::WritePasswordJob>(key);
        job->setTextData(value);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [job, key, done] { settle(failureOf(*job, "write", key), done); });
        job->start();
    });
}

void remove(const QString &key, Done done)
{
    decideStore([key, done = std::move(done)] {
        auto *job = makeJob<QKeychain::DeletePasswordJob>(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [job, key, done] {
            if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
                settle(failureOf(*job, "delete", key), done);
                return;
            }
            // Deleting a key that holds nothing is a success, but a locked item that
            // libsecret skipped is still there.
            confirmAbsence(key,
                           [key, done](const ItemPresence &presence) { done(unlessAbsent(presence, "delete", key)); });
        });
        job->start();
    });
}

} // namespace ostrevin::keychain
