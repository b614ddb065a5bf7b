// The renderer the host asks for: on a machine without graphics hardware, Qt Quick's
// software renderer rather than OpenGL on a software rasteriser; elsewhere nothing,
// so that Qt's own choice stands.
#include "host/app_delegate.h"
#include "host/scene_graph_choice.h"
#include "tests/host/window_lookup.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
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

    // Before any window exists the request is all there is to see: once a window is
    // made, Qt reports the renderer it fell back to as well.
    void asksForTheSoftwareRendererOnlyWithoutGraphicsHardware()
    {
        QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QString());
        ostrevin::chooseSceneGraphBackend();
        QCOMPARE(QQuickWindow::sceneGraphBackend(),
                 ostrevin::hasNoGraphicsHardware() ? QString("software") : QString());
    }

    void hostWindowDrawsWithTheChosenRenderer()
    {
        if (!ostrevin::hasNoGraphicsHardware())
            QSKIP("this machine has graphics hardware: Qt's own choice stands");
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
