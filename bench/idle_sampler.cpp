/*
 * Measures an idle window with two chained single-shot timers: start() prints memory after the
 * settling time, then count() takes baselines and prints the differences one window later. The
 * baselines are members, so runs must not overlap.
 */
#include "bench/idle_sampler.h"

#include "bench/clock.h"
#include "bench/process_stats.h"

#include <QTimer>

#include <algorithm>

#include <cstdio>

namespace ostrevin::bench {

IdleSampler::IdleSampler(FrameProbe *probe, QObject *parent) : QObject(parent), m_probe(probe) {}

void IdleSampler::start(std::function<void()> done, int quietMs)
{
    QTimer::singleShot(kSettleMs, Qt::PreciseTimer, this, [this, quietMs, done = std::move(done)]() mutable {
        const MemoryUse memory = currentMemory();
        std::printf("rss_kib %ld\nanon_kib %ld\n", memory.rssKiB, memory.anonKiB);
        std::fflush(stdout);
        // quietMs counts from start(), so the settling time already spent is subtracted: 11000
        // leaves 8000 ms, the default leaves 0, and smaller values are clamped to 0.
        QTimer::singleShot(std::max(0, quietMs - kSettleMs), Qt::PreciseTimer, this,
                           [this, done = std::move(done)]() mutable { count(std::move(done)); });
    });
}

void IdleSampler::count(std::function<void()> done)
{
    m_framesAtStart = m_probe->framesSwapped();
    m_cpuAtStart = processCpuNs();
    m_windowStart = monotonicNs();
    QTimer::singleShot(kWindowMs, Qt::PreciseTimer, this, [this, done = std::move(done)] {
        const std::int64_t cpu = processCpuNs() - m_cpuAtStart;
        const long frames = m_probe->framesSwapped() - m_framesAtStart;
        // Divides by the measured time, since the timer may fire late: 300 frames in 5.01 s give
        // 59.88 fps.
        const double seconds = msBetween(m_windowStart, monotonicNs()) / 1000.0;
        std::printf("frames_5s %ld\ncpu_ms_5s %.3f\nfps %.2f\n", frames, double(cpu) / 1e6, double(frames) / seconds);
        std::fflush(stdout);
        done();
    });
}

} // namespace ostrevin::bench
