// Loops the keychain calls of a sign-in and a sign-out cycle through QtKeychain alone,
// against whatever Secret Service the session bus has (run it under
// scripts/with-test-keyring.sh), and prints the heap in use as the cycles go, to tell
// whether what libsecret allocates under the jobs levels off.
//
//   ostrevin_bench_keychain_loop [cycles] [warm-up] [every] [delete|update|read|write]
//
// A cycle (delete, the default) reads "device_id", writes "access_token" and "auth_user"
// with new random values, then deletes both as a sign-out does; update leaves them for
// the next cycle's writes to replace; read only reads "device_id"; write only writes
// the two keys.
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <qt6keychain/keychain.h>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
const QString kService = QStringLiteral("Ostrevin");

long rssAnonKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLong();
    return -1;
}

QString randomValue() { return QString::number(QRandomGenerator::global()->generate64(), 36).repeated(4); }

// Runs one job and calls next when it finished; a failure ends the program.
template <typename JobT>
void run(JobT *job, const QString &key, std::function<void()> next)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [job, key, next = std::move(next)] {
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(key), qPrintable(job->errorString()));
            QCoreApplication::exit(1);
            return;
        }
        next();
    });
    job->start();
}

void write(const QString &key, std::function<void()> next)
{
    auto *job = new QKeychain::WritePasswordJob(kService); // deletes itself
    job->setTextData(randomValue());
    run(job, key, std::move(next));
}

void read(const QString &key, std::function<void()> next)
{
    run(new QKeychain::ReadPasswordJob(kService), key, std::move(next));
}

void remove(const QString &key, std::function<void()> next)
{
    run(new QKeychain::DeletePasswordJob(kService), key, std::move(next));
}

struct Loop {
    int cycles = 3000;
    int warmUp = 100;
    int every = 100;
    QString mode = QStringLiteral("delete");
    int done = 0;
    size_t heapAtWarmUp = 0;

    void report()
    {
        const struct mallinfo2 info = mallinfo2();
        const size_t heap = info.uordblks + info.hblkhd;
        if (done == warmUp)
            heapAtWarmUp = heap;
        if (done < warmUp)
            return;
        const int after = done - warmUp;
        std::printf("%d\t%zu\t%ld\t%.3f\n", done, heap / 1024, rssAnonKiB(),
                    after > 0 ? (double(heap) - double(heapAtWarmUp)) / 1024.0 / after : 0.0);
        std::fflush(stdout);
    }

    void cycle()
    {
        if (done == warmUp || (done > warmUp && (done - warmUp) % every == 0))
            report();
        if (done == warmUp + cycles) {
            QCoreApplication::quit();
            return;
        }
        auto next = [this] {
            ++done;
            cycle();
        };
        auto writes = [this, next] {
            write(QStringLiteral("access_token"), [this, next] {
                write(QStringLiteral("auth_user"), [this, next] {
                    if (mode != QLatin1String("delete")) {
                        next();
                        return;
                    }
                    remove(QStringLiteral("access_token"), [next] { remove(QStringLiteral("auth_user"), next); });
                });
            });
        };
        if (mode == QLatin1String("write")) {
            writes();
            return;
        }
        read(QStringLiteral("device_id"), [this, next, writes] {
            if (mode == QLatin1String("read"))
                next();
            else
                writes();
        });
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Loop loop;
    const QStringList args = app.arguments();
    if (args.size() > 1)
        loop.cycles = args.at(1).toInt();
    if (args.size() > 2)
        loop.warmUp = args.at(2).toInt();
    if (args.size() > 3)
        loop.every = args.at(3).toInt();
    if (args.size() > 4)
        loop.mode = args.at(4);
    std::printf("# cycles after warm-up %d, warm-up %d, mode %s\n# cycle\theap KiB\tRssAnon KiB\theap KiB/cycle since "
                "warm-up\n",
                loop.cycles, loop.warmUp, qPrintable(loop.mode));
    // The device identifier exists for the whole run, as it does for the program.
    write(QStringLiteral("device_id"), [&loop] { loop.cycle(); });
    return app.exec();
}
