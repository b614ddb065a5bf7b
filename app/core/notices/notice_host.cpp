/*
 * Shows one text at a time and hides it through a single-shot timer, which runs only while the
 * notice is visible and not held.
 */
#include "app/core/notices/notice_host.h"

#include <algorithm>

namespace ostrevin {

NoticeHost::NoticeHost(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NoticeHost::hide);
}

int NoticeHost::displayMsFor(const QString &text)
{
    // 10 characters give 600 ms, raised to 4000; 100 give 6000, kept; 2000 give 120000, cut to
    // 60000.
    const qsizetype reading = text.size() * kMsPerCharacter;
    return int(std::clamp<qsizetype>(reading, kDisplayMs, kLongestDisplayMs));
}

void NoticeHost::show(const QString &text)
{
    // One notice at a time and no queue: a new one replaces the old at once.
    m_text = text;
    m_visible = true;
    m_timer.setInterval(displayMsFor(text));
    // While held, only the interval is set; setHeld(false) later starts the timer with it.
    if (!m_held)
        m_timer.start();
    emit changed();
    emit shown();
}

void NoticeHost::hide()
{
    m_timer.stop();
    if (!m_visible)
        return;
    m_visible = false;
    emit changed();
}

void NoticeHost::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    if (held)
        m_timer.stop();
    else if (m_visible)
        m_timer.start();
    emit heldChanged();
}

void NoticeHost::keep()
{
    if (m_visible && !m_held)
        m_timer.start();
}

} // namespace ostrevin
