// The benchmark host: starts the program exactly as pelmark_frontend does (the same
// AppDelegate and MainWindow; App is loaded at run time by the view controller) and
// only watches it from outside, through the window's signals, its item tree and the
// router's "location" property. It prints "name value" lines and quits.
//
//   ostrevin_bench_host form    [--idle]   launch -> first frame, -> sign-in form ready;
//                                          with --idle also memory at +3 s, and frames
//                                          and CPU over 5 s from +11 s (once the
//                                          caret has rested)
//   ostrevin_bench_host home               launch -> home from a stored sign-in
//   ostrevin_bench_host splash             frames and CPU over 5 s on the splash (the
//                                          stored sign-in is held back meanwhile)
//   ostrevin_bench_host soak [cycles] [warm-up]
//                                          long use: keyboard sign-in / sign-out cycles
//                                          (300, after 30 of warm-up), every fifth
//                                          refused; memory, descriptors and threads
//   ostrevin_bench_host signin [rounds]    sign-in client overhead against a loopback
//                                          backend on 127.0.0.1:7015: first, then warm;
//                                          split into the keychain's round trips and
//                                          the rest
//
// Times are taken from "--launched-at=<ns>" (CLOCK_MONOTONIC, set by ostrevin_bench_launch
// just before exec) when given. "--trace" also prints to stderr when each native call
// (keychain, device facts, version) was made and how long it took, the router's
// locations, the frames and the backend's side of a sign-in: where the time goes.
#include "bench/clock.h"
#include "bench/frame_probe.h"
#include "bench/idle_sampler.h"
#include "bench/login_server.h"
#include "bench/native_services_tap.h"
#include "bench/report.h"
#include "bench/screen.h"
#include "bench/soak_cycles.h"

#include "embedding/view_controller.h"
#include "host/app_delegate.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ostrevin;
using namespace ostrevin::bench;

namespace {

constexpr quint16 kBackendPort = 7015; // the address the program is built with
// The focused field's caret blinks until it has had no input for this long, then rests.
constexpr int kCaretRestMs = 10000;
// --trace: what happens when, on stderr, for finding where the time goes.
std::int64_t g_traceOrigin = 0;
bool g_tracing = false;
void traceEvent(std::int64_t at, const QString &what)
{
    if (g_tracing)
        QTextStream(stderr) << "trace " << QString::number(msBetween(g_traceOrigin, at), 'f', 2) << ' ' << what << '\n';
}

QQuickWindow *mainWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            return quick;
    return nullptr;
}

// The keychain calls the tap passed on, with when each started and ended.
class KeychainLog {
public:
    void add(const QString &what, std::int64_t startNs, std::int64_t endNs)
    {
        if (what.startsWith(QLatin1String("ostrevin/secure_store ")))
            m_calls.push_back(Call{what, startNs, endNs});
    }
    // The time spent in keychain calls that lay wholly within [fromNs, toNs].
    double msWithin(std::int64_t fromNs, std::int64_t toNs, int *count) const
    {
        double total = 0;
        for (const Call &call : m_calls)
            if (call.startNs >= fromNs && call.endNs <= toNs) {
                total += msBetween(call.startNs, call.endNs);
                ++*count;
            }
        return total;
    }

private:
    struct Call {
        QString what;
        std::int64_t startNs;
        std::int64_t endNs;
    };
    std::vector<Call> m_calls;
};

// One sign-in after another against the loopback backend, each from the form.
class SignInRounds : public QObject {
public:
    SignInRounds(FrameProbe *probe, Screen *screen, LoginServer *server, const KeychainLog *keychain, int rounds)
        : m_probe(probe), m_screen(screen), m_server(server), m_keychain(keychain), m_rounds(rounds)
    {
    }

    void start() { waitForForm(); }

private:
    void waitForForm()
    {
        m_probe->watch([this] { return m_screen->signInFormReady(); },
                       [this](std::int64_t) { afterQuiet([this] { fillIn(); }); });
    }

    void fillIn()
    {
        m_screen->item(QStringLiteral("emailField"))->setProperty("text", kEmail);
        m_screen->item(QStringLiteral("passwordField"))->setProperty("text", kPassword);
        afterQuiet([this] { submit(); });
    }

    void submit()
    {
        m_exchangesBefore = m_server->exchanges().size();
        m_probe->watch([this] { return m_screen->homeShown(); }, [this](std::int64_t at) { homeShown(at); });
        m_submittedAt = monotonicNs();
        g_traceOrigin = m_submittedAt;
        traceEvent(m_submittedAt, QStringLiteral("submit"));
        QMetaObject::invokeMethod(m_screen->item(QStringLiteral("loginButton")), "activated");
    }

    void homeShown(std::int64_t at)
    {
        const auto exchanges = m_server->exchanges();
        const auto login = std::find_if(exchanges.begin() + qsizetype(m_exchangesBefore), exchanges.end(),
                                        [](const LoginServer::Exchange &e) { return e.path == "/auth/login"; });
        if (login == exchanges.end())
            fail(QStringLiteral("home shown without a sign-in request"));
        traceEvent(login->firstByteNs, QStringLiteral("backend: first byte of ") + QString::fromLatin1(login->path));
        traceEvent(login->arrivedNs, QStringLiteral("backend: request complete"));
        traceEvent(login->answeredNs, QStringLiteral("backend: answer sent"));
        traceEvent(at, QStringLiteral("home shown (frame swapped)"));
        const bool first = m_done == 0;
        print(first ? "signin_first_submit_to_request_ms" : "signin_warm_submit_to_request_ms",
              msBetween(m_submittedAt, login->arrivedNs));
        print(first ? "signin_first_answer_to_home_ms" : "signin_warm_answer_to_home_ms",
              msBetween(login->answeredNs, at));
        // The client's own share of the sign-in: all of it but the backend's turn.
        const double client = msBetween(m_submittedAt, login->arrivedNs) + msBetween(login->answeredNs, at);
        print(first ? "signin_first_client_ms" : "signin_warm_client_ms", client);
        // Of that, the keychain's round trips (reading the device id, writing the token
        // and the record) and the rest: the client's own work.
        int calls = 0;
        const double keychain = m_keychain->msWithin(m_submittedAt, login->arrivedNs, &calls)
            + m_keychain->msWithin(login->answeredNs, at, &calls);
        print(first ? "signin_first_keychain_ms" : "signin_warm_keychain_ms", keychain);
        print(first ? "signin_first_keychain_calls" : "signin_warm_keychain_calls", calls);
        print(first ? "signin_first_rest_ms" : "signin_warm_rest_ms", client - keychain);
        if (++m_done == m_rounds) {
            QGuiApplication::quit();
            return;
        }
        afterQuiet([this] {
            waitForForm();
            QMetaObject::invokeMethod(m_screen->item(QStringLiteral("logoutButton")), "clicked");
        });
    }

    // Lets the window settle (frames, keychain writes) before the next step.
    void afterQuiet(std::function<void()> next) { QTimer::singleShot(300, this, std::move(next)); }

    FrameProbe *m_probe;
    Screen *m_screen;
    LoginServer *m_server;
    const KeychainLog *m_keychain;
    int m_rounds;
    int m_done = 0;
    std::size_t m_exchangesBefore = 0;
    std::int64_t m_submittedAt = 0;
};

const char *rendererName(QQuickWindow *window)
{
    switch (window->rendererInterface()->graphicsApi()) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "opengl";
    default:
        return "other";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const QString mode = arguments.value(1);
    const bool idle = arguments.contains(QStringLiteral("--idle"));
    const std::int64_t launchedAt = launchedAtNs(arguments);
    const auto sinceLaunch = [launchedAt](std::int64_t at) { return launchedAt ? msBetween(launchedAt, at) : 0.0; };

    std::unique_ptr<LoginServer> server;
    if (mode == QLatin1String("signin") || mode == QLatin1String("soak")) {
        server = std::make_unique<LoginServer>();
        if (!server->listen(kBackendPort))
            fail(QStringLiteral("127.0.0.1:%1 is taken").arg(kBackendPort));
        server->start();
    }

    AppDelegate delegate(&application);
    delegate.applicationDidFinishLaunching();
    QQuickWindow *window = mainWindow();
    if (!window)
        fail(QStringLiteral("no window"));
    const bool trace = arguments.contains(QStringLiteral("--trace"));
    KeychainLog keychain;
    // The sign-in runs always go through the tap: it times the keychain's round trips.
    if (mode == QLatin1String("splash") || mode == QLatin1String("signin") || trace) {
        auto *controller = window->findChild<ViewController *>();
        if (!controller)
            fail(QStringLiteral("no view controller"));
        auto *tap = new NativeServicesTap(controller->messenger(), &application);
        if (mode == QLatin1String("splash"))
            tap->holdRead(QStringLiteral("access_token"));
        tap->report([&keychain](const QString &what, std::int64_t start, std::int64_t end) {
            keychain.add(what, start, end);
            traceEvent(start, QStringLiteral("%1 (%2 ms)").arg(what).arg(msBetween(start, end), 0, 'f', 2));
        });
    }

    FrameProbe probe(window);
    Screen screen(window);
    g_tracing = trace;
    g_traceOrigin = launchedAt ? launchedAt : monotonicNs();
    if (trace) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] { traceEvent(monotonicNs(), QStringLiteral("frame swapped")); }, Qt::DirectConnection);
        QObject::connect(window, &QQuickWindow::afterAnimating, window, [&screen, last = QString()]() mutable {
            const QString location = screen.location();
            if (location != last)
                traceEvent(monotonicNs(),
                           QStringLiteral("location %1 (seen when the next frame starts)").arg(location));
            last = location;
        });
        // Also between frames: where the router is and what holds the keyboard focus.
        auto *poll = new QTimer(&application);
        QObject::connect(poll, &QTimer::timeout, window, [&screen, window, last = QString()]() mutable {
            const QQuickItem *focus = window->activeFocusItem();
            const QString now = screen.location() + QStringLiteral(", focus ")
                + (focus
                       ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char('/') + focus->objectName()
                       : QStringLiteral("none"))
                + QStringLiteral(", window active ") + QString::number(window->isActive());
            if (now != last)
                traceEvent(monotonicNs(), QStringLiteral("state: ") + now);
            last = now;
        });
        poll->start(50);
    }
    IdleSampler sampler(&probe);
    QObject::connect(&probe, &FrameProbe::firstFrame, &application, [&](qint64 at) {
        print("first_frame_ms", sinceLaunch(at));
        std::printf("renderer %s\n", rendererName(window));
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &application,
                     [] { fail(QStringLiteral("the awaited screen did not come within 60 s")); });
    watchdog.start(60000);

    if (mode == QLatin1String("form")) {
        probe.watch([&] { return screen.signInFormReady(); },
                    [&](std::int64_t at) {
                        print("form_ready_ms", sinceLaunch(at));
                        // Counted once the focused field's caret rests (10 s without
                        // input); the memory is read at the usual 3 s.
                        if (idle)
                            sampler.start([] { QGuiApplication::quit(); }, kCaretRestMs + 1000);
                        else
                            QGuiApplication::quit();
                    });
    } else if (mode == QLatin1String("home")) {
        probe.watch([&] { return screen.homeShown(); },
                    [&](std::int64_t at) {
                        print("home_ms", sinceLaunch(at));
                        QGuiApplication::quit();
                    });
    } else if (mode == QLatin1String("splash")) {
        probe.watch([&] { return screen.splashShown(); },
                    [&](std::int64_t at) {
                        print("splash_ms", sinceLaunch(at));
                        sampler.start([] { QGuiApplication::quit(); });
                    });
    } else if (mode == QLatin1String("signin")) {
        const int rounds = std::max(2, arguments.value(2).toInt());
        auto *rounder = new SignInRounds(&probe, &screen, server.get(), &keychain, rounds);
        rounder->setParent(&application);
        rounder->start();
    } else if (mode == QLatin1String("soak")) {
        const int cycles = std::max(1, arguments.value(2, QStringLiteral("300")).toInt());
        const int warmUp = std::max(0, arguments.value(3, QStringLiteral("30")).toInt());
        (new SoakCycles(&probe, &screen, server.get(), cycles, warmUp, &application))->start();
        // Far longer than the other modes: this one lasts minutes.
        watchdog.stop();
    } else {
        fail(QStringLiteral("unknown mode \"%1\"").arg(mode));
    }
    const int code = QGuiApplication::exec();
    std::fflush(stdout);
    // The bench needs no orderly shutdown of the program; leaving now keeps a slow
    // teardown out of the next run.
    std::_Exit(code);
}
