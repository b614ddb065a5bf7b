#pragma once

#include "app/core/di/provider.h"
#include "app/core/router/status_signal.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include <memory>

namespace ostrevin {

// One page of the stack: the location it was opened with and what the view needs to
// build it.
struct PageEntry {
    QString location;
    QString matchedPath; // the route's path, or the location's path when nothing matched
    QString page;        // QML file of the page
    QVariantMap properties;
};

// The application's navigation: a flat route table, the route guard run before every
// navigation and on every change of the status signal, `go` (the page becomes the
// whole stack) and `push` (on top of the current page).
class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by routerProvider")
    Q_PROPERTY(QString location READ location NOTIFY stackChanged)
public:
    static constexpr int kMaxRedirects = 5; // the guard never chains more than one

    AppRouter(StatusSignal *status, const QString &platformRoute, QObject *parent = nullptr);

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location);

    const QList<PageEntry> &stack() const { return m_stack; }
    QString location() const { return m_stack.isEmpty() ? QString() : m_stack.last().location; }

    // Where navigation starts for the platform's initial route name.
    static QString initialLocation(const QString &platformRoute);

    // For the view: the page at `index` of the stack.
    Q_INVOKABLE QString pageUrl(int index) const;
    Q_INVOKABLE QVariantMap pageProperties(int index) const;
    Q_INVOKABLE int depth() const { return int(m_stack.size()); }

signals:
    // replaced: the whole stack changed (a go); otherwise one page was pushed on top.
    void stackChanged(bool replaced);

private:
    enum class Mode { go, push };
    void navigate(QString location, Mode mode);
    void refresh();
    static PageEntry entryFor(const QString &location);

    QPointer<StatusSignal> m_status;
    QList<PageEntry> m_stack;
};

// The router of the application, following the sign-in status of authControllerProvider.
extern const di::Provider<std::shared_ptr<AppRouter>> routerProvider;

} // namespace ostrevin
