// Renders each screen of the real program, driven through its router and state, to
// <out>/<name>.png. Usage: ostrevin_screenshots OUT_DIR (QT_SCALE_FACTOR=2 for 200 %).
#include "app/core/router/app_router.h"
#include "tests/support/app_harness.h"
#include "tests/support/loopback_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QTextStream>

#include <functional>

using namespace ostrevin;
using test::AppHarness;

namespace {
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";

struct Shot {
    QString name;
    std::function<void(test::FakePlatform &)> prepare;
    QString location; // where the guard must land first
    std::function<void(AppHarness &, test::LoopbackServer &)> act;
};

void settle() { QTest::qWait(300); }

void fill(AppHarness &app, const char *field, const QString &text) { app.item(field)->setProperty("text", text); }
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    const auto signedIn = [](test::FakePlatform &p) {
        p.store.insert("access_token", kToken);
        p.store.insert("auth_user", R"({"id":"7","full_name":"Kovács Anna","email":"anna@pelda.hu","avatarUrl":null})");
    };
    const QList<Shot> shots{
        {"splash", [](test::FakePlatform &p) { p.holdReadKeys.insert("access_token"); }, "/splash", {}},
        {"login", {}, "/login", {}},
        {"login-errors",
         {},
         "/login",
         [](AppHarness &app, auto &) {
             fill(app, "emailField", "anna@");
             app.click(app.item("loginButton"));
         }},
        {"login-notice",
         {},
         "/login",
         [](AppHarness &app, test::LoopbackServer &server) {
             server.enqueue(test::ScriptedReply::text(401, ""));
             fill(app, "emailField", "anna@pelda.hu");
             fill(app, "passwordField", "rossz-jelszo");
             app.click(app.item("loginButton"));
             QTest::qWait(500);
         }},
        {"register", {}, "/login", [](AppHarness &app, auto &) { app.router()->push("/register"); }},
        {"register-errors",
         {},
         "/login",
         [](AppHarness &app, auto &) {
             app.router()->push("/register");
             settle();
             app.click(app.item("registerButton"));
         }},
        {"verify-email",
         {},
         "/login",
         [](AppHarness &app, auto &) { app.router()->go("/verify-email?email=anna%2Bteszt%40pelda.hu"); }},
        {"forgot-password", {}, "/login", [](AppHarness &app, auto &) { app.router()->push("/forgot-password"); }},
        {"forgot-password-sent",
         {},
         "/login",
         [](AppHarness &app, test::LoopbackServer &server) {
             server.enqueue(test::ScriptedReply::json(200, "{}"));
             app.router()->push("/forgot-password");
             settle();
             fill(app, "emailField", "anna@pelda.hu");
             app.click(app.item("sendButton"));
             QTest::qWait(500);
         }},
        {"home", signedIn, "/", {}},
        {"not-found", signedIn, "/", [](AppHarness &app, auto &) { app.router()->go("/nowhere"); }},
        {"startup-error", [](test::FakePlatform &p) { p.failReadKeys.insert("device_id"); }, "", {}},
    };

    QTextStream err(stderr);
    int failures = 0;
    for (const Shot &shot : shots) {
        test::LoopbackServer server;
        AppHarness app(AppHarness::backendAt(server.origin()));
        if (shot.prepare)
            shot.prepare(app.platform);
        if (!app.start() || (!shot.location.isEmpty() && !app.waitForLocation(shot.location))) {
            err << "could not reach " << shot.name << '\n';
            ++failures;
            continue;
        }
        settle();
        if (shot.act)
            shot.act(app, server);
        settle();
        const QString file = out + QLatin1Char('/') + shot.name + QStringLiteral(".png");
        if (!app.window()->grabWindow().save(file)) {
            err << "could not write " << file << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
