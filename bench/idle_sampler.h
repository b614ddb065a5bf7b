#pragma once

#include "bench/frame_probe.h"

#include <QObject>

#include <cstdint>
#include <functional>

namespace ostrevin::bench {

// What an idle window costs: 3 s after start() it prints its memory
// ("rss_kib", "anon_kib"), then counts frames and the process's CPU time over the
// next 5 s ("frames_5s", "cpu_ms_5s", "fps") and calls `done`. With `quietMs` beyond
// 3 s the count starts only then (a form whose caret blinks until it rests). It sets
// nothing up in between, so the window is left alone while it is measured.
class IdleSampler : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 3000;
    static constexpr int kWindowMs = 5000;

    explicit IdleSampler(FrameProbe *probe, QObject *parent = nullptr);
    void start(std::function<void()> done, int quietMs = kSettleMs);

private:
    void count(std::function<void()> done);

    FrameProbe *m_probe;
    long m_framesAtStart = 0;
    std::int64_t m_cpuAtStart = 0;
    std::int64_t m_windowStart = 0;
};

} // namespace ostrevin::bench
