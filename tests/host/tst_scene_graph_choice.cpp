// The renderer the host asks for: on a machine without graphics hardware, Qt Quick's
// software renderer rather than OpenGL on a software rasteriser; elsewhere nothing,
// so that Qt's own choice stands.
#include "host/app_delegate.h"
#include "host/scene_graph_choice.h"
#include "tests/host/window_lookup.h"
#include "tests/support/private_keyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TstSceneGraphChoice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Only the host's own request may name the renderer here.
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QMLSCENE_DEVICE");
    }

    // Before any window exists the request is all there is to see, and it can be taken
    // back; once a window is made, Qt reports the renderer it fell back to as well.
    void cleanup() { QQuickWindow::setSceneGraphBackend(QString()); }

    void asksForTheSoftwareRendererOnlyWithoutGraphicsHardware_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<bool>("hardware");
        QTest::newRow("no devices") << QStringList{} << false;
        QTest::newRow("a display, no render node") << QStringList{"dri/card0"} << false;
        QTest::newRow("a render node") << QStringList{"dri/card0", "dri/renderD128"} << true;
        QTest::newRow("a render node only") << QStringList{"dri/renderD129"} << true;
        QTest::newRow("NVIDIA's control device") << QStringList{"nvidiactl"} << true;
        QTest::newRow("a render node's name outside dri") << QStringList{"renderD128", "card0"} << false;
    }

    void asksForTheSoftwareRendererOnlyWithoutGraphicsHardware()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, hardware);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString &device : devices) {
            QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(device)).path()));
            QFile file(folder.filePath(device));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(ostrevin::hasNoGraphicsHardware(folder.path()), !hardware);

        QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
        ostrevin::chooseSceneGraphBackend(folder.path());
        QCOMPARE(QQuickWindow::sceneGraphBackend(), hardware ? QString() : QString("software"));
    }

    // The host's own window, on this machine's devices; last, since a window fixes the
    // renderer for the rest of the process.
    void hostWindowDrawsWithTheSoftwareRendererWithoutGraphicsHardware()
    {
        if (!ostrevin::hasNoGraphicsHardware())
            QSKIP("this machine has graphics hardware, which the offscreen platform does not draw with");
        QVERIFY2(ostrevin::test::onPrivateKeyring(), ostrevin::test::kPrivateKeyringNeeded);
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
        ostrevin::AppDelegate delegate(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        delegate.applicationDidFinishLaunching();
        auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::topLevelWindows().value(0));
        QVERIFY(window);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QVERIFY(frames.wait(10000));
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        // The first frame is the splash; the window goes only once the start-up has
        // settled on a screen, so nothing of it is still waiting for an answer.
        const auto settled = [window] {
            for (const char *name : {"emailField", "logoutButton", "retryButton"})
                if (ostrevin::test::findVisibleItem(window->contentItem(), QString::fromLatin1(name)))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 30000);
    }
};

QTEST_MAIN(TstSceneGraphChoice)
#include "tst_scene_graph_choice.moc"
