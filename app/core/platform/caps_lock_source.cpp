/*
 * Drops repeated states and stores a new one before emitting it.
 */
#include "app/core/platform/caps_lock_source.h"

namespace ostrevin {

void CapsLockSource::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    emit changed(on);
}

} // namespace ostrevin
