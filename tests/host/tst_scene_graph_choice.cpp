// The renderer the host picks: on a machine without graphics hardware the window
// draws with Qt Quick's software renderer rather than OpenGL on a software rasteriser.
#include "host/app_delegate.h"
#include "host/scene_graph_choice.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

class TstSceneGraphChoice : public QObject {
    Q_OBJECT

private slots:
    void windowDrawsWithTheSoftwareRendererWithoutGraphicsHardware()
    {
        if (!ostrevin::hasNoGraphicsHardware())
            QSKIP("this machine has graphics hardware: Qt's own choice stands");
        ostrevin::AppDelegate delegate(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
        delegate.applicationDidFinishLaunching();
        QQuickWindow *window = nullptr;
        for (QWindow *candidate : QGuiApplication::topLevelWindows())
            if ((window = qobject_cast<QQuickWindow *>(candidate)))
                break;
        QVERIFY(window);
        QSignalSpy frames(window, &QQuickWindow::frameSwapped);
        QVERIFY(frames.wait(10000));
        QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    }
};

QTEST_MAIN(TstSceneGraphChoice)
#include "tst_scene_graph_choice.moc"
