// A backend that gives every request the same scripted answer, for end-to-end scripts
// that need answers the local backend never gives (a 500 with a body, a malformed
// sign-in answer). Prints "listening" once ready and "<method> <path> " per request
// on stderr, as the local backend does.
//   ostrevin_scripted_backend --port N --status S [--content-type T] --body-file F [--delay-ms D]
#include "tests/support/loopback_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

using ostrevin::test::LoopbackServer;
using ostrevin::test::ScriptedReply;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption port("port", "port on 127.0.0.1", "N");
    const QCommandLineOption status("status", "answer status", "S", "200");
    const QCommandLineOption contentType("content-type", "answer content type", "T", "application/json");
    const QCommandLineOption bodyFile("body-file", "answer body", "F");
    const QCommandLineOption delay("delay-ms", "wait before answering", "D", "0");
    parser.addOptions({port, status, contentType, bodyFile, delay});
    parser.process(app);

    QFile body(parser.value(bodyFile));
    if (!body.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the body file\n");
        return 1;
    }
    LoopbackServer server(quint16(parser.value(port).toUInt()));
    if (!server.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    server.fallback = ScriptedReply::text(parser.value(status).toInt(), body.readAll(),
                                          parser.value(contentType).toUtf8());
    server.fallback.delayMs = parser.value(delay).toInt();

    // Logs each request once it has been read whole.
    qsizetype logged = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (; logged < server.requests().size(); ++logged) {
            const auto &request = server.requests().at(logged);
            std::fprintf(stderr, "%s %s \n", request.method.constData(), request.path.constData());
            std::fflush(stderr);
        }
    });
    poll.start(20);
    std::printf("listening on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    return app.exec();
}
