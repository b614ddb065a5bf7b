#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace ostrevin {

// Whether the pointer has moved onto an item since it last appeared. Qt Quick hovers an
// item that appears under a resting pointer as if the pointer had come to it; only the
// window's own pointer moves (which a resting pointer does not make) count here, so a
// pointer left where the item happens to appear does not count as the user's.
class PointerArrival : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool arrived READ arrived NOTIFY arrivedChanged)
public:
    explicit PointerArrival(QObject *parent = nullptr);
    ~PointerArrival() override;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool arrived() const { return m_arrived; }

    // A pointer already on the item counts again only once it moves.
    Q_INVOKABLE void forget() { setArrived(false); }

signals:
    void itemChanged();
    void arrivedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QQuickWindow *window);
    void setArrived(bool arrived);

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowChanged;
    QMetaObject::Connection m_visibleChanged;
    bool m_arrived = false;
};

} // namespace ostrevin
