/*
 * Reads this process's memory, descriptor and thread figures from Linux's /proc, afresh on every
 * call.
 */
#include "bench/process_stats.h"

#include <QDir>
#include <QFile>

namespace ostrevin::bench {

MemoryUse currentMemory()
{
    // Both figures stay 0 if the file can't be opened or the lines are absent.
    MemoryUse use;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return use;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto valueOf = [&line](const char *name) {
            // Drops the label and keeps the first word: "VmRSS:   51234 kB" gives 51234.
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLong();
        };
        if (line.startsWith("VmRSS:"))
            use.rssKiB = valueOf("VmRSS:");
        else if (line.startsWith("RssAnon:"))
            use.anonKiB = valueOf("RssAnon:");
    }
    return use;
}

int openDescriptors()
{
    // The listing itself holds one more while it reads.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                   .size())
        - 1;
}

int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // 8 is the length of "Threads:"; toInt() gets the bare number after trimming.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return 0;
}

} // namespace ostrevin::bench
