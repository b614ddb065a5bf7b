#include "app/core/notices/notice_host.h"

namespace ostrevin {

NoticeHost::NoticeHost(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDisplayMs);
    connect(&m_timer, &QTimer::timeout, this, &NoticeHost::hide);
}

void NoticeHost::show(const QString &text)
{
    // One notice at a time and no queue: a new one replaces the old at once.
    m_text = text;
    m_visible = true;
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

} // namespace ostrevin
