// Starts the real host window (App loaded at run time, real plug-ins, the keychain of
// the test session) and closes it while a sign-in request is still waiting for the
// backend: the program must end without waiting for the request.
#include "app/core/network/api_client.h"
#include "host/app_delegate.h"
#include "tests/host/window_lookup.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

using ostrevin::test::findVisibleItem;
using ostrevin::test::mainWindow;

class TstHostLifecycle : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowEndsTheProgramWhileARequestWaits()
    {
        // The program talks to the backend address it was built with; a server that
        // reads the request and never answers stands in for it.
        QTcpServer silent;
        if (!silent.listen(QHostAddress::Any, 7015))
            QSKIP("port 7015 is in use");
        int requests = 0;
        connect(&silent, &QTcpServer::newConnection, &silent, [&] {
            while (QTcpSocket *socket = silent.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                    if (socket->readAll().startsWith("POST"))
                        ++requests;
                });
        });

        ostrevin::AppDelegate delegate(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        delegate.applicationDidFinishLaunching();
        QQuickWindow *window = mainWindow();
        QVERIFY(window);
        QCOMPARE(window->title(), QString("Ostrevin"));

        QQuickItem *email = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (email = findVisibleItem(window->contentItem(), "emailField")); }, 20000));
        email->setProperty("text", "anna@pelda.hu");
        findVisibleItem(window->contentItem(), "passwordField")->setProperty("text", "titkos-jelszo");
        // Started before the request goes out: a program that waited for the request could
        // not end before the request's receive time-out, counted from its sending, ended it.
        QElapsedTimer sinceSent;
        sinceSent.start();
        QMetaObject::invokeMethod(findVisibleItem(window->contentItem(), "loginButton"), "activated");
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, 10000);

        QTimer::singleShot(0, window, &QWindow::close);
        QCOMPARE(QGuiApplication::exec(), 0); // the last window closed: the program ends
        QVERIFY2(sinceSent.elapsed() < ostrevin::kReceiveTimeout.count(),
                 qPrintable(QString("ended %1 ms after the request").arg(sinceSent.elapsed())));
    }
};

QTEST_MAIN(TstHostLifecycle)
#include "tst_host_lifecycle.moc"
