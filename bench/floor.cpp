// The floor program: a bare Qt Quick Controls window (Floor.qml), started the usual way,
// watched with the same probe as the program.
//   ostrevin_bench_floor first-frame         prints launch -> first frame and quits
//   ostrevin_bench_floor idle|spinner|busy   also memory at +3 s, frames and CPU over 5 s
#include "bench/clock.h"
#include "bench/frame_probe.h"
#include "bench/idle_sampler.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTextStream>

#include <cstdio>

using namespace ostrevin::bench;

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const QString mode = arguments.value(1, QStringLiteral("first-frame"));
    const std::int64_t launchedAt = launchedAtNs(arguments);

    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("mode"), mode}});
    engine.load(QUrl(QStringLiteral("qrc:/OstrevinFloor/Floor.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        QTextStream(stderr) << "floor: no window\n";
        return 1;
    }

    FrameProbe probe(window);
    IdleSampler sampler(&probe);
    QObject::connect(&probe, &FrameProbe::firstFrame, &application, [&](qint64 at) {
        std::printf("first_frame_ms %.3f\nrenderer %s\n", launchedAt ? msBetween(launchedAt, at) : 0.0,
                    window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                                 : "opengl");
        std::fflush(stdout);
        if (mode == QLatin1String("first-frame"))
            QGuiApplication::quit();
        else
            sampler.start([] { QGuiApplication::quit(); });
    });
    const int code = QGuiApplication::exec();
    std::fflush(stdout);
    std::_Exit(code); // as the bench host: no teardown between runs
}
