/*
 * Runs the whole app against a scripted loopback server and checks the sign-in screen: validation,
 * focus, requests, and the notice bar that shows refusals. Replies are queued before the action
 * that uses them, and are given out in that order. To prove that something sent nothing, a test
 * does not wait for silence; it sends one more sign-in with a marker address and counts the
 * requests recorded up to then. Tests that need a request still in flight add a HeldAnswers
 * interceptor, which keeps the reply from the app until open() is called.
 */
#include "app/core/network/api_client.h"
#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"
#include "app/core/theme/theme_singleton.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/app_harness.h"
#include "tests/support/held_answers.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sent_requests.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace ostrevin;
using test::ScriptedReply;

namespace {
// A token whose "exp" lies far in the future; its signature is never checked here.
const QByteArray kToken = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";
// The address of the sign-in that ends a check that nothing was sent.
const QString kMarker = "jel@pelda.hu";

// The message the field shows under validation; empty when it has none.
QString errorOf(QQuickItem *field) { return field->property("errorText").toString(); }

// The input inside an AuthTextField, which holds the keyboard focus for it.
QQuickItem *inputOf(QQuickItem *field) { return field->property("input").value<QQuickItem *>(); }
} // namespace

class TstLoginScreen : public QObject {
    Q_OBJECT

    test::LoopbackServer *server = nullptr;
    // Talks to the server for as long as it lives, so cleanup() destroys it before deleting the
    // server.
    std::unique_ptr<test::AppHarness> app;
    // Records what the app's API client sends; renewed in init(), so counts belong to one test or
    // data row.
    std::shared_ptr<test::SentRequests> sent;

    // Finds the item by name at each call; the result is null when no such item exists, for
    // instance after its page is gone.
    QQuickItem *field(const char *name) { return app->item(name); }
    QQuickItem *loginButton() { return app->item("loginButton"); }

    // Sets the texts as properties, without key events, so the focus stays where it was and
    // earlier text is replaced.
    void fill(const QString &email, const QString &password)
    {
        field("emailField")->setProperty("text", email);
        field("passwordField")->setProperty("text", password);
    }

    // A refused sign-in's notice; the focus is back in the form when it returns.
    QQuickItem *refusedNotice(const QByteArray &detail = {})
    {
        // Without a detail the body is empty and the app shows its own wording. A detail is pasted
        // into the JSON unescaped, so it must not contain double quotes or backslashes.
        server->enqueue(detail.isEmpty() ? ScriptedReply::text(401, "")
                                         : ScriptedReply::json(401, "{\"detail\":\"" + detail + "\"}"));
        fill("anna@pelda.hu", "rossz-jelszo");
        // Enter submits only from the password field; in the e-mail field it would just move the
        // focus.
        inputOf(field("passwordField"))->forceActiveFocus();
        app->key(Qt::Key_Return);
        // The notice alone is not enough: the button is enabled again only when the attempt is
        // over. On a timeout the caller gets null and has to check for it.
        if (!QTest::qWaitFor([&] { return app->item("noticeBar") && loginButton()->isEnabled(); }))
            return nullptr;
        return app->item("noticeBar");
    }

    // The event that must happen: once the form is free, a sign-in with the marker
    // address goes out, after anything the presses before it sent.
    bool markerSent()
    {
        // A press on a busy button is ignored, so the marker sign-in would be lost if it were
        // clicked before the running request ended.
        if (!QTest::qWaitFor(
                [&] { return loginButton()->isEnabled() && !loginButton()->property("loading").toBool(); }))
            return false;
        server->enqueue(ScriptedReply::text(401, ""));
        fill(kMarker, "titkos-jelszo");
        app->click(loginButton());
        // The marker is itself recorded. After it, a list of size 1 means that nothing else was
        // sent, and size 2 means one earlier request.
        return QTest::qWaitFor([&] { return sent->made("email", kMarker); });
    }

private slots:
    void init()
    {
        // Owned by hand: cleanup() deletes it, after the app.
        server = new test::LoopbackServer();
        app = std::make_unique<test::AppHarness>(test::AppHarness::backendAt(server->origin(), 60000));
        QVERIFY(app->start());
        QVERIFY(app->waitForLocation("/login"));
        QTRY_VERIFY(field("emailField"));
        sent = std::make_shared<test::SentRequests>();
        // Added once the login screen is up, so the list holds only what the test itself causes.
        app->container().read(apiClientProvider)->addInterceptor(sent);
    }

    void cleanup()
    {
        app.reset();
        delete server;
    }

    void opensWithTheFocusInTheEmailField()
    {
        QTRY_VERIFY(field("emailField")->hasActiveFocus());
        // Typed without clicking first, so the text arrives only if the field really takes the
        // keyboard input.
        app->type("anna@pelda.hu");
        QCOMPARE(field("emailField")->property("text").toString(), QString("anna@pelda.hu"));
    }

    void emptySubmitShowsBothMessagesAndSendsNothing()
    {
        app->click(loginButton());
        // Both fields are marked by one submit; validation does not stop at the first error.
        QCOMPARE(errorOf(field("emailField")), QString("Add meg az email címed."));
        QCOMPARE(errorOf(field("passwordField")), QString("Add meg a jelszót."));
        QVERIFY(loginButton()->isEnabled());
        QVERIFY(markerSent());
        QCOMPARE(sent->list.size(), 1);
    }

    void enterInTheEmailFieldOnlyMovesTheFocus()
    {
        QTRY_VERIFY(field("emailField")->hasActiveFocus());
        app->type("anna@pelda.hu");
        app->key(Qt::Key_Return);
        QTRY_VERIFY(field("passwordField")->hasActiveFocus());
        // The address is valid, so leaving the field must not mark it.
        QCOMPARE(errorOf(field("emailField")), QString());
        // Enter in the password field must send: the one request has the password.
        server->enqueue(ScriptedReply::text(401, ""));
        app->type("titkos-jelszo");
        app->key(Qt::Key_Return);
        QTRY_VERIFY(sent->made("password", "titkos-jelszo"));
        QCOMPARE(sent->list.size(), 1);
    }

    void enterInThePasswordFieldSignsInAndTheGuardGoesHome()
    {
        server->enqueue(ScriptedReply::json(200, "{\"access_token\":\"" + kToken + "\"}"));
        // The blanks tell the two fields apart: those around the address are cut off, those in the
        // password are part of it and must survive.
        fill("  anna@pelda.hu ", " titkos jelszo ");
        field("passwordField")->forceActiveFocus();
        app->key(Qt::Key_Return);
        // The test does not navigate; the accepted sign-in alone has to lead to the home page.
        QVERIFY(app->waitForLocation("/"));
        QTRY_VERIFY(app->item("greeting"));
        QTRY_COMPARE(app->item("greeting")->property("text").toString(), QString::fromUtf8("Szia, anna@pelda.hu! 👋"));

        QCOMPARE(server->requests().size(), 1);
        const auto body = QJsonDocument::fromJson(server->requests().first().body).object();
        QCOMPARE(body.value("email").toString(), QString("anna@pelda.hu"));      // trimmed
        QCOMPARE(body.value("password").toString(), QString(" titkos jelszo ")); // as typed
        QCOMPARE(app->platform.store.value("access_token"), QString::fromLatin1(kToken));

        // A second Enter (or a Space) meant for the form lands on home and signs nobody
        // out: the sign-out that Tab and Enter then make is the only one since those keys.
        QTRY_VERIFY(app->item("homeScreen") && app->item("homeScreen")->hasActiveFocus());
        // The length of the store's call log before the keys; mid(before) below then looks only at
        // calls made after them.
        const qsizetype before = app->platform.storeCalls.size();
        app->key(Qt::Key_Return);
        app->key(Qt::Key_Space);
        app->key(Qt::Key_Tab);
        QTRY_VERIFY(app->item("logoutButton") && app->item("logoutButton")->hasActiveFocus());
        app->key(Qt::Key_Return);
        QVERIFY(app->waitForLocation("/login"));
        QCOMPARE(app->platform.storeCalls.mid(before).count("delete access_token"), 1);
        // Still only the sign-in: the extra Enter did not submit the form a second time, and
        // signing out sent nothing through this client.
        QCOMPARE(sent->list.size(), 1);
    }

    void failedAttemptsShowOnlyTheLatestNotice()
    {
        // Two different refusals in order: the empty 401 gives the app's own message, the 400
        // gives the backend's detail. That makes it visible which of the two the notice holds.
        server->enqueue(ScriptedReply::text(401, ""));
        server->enqueue(ScriptedReply::json(400, R"({"detail":"Túl sok próbálkozás."})"));
        fill("anna@pelda.hu", "rossz-jelszo");
        // Switched away from hidden first, so a field that was reset by a failure would be noticed
        // at the end.
        field("passwordField")->setProperty("obscured", false);

        app->click(loginButton());
        QTRY_COMPARE(app->notices()->text(), QString("Hibás email vagy jelszó."));
        QVERIFY(app->notices()->visible());
        // The second click counts only once the first attempt is over, as a busy button ignores
        // it.
        QTRY_VERIFY(loginButton()->isEnabled());

        app->click(loginButton());
        QTRY_COMPARE(app->notices()->text(), QString("Túl sok próbálkozás."));
        QTRY_VERIFY(loginButton()->isEnabled());
        QCOMPARE(app->location(), QString("/login"));
        // The texts and the shown state of the password survive the failures.
        QCOMPARE(field("emailField")->property("text").toString(), QString("anna@pelda.hu"));
        QCOMPARE(field("passwordField")->property("obscured").toBool(), false);
    }

    void aBusyButtonIgnoresClickEnterAndSpace()
    {
        // With the reply held back, the button stays busy for as long as the test needs, whatever
        // the speed of the server.
        const auto held = std::make_shared<test::HeldAnswers>();
        app->container().read(apiClientProvider)->addInterceptor(held);
        server->enqueue(ScriptedReply::text(401, ""));
        fill("anna@pelda.hu", "titkos-jelszo");
        field("passwordField")->forceActiveFocus();
        app->key(Qt::Key_Return);
        QTRY_COMPARE(loginButton()->property("loading").toBool(), true);
        // The request has reached the server before the presses below, so they all fall within the
        // busy time.
        QTRY_COMPARE(server->requests().size(), 1);
        // The request took the keyboard focus away from the fields.
        QVERIFY(!field("emailField")->hasActiveFocus());
        QVERIFY(!field("passwordField")->hasActiveFocus());

        app->click(loginButton());
        // The request took the focus away, so the button is given it explicitly; otherwise Enter
        // and Space would not be aimed at it.
        loginButton()->forceActiveFocus();
        app->key(Qt::Key_Return);
        app->key(Qt::Key_Space);
        // The fields stay editable while the request runs.
        QVERIFY(field("emailField")->isEnabled());
        held->open();
        QVERIFY(markerSent());
        // The first sign-in and the marker. If one of the three presses had got through, there
        // would be 3.
        QCOMPARE(sent->list.size(), 2);
    }

    void aScreenLeftDuringTheRequestShowsNothingAfterwards()
    {
        server->enqueue(ScriptedReply::text(401, ""));
        const auto held = std::make_shared<test::HeldAnswers>();
        app->container().read(apiClientProvider)->addInterceptor(held);
        fill("anna@pelda.hu", "titkos-jelszo");
        app->click(loginButton());
        // The page is left only after the request has arrived, so there is a reply still to come.
        QTRY_COMPARE(server->requests().size(), 1);
        // Gone once its page is: until its exit transition ends, the screen is still shown.
        const QPointer<QQuickItem> leftField = field("emailField");
        // Moves with the router, as no control is needed to leave. The QPointer above turns null
        // by itself when the field is destroyed.
        app->router()->go("/forgot-password");
        QVERIFY(app->waitForLocation("/forgot-password"));
        QTRY_VERIFY(!leftField);
        // Released only after the old page has been destroyed, so the refusal finds no screen to
        // return to.
        held->open();
        QTRY_COMPARE(held->passedOn, 1); // the refusal reached the program, which had left the screen
        QVERIFY2(!app->notices()->visible(), qPrintable(app->notices()->text()));
        QCOMPARE(app->location(), QString("/forgot-password"));
    }

    void enterAgainWhileTheRequestRunsSendsNoSecondRequest()
    {
        const auto held = std::make_shared<test::HeldAnswers>();
        app->container().read(apiClientProvider)->addInterceptor(held);
        server->enqueue(ScriptedReply::text(401, ""));
        fill("anna@pelda.hu", "titkos-jelszo");
        field("passwordField")->forceActiveFocus();
        app->key(Qt::Key_Return);
        // Waits until the first request is at the server; the Enter presses below are then certain
        // to come during it.
        QTRY_COMPARE(server->requests().size(), 1);
        QTRY_VERIFY(!field("passwordField")->hasActiveFocus());

        // The user clicks back into the password field, which stays editable, and
        // presses Enter again while the backend still holds the answer.
        app->click(inputOf(field("passwordField")));
        QTRY_VERIFY(field("passwordField")->hasActiveFocus());
        app->key(Qt::Key_Return);
        // Qt has separate key codes for the main Enter key (Key_Return) and the one on the keypad
        // (Key_Enter), so both are tried.
        app->key(Qt::Key_Enter);
        // Still the first request: its reply has not been let through yet.
        QCOMPARE(loginButton()->property("loading").toBool(), true);
        held->open();
        QVERIFY(markerSent());
        QCOMPARE(sent->list.size(), 2);
    }

    void aFailedSignInGivesTheFocusBackToThePasswordField()
    {
        server->enqueue(ScriptedReply::text(401, ""));
        fill("anna@pelda.hu", "rossz-jelszo");
        field("passwordField")->forceActiveFocus();
        app->key(Qt::Key_Return);
        QTRY_COMPARE(app->notices()->text(), QString("Hibás email vagy jelszó."));
        // Nothing in the test sets the focus here; the screen must restore it after the request
        // took it away.
        QTRY_VERIFY(field("passwordField")->hasActiveFocus());
        // Corrected and sent again with Enter, without reaching for the mouse.
        server->enqueue(ScriptedReply::text(401, ""));
        app->key(Qt::Key_Return);
        // The second request is the proof that the returned focus takes Enter, not just that a
        // property says so.
        QTRY_COMPARE(server->requests().size(), 2);
    }

    void anInvalidSubmitFocusesTheFirstInvalidField_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("focused");
        // With both fields wrong the upper one wins. The rows below make one field wrong at a
        // time: an address with nothing after the at sign, then a password of five letters.
        QTest::newRow("both invalid") << ""
                                      << ""
                                      << "emailField";
        QTest::newRow("e-mail invalid") << "anna@"
                                        << "titkos-jelszo"
                                        << "emailField";
        QTest::newRow("password short") << "anna@pelda.hu"
                                        << "rovid"
                                        << "passwordField";
    }

    void anInvalidSubmitFocusesTheFirstInvalidField()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, focused);
        fill(email, password);
        // Starts from the button, because the e-mail field has the focus when the screen opens and
        // would otherwise pass without being focused by the submit.
        loginButton()->forceActiveFocus();
        app->key(Qt::Key_Return);
        QTRY_VERIFY(field(focused.toLatin1())->hasActiveFocus());
        QVERIFY(server->requests().isEmpty());
    }

    void theNoticeIsInTheThemesInverseSurfacePair()
    {
        server->enqueue(ScriptedReply::text(401, ""));
        fill("anna@pelda.hu", "rossz-jelszo");
        app->click(loginButton());
        QTRY_VERIFY(app->item("noticeBar"));
        QQuickItem *bar = app->item("noticeBar");
        QQuickItem *text = app->item("noticeText");
        QVERIFY(text);
        // The expected values are read from the theme, so a changed palette or type scale does not
        // need a change here.
        const ThemeSingleton theme;
        QCOMPARE(bar->property("color").value<QColor>(), theme.inverseSurface());
        QCOMPARE(text->property("color").value<QColor>(), theme.inverseOnSurface());
        const QFont bodyMedium = theme.textTheme().bodyMedium.font();
        const QFont shown = text->property("font").value<QFont>();
        QCOMPARE(shown.family(), bodyMedium.family());
        // A QFont has its size either in pixels or in points and gives -1 for the other, so
        // comparing both covers either way of setting it.
        QCOMPARE(shown.pixelSize(), bodyMedium.pixelSize());
        QCOMPARE(shown.pointSizeF(), bodyMedium.pointSizeF());
        QCOMPARE(shown.weight(), bodyMedium.weight());
    }

    void aSecondIdenticalNoticeIsShownAnew()
    {
        server->enqueue(ScriptedReply::text(401, ""));
        server->enqueue(ScriptedReply::text(401, ""));
        fill("anna@pelda.hu", "rossz-jelszo");
        app->click(loginButton());
        QTRY_VERIFY(app->item("noticeBar"));
        // Without this wait the second click could hit a busy button, and no second notice would
        // come.
        QTRY_VERIFY(loginButton()->isEnabled());
        QQuickItem *bar = app->item("noticeBar");
        // Attached while the first notice is showing, so its own appearance is not counted. The
        // second one must give two changes, hidden and shown; a notice left standing would give
        // none.
        QSignalSpy visibility(bar, &QQuickItem::visibleChanged);
        app->click(loginButton());
        QTRY_COMPARE(server->requests().size(), 2);
        // Hidden and shown again (and so announced again), with the same text.
        QTRY_COMPARE(visibility.size(), 2);
        QVERIFY(bar->isVisible());
        QCOMPARE(app->notices()->text(), QString("Hibás email vagy jelszó."));
    }

    void backendTextInTheNoticeIsPlainAndFetchesNothing()
    {
        // A second server that the app has no reason to contact; a request here can only come from
        // an image being loaded.
        test::LoopbackServer elsewhere;
        // Single quotes around the address keep the markup valid inside the JSON string, which is
        // put together without escaping.
        const QByteArray img = "<img src='" + elsewhere.origin().toUtf8() + "/p'> <b>x</b>";
        server->enqueue(ScriptedReply::json(401, "{\"detail\":\"" + img + "\"}"));
        fill("anna@pelda.hu", "rossz-jelszo");
        app->click(loginButton());
        QTRY_COMPARE(app->notices()->text(), QString::fromUtf8(img));
        QTRY_VERIFY(app->item("noticeText"));
        // The event that must happen: an image of this engine asked for after the
        // notice reaches the other server, behind any load the notice would have made.
        QQmlComponent image(app->engine());
        // Created in the app's own engine, so this load goes the same way as one started by the
        // notice's text would.
        image.setData("import QtQuick\nImage { source: \"" + elsewhere.origin().toUtf8() + "/marker\" }", QUrl());
        const std::unique_ptr<QObject> marker(image.create());
        QVERIFY2(marker, qPrintable(image.errorString()));
        QTRY_VERIFY(!elsewhere.requests().isEmpty());
        // A load made by the notice would have asked for /p, giving two requests or a first path
        // other than /marker.
        QCOMPARE(elsewhere.requests().size(), 1);
        QCOMPARE(elsewhere.requests().first().path, QByteArray("/marker"));
        QCOMPARE(app->item("noticeText")->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void everyLineOfADetailListShows()
    {
        // 422 answers with one, three and six problems: each notice shows all its lines
        // and nothing scrolls, so each is taller than the one before.
        fill("anna@pelda.hu", "rossz-jelszo");
        // Carried from one round to the next; starting at 0, it lets the one-line notice pass.
        qreal previousHeight = 0;
        for (const int lines : {1, 3, 6}) {
            QStringList expected;
            QByteArray items;
            for (int i = 1; i <= lines; ++i) {
                expected << QString("A(z) %1. mező hibás.").arg(i);
                // Builds the list of problems, with a comma before each but the first. For lines =
                // 3 that is three objects, numbered 1 to 3, and the notice must show their
                // messages joined by line breaks.
                items += (i > 1 ? "," : "") + QByteArray("{\"msg\":\"") + expected.constLast().toUtf8() + "\"}";
            }
            server->enqueue(ScriptedReply::json(422, "{\"detail\":[" + items + "]}"));
            // From the second round on, the attempt before may still be ending, and a click would
            // be ignored until then.
            QTRY_VERIFY(loginButton()->isEnabled());
            app->click(loginButton());
            QTRY_COMPARE(app->notices()->text(), expected.join('\n'));
            QTRY_VERIFY(app->item("noticeBar"));
            QQuickItem *bar = app->item("noticeBar");
            QQuickItem *text = app->item("noticeText");
            // Equal to the number of messages, so no message was wrapped or dropped.
            QTRY_COMPARE(text->property("lineCount").toInt(), lines);
            QVERIFY(!text->property("truncated").toBool());
            QVERIFY(!app->item("noticeScroller")->property("interactive").toBool());
            // The visible area is exactly as high as the text needs, which is why there is nothing
            // to scroll.
            QCOMPARE(app->item("noticeScroller")->height(), text->implicitHeight());
            QVERIFY2(bar->height() > previousHeight, qPrintable(QString::number(bar->height())));
            previousHeight = bar->height();
        }
    }

    void aVeryLongNoticeScrollsWithinItsBoundAndIsReadWhole()
    {
        // 14 characters repeated 400 times, 5600 in all, far more than fits in the window.
        const QByteArray message = QByteArray("Hosszú üzenet ").repeated(400);
        server->enqueue(ScriptedReply::json(401, "{\"detail\":\"" + message + "\"}"));
        fill("anna@pelda.hu", "rossz-jelszo");
        app->click(loginButton());
        QTRY_VERIFY(app->item("noticeBar"));
        QQuickItem *bar = app->item("noticeBar");
        QQuickItem *text = app->item("noticeText");
        QQuickItem *scroller = app->item("noticeScroller");
        QCOMPARE(text->property("text").toString(), app->notices()->text());
        QVERIFY(!text->property("truncated").toBool());
        // At most 40 percent of the window's height; the extra 1 allows for rounding.
        QVERIFY(bar->height() <= app->window()->height() * 0.4 + 1);
        QVERIFY(scroller->property("interactive").toBool());
        QVERIFY(scroller->property("contentHeight").toReal() > scroller->height());

        // The wheel over it brings the rest into view.
        const QPointF centre = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
        // The empty argument is the pixel delta and {0, -240} the angle delta: two usual wheel
        // steps of 120, negative to scroll down. The position is given both in the window and on
        // the screen.
        QWheelEvent wheel(centre, app->window()->mapToGlobal(centre), {}, {0, -240}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(app->window(), &wheel);
        QTRY_VERIFY(scroller->property("contentY").toReal() > 0);

        // A screen reader gets all of it.
        QAccessibleInterface *notice = QAccessible::queryAccessibleInterface(bar);
        // The lookup gives null for an item without accessibility information, so it is checked
        // before use.
        QVERIFY(notice);
        QCOMPARE(notice->text(QAccessible::Name), app->notices()->text());
        // And it stays long enough to be read: longer than a short notice, within bounds.
        QCOMPARE(NoticeHost::displayMsFor("Hibás email vagy jelszó."), NoticeHost::kDisplayMs);
        // Three points on the scale: 24 characters get the base time, 150 already get more, and
        // this text reaches the upper limit exactly.
        QCOMPARE(NoticeHost::displayMsFor(app->notices()->text()), NoticeHost::kLongestDisplayMs);
        QVERIFY(NoticeHost::displayMsFor(QString(150, 'x')) > NoticeHost::kDisplayMs);
    }

    void aNoticeIsDismissedByEscapeOrItsCloseButtonAndTheFocusStays_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }

    void aNoticeIsDismissedByEscapeOrItsCloseButtonAndTheFocusStays()
    {
        QFETCH(bool, byKey);
        QQuickItem *bar = refusedNotice();
        QVERIFY(bar);
        // Taken while the notice is up, after refusedNotice() has waited for the focus to be back
        // in the form.
        QQuickItem *focusedBefore = app->window()->activeFocusItem();
        QVERIFY(focusedBefore);
        QQuickItem *close = app->item("noticeClose");
        QVERIFY(close);
        QCOMPARE(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name), QString("Értesítés bezárása"));
        if (byKey)
            app->key(Qt::Key_Escape);
        else
            app->click(close);
        // Checked at once: both ways of closing must take effect within the event, not at the end
        // of the display time.
        QVERIFY(!app->notices()->visible());
        QVERIFY(!bar->isVisible());
        // Matters most for the close button, since a click on a control can otherwise take the
        // focus from the form.
        QCOMPARE(app->window()->activeFocusItem(), focusedBefore);
    }

    void aTallNoticeScrollsAPageAtATimeFromTheKeyboard()
    {
        QQuickItem *bar = refusedNotice(QByteArray("Hosszú üzenet ").repeated(400));
        QVERIFY(bar);
        QQuickItem *scroller = app->item("noticeScroller");
        // Page keys have something to move only once the text is laid out higher than its visible
        // area.
        QTRY_VERIFY(scroller->property("interactive").toBool());
        QQuickItem *focusedBefore = app->window()->activeFocusItem();
        app->key(Qt::Key_PageDown);
        // Read without waiting, so the step has to be made at once and not as an animation.
        const qreal paged = scroller->property("contentY").toReal();
        QVERIFY2(paged > scroller->height() / 2, qPrintable(QString::number(paged)));
        app->key(Qt::Key_PageDown);
        QVERIFY(scroller->property("contentY").toReal() > paged);
        app->key(Qt::Key_PageUp);
        // Page Up undoes exactly one Page Down, so after two down and one up the position is that
        // of the first.
        QCOMPARE(scroller->property("contentY").toReal(), paged);
        QCOMPARE(app->window()->activeFocusItem(), focusedBefore);
        // The password field has the focus all along, yet the keys scroll the notice and leave its
        // text alone.
        QCOMPARE(field("passwordField")->property("text").toString(), QString("rossz-jelszo"));
    }

    void onlyAPointerMovedOntoTheNoticeHoldsIt()
    {
        QQuickItem *bar = refusedNotice();
        QVERIFY(bar);
        // A notice that has just appeared is not held; it takes a move of the pointer onto it.
        QVERIFY(!app->notices()->held());
        const QPoint inside = bar->mapToScene(QPointF(bar->width() / 3, bar->height() / 2)).toPoint();
        QTest::mouseMove(app->window(), inside);
        QTRY_VERIFY(app->notices()->held());
        // Same column, 40 pixels above the bar's top edge, so only the height decides that the
        // pointer has left.
        QTest::mouseMove(app->window(), QPoint(inside.x(), int(bar->y()) - 40));
        QTRY_VERIFY(!app->notices()->held());
        // Letting go of the notice does not close it at once.
        QVERIFY(app->notices()->visible());
    }

    void tabWalksTheControlsTopToBottom()
    {
        QTRY_VERIFY(field("emailField")->hasActiveFocus());
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            app->key(Qt::Key_Tab);
            // The focused item may be an inner one without a name, such as the input inside a text
            // field, so the walk goes up to the nearest named parent.
            for (QQuickItem *item = app->window()->activeFocusItem(); item; item = item->parentItem())
                if (!item->objectName().isEmpty()) {
                    order << item->objectName();
                    break;
                }
        }
        // Six Tabs from the e-mail field pass the five other controls and end where they began, so
        // the ring has no further stop.
        QCOMPARE(order,
                 (QStringList{"passwordField", "visibilityToggle", "forgotPasswordButton", "loginButton",
                              "registerButton", "emailField"}));
    }
};

QTEST_MAIN(TstLoginScreen)
#include "tst_login_screen.moc"
