/*
 * Passes on the platform source's state and change signal; without a source nothing is connected
 * and changed stays silent.
 */
#include "app/features/auth/presentation/widgets/caps_lock.h"

#include "app/core/platform/caps_lock_source.h"

namespace ostrevin {

CapsLock::CapsLock(QObject *parent) : QObject(parent), m_source(createCapsLockSource(this))
{
    if (m_source)
        connect(m_source, &CapsLockSource::changed, this, &CapsLock::changed);
}

bool CapsLock::isOn() const { return m_source && m_source->isOn(); }

} // namespace ostrevin
