#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace ostrevin {

// Keeps a text input's undo history free of anything typed while its text was hidden.
// Qt 6.4's TextInput records every edit in its undo history whatever its echo mode, so
// Ctrl+Z in a password field that was cleared brought the typed password back, and the
// visibility toggle then showed it. The history is dropped after every change while the
// input is hidden, whenever its echo mode changes, and after every change while its
// text may still hold something typed while hidden (a deletion while shown records the
// deleted text), until the text is empty; a visible input that was never hidden keeps
// its undo.
class HiddenTextUndo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The TextInput (or TextField) to watch.
    Q_PROPERTY(QQuickItem *input READ input WRITE setInput NOTIFY inputChanged)
public:
    explicit HiddenTextUndo(QObject *parent = nullptr);

    QQuickItem *input() const { return m_input; }
    void setInput(QQuickItem *input);

signals:
    void inputChanged();

private:
    void textChanged();
    void forget();

    QPointer<QQuickItem> m_input;
    QMetaObject::Connection m_textChanged;
    QMetaObject::Connection m_echoModeChanged;
    // The text may hold characters typed while the input was hidden.
    bool m_holdsHiddenText = false;
};

} // namespace ostrevin
