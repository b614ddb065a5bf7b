// The whole application in a real window, for the accessibility checks that read it
// from outside through AT-SPI (tests/a11y/*.py). Its backend is a loopback server that
// refuses every sign-in with 401, so a submit ends with the failure notice.
//
//   a11y_app [--signed-in] [--detail-lines N,M,...] [LOCATION]
//
// prints "ready" once LOCATION (default "/login") is shown. With --detail-lines the
// first sign-ins are refused in turn with a 422 whose detail list has N, M, ... lines
// ("A(z) 1. mező hibás.", ...). Then each line on stdin "set LABEL<tab>TEXT" sets the
// text of the field captioned LABEL from code (TEXT may be empty), as a screen does when
// it fills or clears a field, and answers "set"; a line "notice" is answered with the
// notice's state: "notice shown held", "notice shown free" or "notice gone".
#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"
#include "host/platform/process_protection.h"
#include "tests/support/app_harness.h"
#include "tests/support/loopback_server.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

using namespace ostrevin;

namespace {

// The captioned field (an AuthTextField: a label, a text and whether it is a secret)
// under item.
QQuickItem *fieldCaptioned(QQuickItem *item, const QString &label)
{
    if (item->property("label").toString() == label && item->property("obscure").isValid())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = fieldCaptioned(child, label))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // As the program does: a release build's checks read a process that keeps its memory
    // to itself, so they show that screen readers still reach it.
    protectProcessMemory();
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

    // Lines are taken from one read each time stdin is readable; the test writes one
    // line and waits for its answer.
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) { // the test closed its end
            commands.setEnabled(false);
            return;
        }
        pending.append(buffer, got);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line == QLatin1String("notice")) {
                const NoticeHost *notices = app.notices();
                QTextStream(stdout) << (notices->visible()
                                            ? (notices->held() ? "notice shown held" : "notice shown free")
                                            : "notice gone")
                                    << Qt::endl;
                continue;
            }
            const QStringList words = line.section(QLatin1Char(' '), 1).split(QLatin1Char('\t'));
            QQuickItem *field = line.startsWith(QLatin1String("set ")) && words.size() == 2
                ? fieldCaptioned(app.window()->contentItem(), words[0])
                : nullptr;
            if (field)
                field->setProperty("text", words[1]);
            QTextStream(stdout) << (field ? "set" : "no such field") << Qt::endl;
        }
    });
    return application.exec();
}
