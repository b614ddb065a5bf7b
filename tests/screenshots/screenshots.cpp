// Renders each screen of the real program, driven through its router and state, to
// <out>/<name>.png. Usage: ostrevin_screenshots OUT_DIR (QT_SCALE_FACTOR=2 for 200 %).
#include "app/core/router/app_router.h"
#include "tests/support/app_harness.h"
#include "tests/support/loopback_server.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

#include <functional>

using namespace ostrevin;
using test::AppHarness;

namespace {
const QString kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";

// One picture and the way to it. main() uses the fields in order: prepare fills the fake platform,
// the program starts, location is awaited, act runs, and the window is saved under name. An empty
// prepare or act is skipped.
struct Shot {
    QString name;
    // Runs before the start, because start-up reads the store straight away.
    std::function<void(test::FakePlatform &)> prepare;
    // Empty means no wait for a location, as for the start-up error pages.
    QString location; // where the guard must land first
    // Brings the screen into the state shown; false when it never got there.
    std::function<bool(AppHarness &, test::LoopbackServer &)> act;
    bool rootShown = true; // false: start-up still waits for the keychain
};

// Long enough for any loaded machine; each wait ends as soon as its event comes.
constexpr int kPatienceMs = 30000;

// A fixed pause for fades and layout that no condition here tracks.
void settle() { QTest::qWait(300); }

// Opens `location` on top and waits for the frame that shows it: the page's layout is
// done, so a click lands where its control is drawn.
bool pushDrawn(AppHarness &app, const QString &location)
{
    // The spy is connected before the push, so no frame caused by it goes unnoticed.
    QSignalSpy frames(app.window(), &QQuickWindow::frameSwapped);
    app.router()->push(location);
    return frames.wait(kPatienceMs);
}

// Keeps the event loop running while it polls, and gives up with false after kPatienceMs.
bool until(const std::function<bool()> &shown) { return QTest::qWaitFor(shown, kPatienceMs); }

// The notice bar has appeared and faded in.
bool noticeShown(AppHarness &app)
{
    return until([&] {
        QQuickItem *bar = app.item("noticeBar");
        // Waiting for the bar alone would be too early: a picture taken during the fade would show
        // it half transparent.
        return bar && bar->opacity() == 1.0;
    });
}

// Sets the text directly, without key events. The field must already be visible, since item()
// finds nothing else.
void fill(AppHarness &app, const char *field, const QString &text) { app.item(field)->setProperty("text", text); }
} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before the application object is built, as that is when Qt chooses its
    // platform plug-in.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    // A stored token and user record make the restore end at "/" instead of "/login".
    const auto signedIn = [](test::FakePlatform &p) {
        p.store.insert("access_token", kToken);
        p.store.insert("auth_user", R"({"id":"7","full_name":"Kovács Anna","email":"anna@pelda.hu","avatarUrl":null})");
    };
    // Holding the read of the token keeps the restore unfinished, so the first shot stays on the
    // splash page.
    const QList<Shot> shots{
        {"splash", [](test::FakePlatform &p) { p.holdReadKeys.insert("access_token"); }, "/splash", {}},
        {"login", {}, "/login", {}},
        {"login-errors",
         {},
         "/login",
         [](AppHarness &app, auto &) {
             // An address without a domain and an untouched password field make the form show its
             // messages.
             fill(app, "emailField", "anna@");
             app.click(app.item("loginButton"));
             return true; // the messages show within the click
         }},
        {"login-notice",
         {},
         "/login",
         [](AppHarness &app, test::LoopbackServer &server) {
             // The reply is queued before the click, so that it is ready when the request arrives.
             server.enqueue(test::ScriptedReply::text(401, ""));
             fill(app, "emailField", "anna@pelda.hu");
             fill(app, "passwordField", "rossz-jelszo");
             app.click(app.item("loginButton"));
             return noticeShown(app);
         }},
        {"login-notice-lines",
         {},
         "/login",
         [](AppHarness &app, test::LoopbackServer &server) {
             // Builds six entries to get a notice of several lines. The first is {"msg":"A(z) 1.
             // mező hibás."} and the later ones start with a comma, so the list is valid JSON once
             // the brackets are added.
             QByteArray items;
             for (int i = 1; i <= 6; ++i)
                 items += (i > 1 ? ",{\"msg\":\"A(z) " : "{\"msg\":\"A(z) ") + QByteArray::number(i)
                     + ". mező hibás.\"}";
             server.enqueue(test::ScriptedReply::json(422, "{\"detail\":[" + items + "]}"));
             fill(app, "emailField", "anna@pelda.hu");
             fill(app, "passwordField", "rossz-jelszo");
             app.click(app.item("loginButton"));
             return noticeShown(app);
         }},
        {"register", {}, "/login", [](AppHarness &app, auto &) { return pushDrawn(app, "/register"); }},
        {"register-errors",
         {},
         "/login",
         [](AppHarness &app, auto &) {
             if (!pushDrawn(app, "/register"))
                 return false;
             app.click(app.item("registerButton"));
             return true; // the messages show within the click
         }},
        {"verify-email",
         {},
         "/login",
         [](AppHarness &app, auto &) {
             app.router()->go("/verify-email?email=anna%2Bteszt%40pelda.hu");
             return until([&] { return app.item("addressText") != nullptr; });
         }},
        {"forgot-password", {}, "/login", [](AppHarness &app, auto &) { return pushDrawn(app, "/forgot-password"); }},
        {"forgot-password-sent",
         {},
         "/login",
         [](AppHarness &app, test::LoopbackServer &server) {
             server.enqueue(test::ScriptedReply::json(200, "{}"));
             if (!pushDrawn(app, "/forgot-password"))
                 return false;
             fill(app, "emailField", "anna@pelda.hu");
             app.click(app.item("sendButton"));
             // The address appears only after the reply has come, so the page is polled for it.
             return until([&] { return app.item("addressText") != nullptr; });
         }},
        {"home", signedIn, "/", {}},
        {"not-found", signedIn, "/",
         [](AppHarness &app, auto &) {
             app.router()->go("/nowhere");
             return true; // the page is built within go()
         }},
        {"startup-error", [](test::FakePlatform &p) { p.failReadKeys.insert("device_id"); }, "", {}},
        {"startup-error-waiting",
         [](test::FakePlatform &p) {
             p.failReadKeys.insert("device_id");
             // The same failed read as in the shot before, but with the code for a keychain that
             // did not answer in time.
             p.failureCode = "timeout";
         },
         "",
         {}},
        {"startup-error-damaged", [](test::FakePlatform &p) { p.store.insert("device_id", "0123\n"); }, "", {}},
        {"startup-wait", [](test::FakePlatform &p) { p.holdReadKeys.insert("device_id"); }, "",
         [](AppHarness &app, auto &) { return until([&] { return app.item("keychainWaitText") != nullptr; }); }, false},
    };

    QTextStream err(stderr);
    // A failed shot is counted and the loop goes on, so one run reports every broken screen and
    // the exit code is 1 if there was any.
    int failures = 0;
    for (const Shot &shot : shots) {
        // Server and program are new for each shot, so no sign-in, notice or queued reply carries
        // over. The server is declared first because the program needs its origin, and so it also
        // outlives the program.
        test::LoopbackServer server;
        AppHarness app(AppHarness::backendAt(server.origin()));
        if (shot.prepare)
            shot.prepare(app.platform);
        // With the device id held back the root is never shown, so start() would wait in vain;
        // begin() returns once start-up is under way.
        const bool started = shot.rootShown ? app.start() : app.begin();
        if (!started || (!shot.location.isEmpty() && !app.waitForLocation(shot.location))) {
            err << "could not reach " << shot.name << '\n';
            ++failures;
            continue;
        }
        // The page has to be at rest before act clicks on it; the second pause lets the result of
        // act come to rest before the picture.
        settle();
        if (shot.act && !shot.act(app, server)) {
            err << shot.name << " never showed what it should\n";
            ++failures;
            continue;
        }
        settle();
        const QString file = out + QLatin1Char('/') + shot.name + QStringLiteral(".png");
        // The file format follows from the .png suffix. save() returns false when the file cannot
        // be written, for example in a folder without write access.
        if (!app.window()->grabWindow().save(file)) {
            err << "could not write " << file << '\n';
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
