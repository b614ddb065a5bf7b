// The whole application in a real window, for the accessibility checks that read it
// from outside through AT-SPI (tests/a11y/*.py). Its backend is a loopback server that
// refuses every sign-in with 401, so a submit ends with the failure notice.
//
//   a11y_app [--signed-in] [--detail-lines N,M,...] [LOCATION]
//
// prints "ready" once LOCATION (default "/login") is shown. With --detail-lines the
// first sign-ins are refused in turn with a 422 whose detail list has N, M, ... lines
// ("A(z) 1. mező hibás.", ...).
#include "app/core/router/app_router.h"
#include "tests/support/app_harness.h"
#include "tests/support/loopback_server.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextStream>

using namespace ostrevin;

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    const bool signedIn = args.removeAll(QStringLiteral("--signed-in")) > 0;
    QStringList detailLines;
    if (const qsizetype at = args.indexOf(QStringLiteral("--detail-lines")); at >= 0 && at + 1 < args.size()) {
        detailLines = args.at(at + 1).split(QLatin1Char(','));
        args.remove(at, 2);
    }
    const QString location = args.value(0, signedIn ? QStringLiteral("/") : QStringLiteral("/login"));

    // The harness shows its window before any QML is loaded, while the real host loads
    // the application first. Qt 6.4's accessibility code looks up the "Accessible"
    // attached type once and keeps the answer; asked before Qt Quick's types are
    // registered, it would keep "none" and every name would read empty. Importing Qt
    // Quick first gives the host's order.
    {
        QQmlEngine engine;
        QQmlComponent warmUp(&engine);
        warmUp.setData("import QtQuick\nItem {}", QUrl());
        delete warmUp.create();
    }

    test::LoopbackServer server;
    server.fallback = test::ScriptedReply::text(401, "");
    for (const QString &count : detailLines) {
        QByteArray items;
        for (int i = 1; i <= count.toInt(); ++i)
            items += (i > 1 ? ",{\"msg\":\"A(z) " : "{\"msg\":\"A(z) ") + QByteArray::number(i) + ". mező hibás.\"}";
        server.enqueue(test::ScriptedReply::json(422, "{\"detail\":[" + items + "]}"));
    }
    test::AppHarness app(test::AppHarness::backendAt(server.origin()));
    if (signedIn) {
        app.platform.store.insert("access_token", "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln");
        app.platform.store.insert("auth_user",
                                  R"({"id":"7","full_name":"Kovács Anna","email":"anna@pelda.hu","avatarUrl":null})");
    }
    if (!app.start() || !app.waitForLocation(signedIn ? "/" : "/login"))
        return 2;
    if (app.location() != location) {
        app.router()->go(location);
        if (!app.waitForLocation(location))
            return 3;
    }
    QTextStream(stdout) << "ready" << Qt::endl;
    return application.exec();
}
