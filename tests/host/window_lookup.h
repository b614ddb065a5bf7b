#pragma once

// Finding the host's window and what it shows, from outside, as a user would see it.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace ostrevin::test {

// The first visible item named objectName under root (pages live in the item tree,
// not always under their visual parent as QObjects).
inline QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findVisibleItem(child, objectName))
            return found;
    return nullptr;
}

inline QQuickWindow *mainWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            return quick;
    return nullptr;
}

} // namespace ostrevin::test
