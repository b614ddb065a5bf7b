#pragma once

// Loads QML snippets that use the App module's types and views as the program does:
// Material style, the shipped fonts, the module imported as "Ostrevin".

#include "app/core/theme/font_registry.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

void qml_register_types_Ostrevin();

namespace ostrevin::test {

inline QString shippedFontsDir() { return QStringLiteral(OSTREVIN_BIN_DIR "/../share/ostrevin/fonts"); }

class QuickHarness {
public:
    QuickHarness()
    {
        static const bool prepared = [] {
            // As the program does (the tests link no Quick Controls library of their own).
            qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
            qml_register_types_Ostrevin();
            FontRegistry::registerShippedFonts(shippedFontsDir());
            return true;
        }();
        Q_UNUSED(prepared);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
    }

    // `body` is the content of a 420 × 640 window; the window is shown and active.
    std::unique_ptr<QQuickWindow> show(const QByteArray &body, QSize size = {420, 640})
    {
        const QByteArray source = "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Ostrevin\n"
                                  "Window {\n width: "
            + QByteArray::number(size.width()) + "; height: " + QByteArray::number(size.height()) + "\n" + body
            + "\n}\n";
        QQmlComponent component(&m_engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/TestWindow.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(object.release()));
        if (!window)
            return nullptr;
        window->show();
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }

    QQmlEngine &engine() { return m_engine; }

private:
    QQmlEngine m_engine;
};

template <typename T = QQuickItem>
T *findItem(QQuickWindow *window, const char *objectName)
{
    // Items declared in a Window are QObject children of the window, not of its content item.
    T *item = window->findChild<T *>(QString::fromLatin1(objectName));
    return item ? item : window->contentItem()->findChild<T *>(QString::fromLatin1(objectName));
}

inline QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Types ASCII text into the window's focused item, key by key.
inline void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// What a screen reader is told the item is called.
inline QString accessibleName(QObject *item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace ostrevin::test
