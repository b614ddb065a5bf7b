/*
 * Drives the registration screen inside the app harness against a scripted loopback server and
 * checks both what goes out and what the user then sees. For each test function or data row, init
 * builds a new server and harness and walks from the sign-in screen to /register, and cleanup
 * takes them down again. Tests fill the form, press Enter or the button, then read the items, the
 * router, the notices and the recorded requests. To show that a press sent nothing, they send a
 * marker registration afterwards and count the list in sent. One test, compiled conditionally,
 * uses a local backend process instead.
 */
#include "app/core/network/api_client.h"
#include "app/core/notices/notice_host.h"
#include "app/core/router/app_router.h"
#include "app/features/auth/application/auth_controller.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/app_harness.h"
#include "tests/support/await.h"
#include "tests/support/held_answers.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sent_requests.h"

#ifdef OSTREVIN_HAVE_DEV_BACKEND
#include "tests/support/backend_process.h"
#endif

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>

using namespace ostrevin;
using test::ScriptedReply;

namespace {
// The order is a contract: fill() and the expected messages of the invalid forms are matched to
// these names by index, so entry 3 is the confirmation in all three places.
const QString kFields[] = {"fullNameField", "emailField", "passwordField", "confirmationField"};
// The address of the registration that ends a check that nothing was sent.
const QString kMarker = "jel@pelda.hu";

QString errorOf(QQuickItem *field) { return field->property("errorText").toString(); }
} // namespace

class TstRegisterScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LoopbackServer> server;
    // Declared after server, so it is also destroyed before it when the test object goes away.
    std::unique_ptr<test::AppHarness> app;
    // Shared with the API client, which gets it as an interceptor, while the tests read its list.
    // openRegistration replaces it, so counts start from zero with each harness.
    std::shared_ptr<test::SentRequests> sent;

    // Can return null while the item does not exist; openRegistration waits for the first field,
    // and later callers use the result unchecked.
    QQuickItem *field(const QString &name) { return app->item(name); }

    // Opens the screen as a user does: "Regisztrálj" on the sign-in screen.
    bool openRegistration(std::vector<di::Override> overrides)
    {
        // Assigning the new harness without this reset would construct it while the old one was
        // still alive.
        app.reset(); // one harness at a time: each installs its own native services
        app = std::make_unique<test::AppHarness>(std::move(overrides));
        // The sign-in screen has an item named registerButton too; here it is the link to
        // registration, while after the click the same name finds the submit button.
        if (!app->start() || !app->waitForLocation("/login")
            || !QTest::qWaitFor([&] { return app->item("registerButton") != nullptr; }))
            return false;
        // Added after start and before the click, so requests made during startup are not in the
        // list, but whatever the registration screen sends is.
        sent = std::make_shared<test::SentRequests>();
        app->container().read(apiClientProvider)->addInterceptor(sent);
        app->click(app->item("registerButton"));
        return app->waitForLocation("/register") && QTest::qWaitFor([&] { return field("fullNameField") != nullptr; });
    }

    // Sets the text properties directly, without key presses or focus changes. A test that needs
    // Enter must therefore focus a field itself afterwards. Values go in untrimmed, and the screen
    // must already be shown.
    void fill(const QString &name, const QString &email, const QString &password, const QString &confirmation)
    {
        const QString texts[] = {name, email, password, confirmation};
        for (int i = 0; i < 4; ++i)
            field(kFields[i])->setProperty("text", texts[i]);
    }

    // The event that must happen: once the form is free, a registration with the
    // marker address goes out, after anything the presses before it sent.
    bool markerSent()
    {
        // Looked up once and used through the whole method, so the registration screen must stay
        // open. This is why the earlier registration in a test that calls this has to be refused
        // or never sent.
        QQuickItem *button = app->item("registerButton");
        if (!QTest::qWaitFor([&] { return button->isEnabled() && !button->property("loading").toBool(); }))
            return false;
        // A refusal keeps the form on screen instead of moving on to the verification page.
        server->enqueue(ScriptedReply::json(409, R"({"detail":"Foglalt cím."})"));
        fill("Jel Elek", kMarker, "titkos-jelszo", "titkos-jelszo");
        app->click(button);
        // Waiting for the marker replaces a fixed delay: an unwanted earlier request would already
        // be in the list by now. Callers then compare the list size, which counts the marker too.
        return QTest::qWaitFor([&] { return sent->made("email", kMarker); });
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no scripted reply or
    // recorded request carries over. The server comes first because the harness needs its origin.
    void init()
    {
        server = std::make_unique<test::LoopbackServer>();
        QVERIFY(openRegistration(test::AppHarness::backendAt(server->origin(), 60000)));
    }

    void cleanup()
    {
        // The client goes before the server it talks to, so it never runs against a server that
        // has been destroyed.
        app.reset();
        server.reset();
    }

    // Holds the first answer back so that the form is certainly busy when Enter comes a second
    // time. The backend's view alone would not be enough, so the end of the test counts what left
    // the client.
    void enterAgainWhileTheRequestRunsSendsNoSecondRegistration()
    {
        const auto held = std::make_shared<test::HeldAnswers>();
        app->container().read(apiClientProvider)->addInterceptor(held);
        server->enqueue(ScriptedReply::json(409, R"({"detail":"Foglalt cím."})"));
        fill("Kovács Anna", "anna@pelda.hu", "titkos-jelszo", "titkos-jelszo");
        field("confirmationField")->forceActiveFocus();
        app->key(Qt::Key_Return);
        // The request has reached the server, yet its answer is still held, so the busy state
        // lasts until held->open().
        QTRY_COMPARE(server->requests().size(), 1);
        // The field loses the focus while the request runs. Without waiting for that, the click
        // below could come too early and the focus be taken away after it, so the second Enter
        // would miss the field.
        QTRY_VERIFY(!field("confirmationField")->hasActiveFocus());
        app->click(field("confirmationField")->property("input").value<QQuickItem *>());
        QTRY_VERIFY(field("confirmationField")->hasActiveFocus());
        app->key(Qt::Key_Return);
        // Still loading after the second Enter, which shows that the press fell within the first
        // request.
        QCOMPARE(app->item("registerButton")->property("loading").toBool(), true);
        held->open();
        QVERIFY(markerSent());
        // The first registration and the marker; a registration sent by the second Enter would
        // make it 3.
        QCOMPARE(sent->list.size(), 2);
    }

    void eachVisibilityToggleIsNamedAfterItsField()
    {
        // Gives an empty name when the toggle is missing, so the comparison fails with a readable
        // message instead of dereferencing null.
        const auto toggleName = [&](const char *name) {
            QQuickItem *toggle = field(name)->findChild<QQuickItem *>("visibilityToggle");
            return toggle ? QAccessible::queryAccessibleInterface(toggle)->text(QAccessible::Name) : QString();
        };
        QCOMPARE(toggleName("passwordField"), QString::fromUtf8("Jelszó megjelenítése"));
        QCOMPARE(toggleName("confirmationField"), QString::fromUtf8("Jelszó megerősítése megjelenítése"));
    }

    void typingRightAwayFillsTheNameAndTabWalksDown()
    {
        // Nothing is clicked or focused first: the text can land in the name field only if the
        // screen gave it the focus on opening.
        app->type(QString::fromUtf8("Kovács Anna"));
        QCOMPARE(field("fullNameField")->property("text").toString(), QString::fromUtf8("Kovács Anna"));

        // Starts from the name field, which typing left focused. Seven other stops follow and the
        // eighth is the name field again, so the list also proves that the tab chain closes
        // without extra stops.
        QCOMPARE(app->tabStops(8),
                 (QStringList{"Email", QString::fromUtf8("Jelszó"), QString::fromUtf8("Jelszó megjelenítése"),
                              QString::fromUtf8("Jelszó megerősítése"),
                              QString::fromUtf8("Jelszó megerősítése megjelenítése"), QString::fromUtf8("Regisztráció"),
                              "Jelentkezz be", QString::fromUtf8("Teljes név")}));
    }

    // Each row holds four texts and four messages in the order of kFields; an empty message means
    // that the field must show no error.
    void invalidFormsShowTheirMessagesAndSendNothing_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("messages");
        // The confirmation expects no message here, because an empty confirmation equals the empty
        // password.
        QTest::newRow("empty form") << QStringList{"", "", "", ""}
                                    << QStringList{QString::fromUtf8("A név kötelező."),
                                                   QString::fromUtf8("Add meg az email címed."),
                                                   QString::fromUtf8("Add meg a jelszót."), ""};
        // Three blanks count as no name, while the other fields are valid and must stay without a
        // message.
        QTest::newRow("name of blanks") << QStringList{"   ", "anna@pelda.hu", "titkos-jelszo", "titkos-jelszo"}
                                        << QStringList{QString::fromUtf8("A név kötelező."), "", "", ""};
        // The texts differ just in the capitals T and J, so the comparison has to be
        // case-sensitive. The message belongs to the confirmation, not to the password.
        QTest::newRow("confirmation differs in case")
            << QStringList{"Kovács Anna", "anna@pelda.hu", "Titkos-Jelszo", "titkos-jelszo"}
            << QStringList{"", "", "", QString::fromUtf8("A két jelszó nem egyezik.")};
    }

    void invalidFormsShowTheirMessagesAndSendNothing()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, messages);
        fill(texts[0], texts[1], texts[2], texts[3]);
        app->click(app->item("registerButton"));
        // Compared without waiting: the messages must be set by the time the click returns.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(errorOf(field(kFields[i])), messages[i]);
        QCOMPARE(app->location(), QString("/register"));
        QVERIFY(markerSent());
        // The marker alone. If the invalid form had been sent, its request would stand before it
        // and the size would be 2.
        QCOMPARE(sent->list.size(), 1);
    }

    void enterInTheLastFieldRegistersAndShowsTheVerificationNotice()
    {
        server->enqueue(ScriptedReply::json(201, R"({"email":"anna+test@pelda.hu","full_name":"Kovács Anna"})"));
        // Blanks surround every value on purpose: the checks below expect them gone from the name
        // and the address but kept in the password.
        fill(QString::fromUtf8("  Kovács Anna "), "  anna+test@pelda.hu  ", " titkos jelszo ", " titkos jelszo ");
        field("confirmationField")->forceActiveFocus();
        app->key(Qt::Key_Return);

        // The address travels in the query, so plus becomes %2B and at becomes %40; a bare plus
        // could be read back as a blank.
        QVERIFY(app->waitForLocation("/verify-email?email=anna%2Btest%40pelda.hu"));
        QTRY_VERIFY(app->item("addressText"));
        QCOMPARE(app->item("addressText")->property("text").toString(), QString("anna+test@pelda.hu"));
        // The verification page stands alone on the stack, so there is no registration form to go
        // back to.
        QCOMPARE(app->router()->depth(), 1);
        // Registering does not sign the user in: the status stays unauthenticated and no access
        // token is stored.
        QCOMPARE(app->container().read(authControllerProvider)->status, AuthStatus::unauthenticated);
        QVERIFY(!app->platform.store.contains("access_token"));

        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().path, QByteArray("/auth/register"));
        const auto body = QJsonDocument::fromJson(server->requests().first().body).object();
        QCOMPARE(body.value("email").toString(), QString("anna+test@pelda.hu"));
        QCOMPARE(body.value("full_name").toString(), QString::fromUtf8("Kovács Anna"));
        QCOMPARE(body.value("password").toString(), QString(" titkos jelszo ")); // as typed
    }

    void aRefusalShowsTheBackendMessageAndKeepsTheForm()
    {
        const QString refusal = QString::fromUtf8("Ez az email cím már regisztrálva van.");
        // Built through QJsonDocument, so the expected notice and the reply come from the same
        // string.
        server->enqueue(ScriptedReply::json(409, QJsonDocument(QJsonObject{{"detail", refusal}}).toJson()));
        fill("Kovács Anna", "anna@pelda.hu", "titkos-jelszo", "titkos-jelszo");
        app->click(app->item("registerButton"));

        QTRY_COMPARE(app->notices()->text(), refusal);
        QVERIFY(app->notices()->visible());
        // The notice may appear before the form is free again, hence the wait.
        QTRY_VERIFY(app->item("registerButton")->isEnabled());
        QCOMPARE(app->location(), QString("/register"));
        QCOMPARE(field("emailField")->property("text").toString(), QString("anna@pelda.hu"));
    }

    // Both outcomes are covered because each could disturb the user in its own way: acceptance by
    // navigating to the verification page, refusal by showing a notice.
    void leavingWhileTheRequestRunsShowsNothingWhenItEnds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("accepted") << 201 << QByteArray(R"({"email":"anna@pelda.hu","full_name":"Kovács Anna"})");
        QTest::newRow("refused") << 409 << QByteArray(R"({"detail":"Ez az email cím már regisztrálva van."})");
    }

    void leavingWhileTheRequestRunsShowsNothingWhenItEnds()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        server->enqueue(ScriptedReply::json(status, answer));
        const auto held = std::make_shared<test::HeldAnswers>();
        app->container().read(apiClientProvider)->addInterceptor(held);
        test::LogCapture errors;

        fill("Kovács Anna", "anna@pelda.hu", "titkos-jelszo", "titkos-jelszo");
        field("confirmationField")->forceActiveFocus();
        app->key(Qt::Key_Return);
        // The user must leave in the middle of the request: the form is busy and the server has
        // the registration, but the answer is held.
        QTRY_COMPARE(app->item("registerButton")->property("loading").toBool(), true);
        QTRY_COMPARE(server->requests().size(), 1);
        // The page keeps the keyboard focus; no field holds it.
        QVERIFY(app->item("registerScreen")->hasActiveFocus());
        for (const QString &name : kFields)
            QVERIFY2(!field(name)->hasActiveFocus(), qPrintable(name));

        // Gone once its page is: until its exit transition ends, the screen is still shown.
        const QPointer<QQuickItem> leftField = field("emailField");
        app->click(app->item("loginButton"));
        QVERIFY(app->waitForLocation("/login"));
        QCOMPARE(app->router()->depth(), 1);
        // A QPointer turns null when its object is destroyed. Opening the held answer before that
        // would test a page that still exists.
        QTRY_VERIFY(!leftField);

        held->open();
        QTRY_COMPARE(held->passedOn, 1); // the answer reached the program, which had left the screen
        // An accepted answer must not navigate, a refused one must not show its notice, and
        // neither may leave anything in the log capture.
        QCOMPARE(app->location(), QString("/login"));
        QCOMPARE(app->router()->depth(), 1);
        QVERIFY(!app->notices()->visible());
        QCOMPARE(errors.text(), QByteArray());
    }

#ifdef OSTREVIN_HAVE_DEV_BACKEND
    // With the local backend: register, confirm through the printed link, sign in.
    void aNewcomerRegistersConfirmsAndSignsIn()
    {
        test::BackendProcess backend({});
        QVERIFY2(backend.isListening(), qPrintable(backend.startFailure()));
        // Replaces the harness that init built, so from here on app and sent belong to the local
        // backend and the scripted server is left idle.
        QVERIFY(openRegistration(test::AppHarness::backendAt(backend.origin())));

        fill("Kovács Anna", "  anna+test@pelda.hu  ", "titkos-jelszo", "titkos-jelszo");
        app->click(app->item("registerButton"));
        QVERIFY(app->waitForLocation("/verify-email?email=anna%2Btest%40pelda.hu"));
        QTRY_VERIFY(app->item("addressText"));
        QCOMPARE(app->item("addressText")->property("text").toString(), QString("anna+test@pelda.hu"));
        QCOMPARE(app->container().read(authControllerProvider)->status, AuthStatus::unauthenticated);

        QTRY_VERIFY(backend.unreadLinks("/auth/verify") == 1);
        const QUrl link(backend.nextLink("/auth/verify"));
        // The request path below is joined with a question mark, which needs a query to follow.
        QVERIFY(link.hasQuery());
        HttpRequest confirm;
        // FullyEncoded keeps percent escapes as they are, so the query reaches the backend as it
        // was printed. The request goes through the app's own API client.
        confirm.path = link.path() + "?" + link.query(QUrl::FullyEncoded);
        QCOMPARE(test::await(app->container().read(apiClientProvider)->fetch(confirm)).statusCode, 200);

        app->click(app->item("continueButton"));
        QVERIFY(app->waitForLocation("/login"));
        QTRY_VERIFY(app->item("emailField"));
        // Signs in with the address without the blanks that were typed at registration, which
        // shows that the account was stored under the trimmed one.
        app->item("emailField")->setProperty("text", "anna+test@pelda.hu");
        app->item("passwordField")->setProperty("text", "titkos-jelszo");
        app->click(app->item("loginButton"));
        QVERIFY(app->waitForLocation("/"));
        QCOMPARE(app->container().read(authControllerProvider)->status, AuthStatus::authenticated);
    }
#endif
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below,
// after the class.
QTEST_MAIN(TstRegisterScreen)
#include "tst_register_screen.moc"
