#pragma once

#include <QStringList>

#include <cstdint>
#include <ctime>

namespace ostrevin::bench {

// Monotonic nanoseconds, the one clock every bench process and the launcher share.
inline std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// CPU time of the whole process (every thread), in nanoseconds.
inline std::int64_t processCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The instant the launcher read just before it exec'd this process, passed as
// "--launched-at=<ns>"; 0 when started without the launcher.
inline std::int64_t launchedAtNs(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        if (argument.startsWith(QLatin1String("--launched-at=")))
            return argument.mid(14).toLongLong();
    return 0;
}

inline double msBetween(std::int64_t from, std::int64_t to) { return double(to - from) / 1e6; }

} // namespace ostrevin::bench
