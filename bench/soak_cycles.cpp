#include "bench/soak_cycles.h"

#include "bench/process_stats.h"
#include "bench/report.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace ostrevin::bench {

namespace {

// A key as the window system hands it to the window: press, then release.
void press(QQuickWindow *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QGuiApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QGuiApplication::sendEvent(window, &up);
}

// Replaces the focused field's text, typed a character at a time.
void retype(QQuickWindow *window, const QString &text)
{
    // Ctrl+A selects the old text, so the first character typed replaces it.
    press(window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        // For ASCII letters and digits Qt's key code equals the upper-case character: 'a' goes out
        // as Key_A. Others, such as '@', go out as Key_unknown and are carried by the text alone.
        press(window, upper.isLetterOrNumber() && upper.unicode() < 128 ? upper.unicode() : int(Qt::Key_unknown),
              Qt::NoModifier, QString(c));
    }
}

// Presses `key` until the focus is inside the item named `name`; whether it got there.
bool moveFocusTo(Screen *screen, QQuickWindow *window, const QString &name, int key,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The limit turns a focus chain that never reaches the item into a false result instead of an
    // endless loop. Focus is tested before a key goes out, so an item that already has it gets
    // none.
    for (int i = 0; i < 12; ++i) {
        if (QQuickItem *target = screen->item(name); target && isWithin(window->activeFocusItem(), target))
            return true;
        press(window, key, modifiers);
    }
    return false;
}

// Searches depth first without regard to visibility, so noticesShown() can find the notice bar
// while it is hidden. A null root gives null.
QQuickItem *findAnyItem(QQuickItem *root, const QString &objectName)
{
    if (!root || root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findAnyItem(child, objectName))
            return found;
    return nullptr;
}

} // namespace

SoakCycles::SoakCycles(FrameProbe *probe, Screen *screen, LoginServer *server, int cycles, int warmUp, QObject *parent)
    : QObject(parent), m_probe(probe), m_screen(screen), m_server(server), m_cycles(cycles),
      m_warmUp(std::min(warmUp, cycles))
{
    m_server->refuseEvery(kRefuseEvery);
    m_server->keepExchanges(false); // only counted: the log would grow with every cycle
}

void SoakCycles::nextCycle()
{
    // Taken before the cycle with this index runs. The constructor caps m_warmUp at m_cycles, so
    // the sample is always taken before finish() needs it.
    if (m_cycle == m_warmUp)
        m_atWarmUp = sample();
    if (m_cycle == m_cycles) {
        finish();
        return;
    }
    // Each cycle starts on the form with the focus in the e-mail field; queued, so that
    // the keys are not pressed from inside the frame that showed it.
    m_probe->watch([this] { return m_screen->signInFormReady(); },
                   [this](std::int64_t) { QTimer::singleShot(0, this, [this] { typeAndSubmit(); }); });
}

void SoakCycles::typeAndSubmit()
{
    QQuickWindow *window = m_probe->window();
    retype(window, kEmail);
    press(window, Qt::Key_Tab);
    retype(window, kPassword);
    // Both counts are taken before Return is pressed; the watch and checkOneRequest() compare
    // against them.
    m_requestsBefore = loginRequests();
    m_noticesBefore = noticesShown();
    // m_cycle counts from 0 and the server's logins from 1: with kRefuseEvery 5, cycles 4, 9 and
    // 14 expect a refusal.
    const bool refusal = (m_cycle + 1) % kRefuseEvery == 0;
    if (refusal)
        m_probe->watch([this] { return noticesShown() > m_noticesBefore && loginRequests() > m_requestsBefore; },
                       [this](std::int64_t) { QTimer::singleShot(0, this, [this] { refused(); }); });
    else
        m_probe->watch([this] { return m_screen->homeShown(); },
                       [this](std::int64_t) { QTimer::singleShot(0, this, [this] { signedIn(); }); });
    ++m_submits;
    press(window, Qt::Key_Return); // Enter in the password field submits
}

void SoakCycles::refused()
{
    // Comes before m_cycle advances, since the failure message names the cycle as m_cycle + 1.
    checkOneRequest();
    ++m_refusals;
    ++m_cycle;
    // Back to the e-mail field, by the keyboard.
    if (!moveFocusTo(m_screen, m_probe->window(), QStringLiteral("emailField"), Qt::Key_Backtab, Qt::ShiftModifier))
        fail(QStringLiteral("soak: Shift+Tab did not reach the e-mail field after a refusal"));
    nextCycle();
}

void SoakCycles::signedIn()
{
    checkOneRequest();
    ++m_cycle;
    QQuickWindow *window = m_probe->window();
    if (!moveFocusTo(m_screen, window, QStringLiteral("logoutButton"), Qt::Key_Tab))
        fail(QStringLiteral("soak: Tab did not reach the sign-out button"));
    // The watch for the form is set before Space triggers the sign-out. After the last cycle this
    // call goes to finish() instead, so the end sample is taken while still signed in.
    nextCycle();
    press(window, Qt::Key_Space);
}

void SoakCycles::finish()
{
    const Sample end = sample();
    // At least 1, so a run that is all warm-up doesn't divide by zero. With 100 cycles, 20 of them
    // warm-up, a growth of 800 KiB prints as 800 / 80 = 10 per cycle.
    const int measured = std::max(1, m_cycles - m_warmUp);
    std::printf("soak_cycles %d\nsoak_warm_up_cycles %d\nsoak_refusals %d\n", m_cycles, m_warmUp, m_refusals);
    print("soak_rss_kib_after_warm_up", double(m_atWarmUp.rssKiB));
    print("soak_rss_kib_at_end", double(end.rssKiB));
    print("soak_rss_kib_per_cycle", double(end.rssKiB - m_atWarmUp.rssKiB) / measured);
    print("soak_anon_kib_per_cycle", double(end.anonKiB - m_atWarmUp.anonKiB) / measured);
    print("soak_descriptors_after_warm_up", m_atWarmUp.descriptors);
    print("soak_descriptors_at_end", end.descriptors);
    print("soak_threads_after_warm_up", m_atWarmUp.threads);
    print("soak_threads_at_end", end.threads);
    // 1.000 when every submit led to one request; refused logins count too.
    print("soak_requests_per_submit", double(loginRequests()) / std::max(1, m_submits));
    QGuiApplication::quit();
}

std::size_t SoakCycles::loginRequests() const { return m_server->loginCount(); }

void SoakCycles::checkOneRequest()
{
    const std::size_t sent = loginRequests() - m_requestsBefore;
    if (sent != 1)
        fail(QStringLiteral("soak: cycle %1 sent %2 sign-in requests").arg(m_cycle + 1).arg(sent));
}

// How many times the notice bar has appeared; counted from its first appearance on.
int SoakCycles::noticesShown()
{
    // The pointer clears itself if the bar is destroyed; the next call then finds and connects the
    // new one, while m_notices keeps its total.
    if (!m_noticeBar) {
        m_noticeBar = findAnyItem(m_probe->window()->contentItem(), QStringLiteral("noticeBar"));
        if (m_noticeBar)
            connect(m_noticeBar, &QQuickItem::visibleChanged, this, [this] {
                // The signal fires on hiding as well, so only changes to visible are counted.
                if (m_noticeBar->isVisible())
                    ++m_notices;
            });
    }
    return m_notices;
}

SoakCycles::Sample SoakCycles::sample()
{
    const MemoryUse memory = currentMemory();
    return Sample{memory.rssKiB, memory.anonKiB, openDescriptors(), threadCount()};
}

} // namespace ostrevin::bench
