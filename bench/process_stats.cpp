#include "bench/process_stats.h"

#include <QFile>

namespace ostrevin::bench {

MemoryUse currentMemory()
{
    MemoryUse use;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return use;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto valueOf = [&line](const char *name) {
            return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLong();
        };
        if (line.startsWith("VmRSS:"))
            use.rssKiB = valueOf("VmRSS:");
        else if (line.startsWith("RssAnon:"))
            use.anonKiB = valueOf("RssAnon:");
    }
    return use;
}

} // namespace ostrevin::bench
