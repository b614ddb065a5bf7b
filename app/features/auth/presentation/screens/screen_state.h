#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace ostrevin {

class NoticeHost;
class ProviderScope;

// What every screen's state object shares: the busy flag, the one guard that keeps a
// second submit from starting while a request runs, and the notice shown after a
// failed request. A screen counts as shown while its state object lives.
class ScreenState : public QObject {
    Q_OBJECT
    // Known to QML as the shell's formState type and as the base of every screen's state,
    // so that busy, submit and the focus signals are typed there.
    QML_ELEMENT
    QML_UNCREATABLE("the base of the screens' states")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    using QObject::QObject;

    bool busy() const { return m_busy; }

    // The screen's submit, from any field or button: ignored while busy (the fields stay
    // editable, so Enter can arrive again), else the form is validated and the request
    // sequence starts.
    Q_INVOKABLE void submit();

signals:
    void busyChanged();
    // Validation passed and a request starts: the view takes the keyboard focus away
    // from the fields.
    void focusReleased();
    // A submit found invalid fields: the view moves the focus to the first of them.
    void validationFailed();
    // The request failed and the screen is still shown: the view gives the focus back.
    void requestFailed();

protected:
    // Runs every field's validator and publishes the messages; true when all pass.
    virtual bool validate() { return true; }
    // The request sequence after a passed validation, normally through runRequest.
    virtual QCoro::Task<> _submit() = 0;

    void setBusy(bool busy);
    ProviderScope &scope() const;
    // Replaces whatever notice is showing or waiting with `message`, for 4 seconds.
    void showNotice(const QString &message);

    // The part of every submit sequence after validation: the focus leaves the fields,
    // busy is set while `request` runs, an ApiException is shown as the notice, busy is
    // cleared, and any other failure is passed on. A keychain failure is passed on too,
    // after its own notice (keychainFailureLead() and the cause), and a keychain that
    // keeps the request waiting is said while it waits. Completes with true when the
    // request succeeded and the screen is still shown; after a wait nothing touches a
    // screen that has gone.
    QCoro::Task<bool> runRequest(std::function<QCoro::Task<>()> request);

    // The sentence before a keychain failure's cause in the notice ("A bejelentkezés
    // nem sikerült.").
    virtual QString keychainFailureLead() const { return QStringLiteral("A művelet nem sikerült."); }

private:
    bool m_busy = false;
};

} // namespace ostrevin
