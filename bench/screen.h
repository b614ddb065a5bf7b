#pragma once

#include "bench/frame_probe.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace ostrevin::bench {

// What the bench types into the sign-in form; the loopback backend takes any.
inline const QString kEmail = QStringLiteral("anna@pelda.hu");
inline const QString kPassword = QStringLiteral("bench-jelszo-1");

// What the user sees, read from the item tree and the router.
class Screen {
public:
    explicit Screen(QQuickWindow *window) : m_window(window) {}

    QString location()
    {
        if (!m_router)
            m_router = findRouter(m_window->contentItem());
        return m_router ? m_router->property("location").toString() : QString();
    }
    QQuickItem *item(const QString &name) const { return findVisibleItem(m_window->contentItem(), name); }

    // The sign-in form with the keyboard focus in its e-mail field.
    bool signInFormReady()
    {
        if (location() != QLatin1String("/login"))
            return false;
        QQuickItem *email = item(QStringLiteral("emailField"));
        return email && isWithin(m_window->activeFocusItem(), email);
    }
    bool homeShown()
    {
        if (location() != QLatin1String("/"))
            return false;
        QQuickItem *greeting = item(QStringLiteral("greeting"));
        return greeting && !greeting->property("text").toString().isEmpty();
    }
    bool splashShown() { return location() == QLatin1String("/splash"); }

private:
    QQuickWindow *m_window;
    QPointer<QObject> m_router;
};

} // namespace ostrevin::bench
