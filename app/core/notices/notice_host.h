#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

namespace ostrevin {

// The window's one transient notice: showing a notice removes whatever was showing or
// waiting, holds one text, and hides it after four seconds, or after as long as its
// text takes to read when that is longer.
class NoticeHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the provider scope")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)
public:
    static constexpr int kDisplayMs = 4000;
    // Reading pace for a longer text, and the most a notice stays by itself.
    static constexpr int kMsPerCharacter = 60;
    static constexpr int kLongestDisplayMs = 60000;

    explicit NoticeHost(QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool visible() const { return m_visible; }
    bool held() const { return m_held; }

    void show(const QString &text);
    Q_INVOKABLE void hide();
    // While held (the pointer was moved onto the notice) it does not go by itself;
    // released, it stays its whole display time again.
    Q_INVOKABLE void setHeld(bool held);
    // The notice is being read (scrolled from the keyboard): it stays its whole display
    // time again from now.
    Q_INVOKABLE void keep();

    static int displayMsFor(const QString &text);

signals:
    void changed();
    // A notice was shown, also when its text equals the one showing: the view draws and
    // announces it again.
    void shown();
    void heldChanged();

private:
    QString m_text;
    bool m_visible = false;
    bool m_held = false;
    QTimer m_timer;
};

} // namespace ostrevin
