#pragma once

#include "app/features/auth/application/auth_state.h"

#include <QObject>

namespace ostrevin {

// Holds the sign-in status the router follows. Setting the value it already holds
// tells nobody.
class StatusSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    AuthStatus value() const { return m_value; }
    void set(AuthStatus value)
    {
        if (value == m_value)
            return;
        m_value = value;
        emit changed(value);
    }

signals:
    void changed(ostrevin::AuthStatus value);

private:
    AuthStatus m_value = AuthStatus::unknown;
};

} // namespace ostrevin
