// Starts the real host window (App loaded at run time, real plug-ins, the keychain of
// the test session) and closes it while a sign-in request is still waiting for the
// backend: the program must end without waiting for the request.
#include "app/core/network/api_client.h"
#include "host/app_delegate.h"
#include "tests/host/window_lookup.h"
#include "tests/support/private_keyring.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHostAddress>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

using ostrevin::test::findVisibleItem;
using ostrevin::test::mainWindow;

class TstHostLifecycle : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowEndsTheProgramWhileARequestWaits()
    {
        QVERIFY2(ostrevin::test::onPrivateKeyring(), ostrevin::test::kPrivateKeyringNeeded);
        // The program talks to the backend address it was built with; a server that
        // reads the request and never answers stands in for it. The test signs in with a
        // password, so that address must be this machine.
        const QUrl backend(QStringLiteral(OSTREVIN_API_BASE_URL));
        const bool loopback = backend.host() == QStringLiteral("localhost")
            || QHostAddress(backend.host()).isLoopback();
        QVERIFY2(backend.scheme() == QStringLiteral("http") && loopback,
                 "the program is built for a backend on another machine (" OSTREVIN_API_BASE_URL "), which this "
                 "test would send a password: it runs only on a build for http on this machine");
        QTcpServer silent;
        QVERIFY2(silent.listen(QHostAddress::LocalHost, quint16(backend.port(80))),
                 qPrintable(QStringLiteral("cannot listen on port %1, where the program looks for its backend (%2): "
                                           "stop what uses it (a local backend?) and run the test again")
                                .arg(backend.port(80))
                                .arg(backend.toString())));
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
