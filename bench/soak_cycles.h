#pragma once

#include "bench/frame_probe.h"
#include "bench/login_server.h"
#include "bench/screen.h"

#include <QObject>
#include <QPointer>

namespace ostrevin::bench {

// Long use in one process: sign in and sign out with the keyboard, over and over,
// against the loopback backend, which refuses every fifth sign-in (the form then shows
// its notice and the next cycle types again). After `warmUp` cycles and at the end it
// prints resident memory, open descriptors and threads, and the growth per cycle
// between the two ("soak_*" lines); it fails when a submit sent other than one request
// or a refusal showed no notice.
class SoakCycles : public QObject {
public:
    static constexpr int kRefuseEvery = 5;

    SoakCycles(FrameProbe *probe, Screen *screen, LoginServer *server, int cycles, int warmUp,
               QObject *parent = nullptr);

    void start() { nextCycle(); }

private:
    struct Sample {
        long rssKiB = 0;
        long anonKiB = 0;
        int descriptors = 0;
        int threads = 0;
    };

    void nextCycle();
    void typeAndSubmit();
    void refused();
    void signedIn();
    void finish();

    std::size_t loginRequests() const;
    void checkOneRequest();
    int noticesShown();
    static Sample sample();

    FrameProbe *m_probe;
    Screen *m_screen;
    LoginServer *m_server;
    int m_cycles;
    int m_warmUp;
    int m_cycle = 0;
    int m_refusals = 0;
    int m_submits = 0;
    std::size_t m_requestsBefore = 0;
    int m_noticesBefore = 0;
    int m_notices = 0;
    QPointer<QQuickItem> m_noticeBar;
    Sample m_atWarmUp;
};

} // namespace ostrevin::bench
