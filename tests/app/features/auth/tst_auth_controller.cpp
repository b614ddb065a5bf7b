// The sign-in state owner and the providers behind it, in real containers, over real
// HTTP on 127.0.0.1 (a scripted server in the test process) and the in-memory store.
#include "app/core/device/device_info_service.h"
#include "app/core/errors/unimplemented_error.h"
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/network/auth_interceptor.h"
#include "app/core/platform/native_service.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/application/auth_controller.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_platform.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_server.h"

#include <QDateTime>
#include <QTest>

#include <type_traits>

using namespace ostrevin;
using namespace std::chrono_literals;
using test::ScriptedReply;

// Lets the status travel in a QVariant, which QTest's data columns and QFETCH rely on. It has to
// stand outside every namespace.
Q_DECLARE_METATYPE(ostrevin::AuthStatus)

static_assert(!std::is_copy_constructible_v<AuthState> && !std::is_copy_assignable_v<AuthState>);

namespace {
// Used both as the stored device_id and as the X-Device-Id header, so the two agree as in a real
// run.
const QString kDeviceId = "0123456789abcdef0123456789abcdef";
const QString kEmail = "anna@example.hu";
// A user as the store keeps it under "auth_user".
const QString kRecord = R"({"id":"u-7","full_name":"Kiss Anna","email":"anna@example.hu","avatarUrl":null})";
// Five entries whose order counts: providersShareOneTokenStorage() compares them with the first
// five default headers of the client, so a new entry here means changing the 5 there.
const HeaderMap kHeaders{
    {"X-Device-Platform", "macos"}, {"X-Device-Model", "MacBookPro18,3"}, {"X-OS-Version", "macOS 14.5"},
    {"X-App-Version", "1.4.0+12"},  {"X-Device-Id", kDeviceId},
};

// Builds a token of three parts joined by dots, of which only the middle one has meaning: the JSON
// with the expiry in seconds since the epoch, in Base64Url without padding. The "h" and "s" are
// fillers, not a real header or signature. With 3600 the token runs out in an hour; with -5 it ran
// out five seconds ago.
QString tokenExpiringIn(qint64 seconds)
{
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + seconds;
    const QByteArray payload = R"({"exp":)" + QByteArray::number(exp) + "}";
    return "h." + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        + ".s";
}

// One run of the program: a container whose client talks to the scripted server,
// and every sign-in status the container announced.
struct Run {
    // The fake platform goes in first, before anything that uses the store. One TokenStorage goes
    // to both the client and the provider, so what the client clears after a rejected request is
    // what the controller would read at the next start.
    explicit Run(test::FakePlatform &platform, test::LoopbackServer &server)
    {
        platform.install();
        auto storage = std::make_shared<TokenStorage>(std::make_shared<const SecureStore>());
        auto client = createApiClient(storage, kHeaders, Endpoint{server.origin(), 5s, 5s});
        container = std::make_unique<di::ProviderContainer>(std::vector<di::Override>{
            deviceHeadersProvider.overrideWithValue(kHeaders),
            tokenStorageProvider.overrideWithValue(storage),
            apiClientProvider.overrideWithValue(client),
        });
        // The last argument asks for the current state at once, so states begins with the one from
        // before the restore. The callback holds a pointer to this Run, which therefore must not
        // move; start() hands it out in a unique_ptr.
        subscription = container->listen(
            authControllerProvider, [this](const AuthStatePtr *, const AuthStatePtr &next) { states.append(next); },
            true);
    }

    std::shared_ptr<AuthController> controller() { return container->readNotifier(authControllerProvider); }
    // The state as it is now, while states keeps each one that was announced.
    AuthStatePtr state() { return container->read(authControllerProvider); }

    // The controller starts out as unknown and leaves it when the restore has ended, whether that
    // worked or not.
    bool settled() { return state()->status != AuthStatus::unknown; }

    QList<AuthStatus> statuses() const
    {
        QList<AuthStatus> out;
        for (const auto &state : states)
            out.append(state->status);
        return out;
    }

    std::unique_ptr<di::ProviderContainer> container;
    // Declared after the container, so it ends before the container is destroyed.
    di::Subscription subscription;
    QList<AuthStatePtr> states;
};

// What outlives a single run: the stored keys and the server. Starting a second Run on the same
// Rig is therefore like closing the program and opening it again.
struct Rig {
    // Present in every test that uses a Rig, so that a sign-out which wiped the whole store, and
    // not just the sign-in, would be noticed.
    Rig() { platform.store.insert("device_id", kDeviceId); }

    // Starts a run and waits until its restore has ended.
    std::unique_ptr<Run> start()
    {
        auto run = std::make_unique<Run>(platform, server);
        // On failure the macro leaves its function with a plain return, which wouldn't compile in
        // one that returns a value, hence the lambda. After a timeout the test counts as failed,
        // but start() still returns the run.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(run->settled(), 10000); }();
        return run;
    }

    test::FakePlatform platform;
    test::LoopbackServer server;
};
} // namespace

class TstAuthController : public QObject {
    Q_OBJECT

private slots:
    // The pointers are compared, not the contents. The two states without a user are one shared
    // object each, so setting the same one again is no change to a listener; a signed-in state is
    // a new object every time, even for the same user.
    void statesAreSharedOrNew()
    {
        QCOMPARE(AuthState::unknownState(), AuthState::unknownState());
        QCOMPARE(AuthState::unauthenticatedState(), AuthState::unauthenticatedState());
        QVERIFY(!AuthState::unknownState()->user);
        const auto user = std::make_shared<const User>("1", "", "a@b.hu");
        const auto first = AuthState::authenticated(user);
        QVERIFY(first != AuthState::authenticated(user));
        QCOMPARE(first->status, AuthStatus::authenticated);
        QCOMPARE(first->user, user);
        // A signed-in state without a user must not exist, so code that sees the authenticated
        // status may use the user without a null check.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, AuthState::authenticated(nullptr));
    }

    // what the store holds at start -> the status the restore ends in, what stays stored
    void restoreAtStart_data()
    {
        QTest::addColumn<QString>("token");  // "-": none
        QTest::addColumn<QString>("record"); // "-": none
        QTest::addColumn<bool>("failRead");
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<QStringList>("keysAfter");
        QTest::addColumn<QByteArray>("reported"); // logged, empty: nothing
        const QStringList all{"access_token", "auth_user", "device_id"};
        QTest::newRow("first start") << "-"
                                     << "-" << false << AuthStatus::unauthenticated << QStringList{"device_id"}
                                     << QByteArray();
        QTest::newRow("valid sign-in") << tokenExpiringIn(3600) << kRecord << false << AuthStatus::authenticated << all
                                       << QByteArray();
        // An expired sign-in is an ordinary end, not an error: token and record are removed and
        // nothing is logged. The damaged records below are logged instead and stay in the store.
        QTest::newRow("expired token") << tokenExpiringIn(-5) << kRecord << false << AuthStatus::unauthenticated
                                       << QStringList{"device_id"} << QByteArray();
        QTest::newRow("damaged record") << tokenExpiringIn(3600) << "{oops" << false << AuthStatus::unauthenticated
                                        << all << QByteArray("parse_error");
        // The reader's own message would quote the last thing read: the e-mail, the name.
        QTest::newRow("damaged record with personal data")
            << tokenExpiringIn(3600) << "{\"id\":\"u-7\",\"full_name\":\"Kiss Anna\",\"email\":\"anna@exam" << false
            << AuthStatus::unauthenticated << all << QByteArray("parse_error");
        QTest::newRow("damaged record, bad byte in the name")
            << tokenExpiringIn(3600) << QString("{\"id\":\"u-7\",\"full_name\":\"Kiss Anna") + QChar(0x1) + "\"}"
            << false << AuthStatus::unauthenticated << all << QByteArray("parse_error");
        // Valid JSON this time, but the e-mail is a list, so it gets past the parser and fails
        // when the fields are read.
        QTest::newRow("record of the wrong shape") << tokenExpiringIn(3600) << R"({"email":[]})" << false
                                                   << AuthStatus::unauthenticated << all << QByteArray("type_error");
        // Token and record are both good but can't be read just now, so they have to stay for a
        // later start.
        QTest::newRow("store refuses to read") << tokenExpiringIn(3600) << kRecord << true
                                               << AuthStatus::unauthenticated << all << QByteArray("KeychainError");
    }

    void restoreAtStart()
    {
        QFETCH(QString, token);
        QFETCH(QString, record);
        QFETCH(bool, failRead);
        QFETCH(AuthStatus, status);
        QFETCH(QStringList, keysAfter);
        QFETCH(QByteArray, reported);
        Rig rig;
        if (token != "-")
            rig.platform.store.insert("access_token", token);
        if (record != "-")
            rig.platform.store.insert("auth_user", record);
        if (failRead)
            rig.platform.failReadKeys.insert("access_token");

        // Has to be in place before the run starts, or it could miss what the restore logs.
        test::LogCapture capture;
        // Made directly and not through rig.start(), which would wait for the restore and hide the
        // first state.
        Run run(rig.platform, rig.server);
        // build() has returned before anything was restored.
        QCOMPARE(run.statuses(), QList<AuthStatus>{AuthStatus::unknown});
        QTRY_VERIFY(run.settled());
        // Exactly one change: the restore may not pass through another status on its way.
        QCOMPARE(run.statuses(), (QList<AuthStatus>{AuthStatus::unknown, status}));
        QCOMPARE(rig.platform.store.keys(), keysAfter);
        const QByteArray printed = capture.text();
        // An empty expectation is contained in any text, so for those rows this check says nothing
        // and the next one does the work: nothing at all may have been printed.
        QCOMPARE(printed.contains(reported), true);
        QCOMPARE(printed.isEmpty(), reported.isEmpty());
        if (token != "-")
            QVERIFY(!printed.contains(token.toUtf8()));
        // Neither whole values nor pieces may reach the log. "anna@exam" is the place where one
        // damaged record breaks off, and "Kiss" would catch a name that was quoted in part.
        for (const char *personal : {"anna@exam", "Kiss Anna", "Kiss", "u-7"})
            QVERIFY2(!printed.contains(personal), printed.constData());
        if (status == AuthStatus::authenticated) {
            const auto user = run.state()->user;
            QCOMPARE(user->id, QString("u-7"));
            QCOMPARE(user->displayName(), QString("Kiss Anna"));
        } else {
            QCOMPARE(run.state(), AuthState::unauthenticatedState());
        }
        // The restore decides from the store alone, without asking the server, even for a valid
        // token.
        QVERIFY(rig.server.requests().isEmpty());
    }

    void signInAuthenticates()
    {
        Rig rig;
        const auto run = rig.start();
        // Replies are queued before the call that will use them.
        rig.server.enqueue(ScriptedReply::json(200, R"({"access_token":"t.o.k"})"));
        test::await(run->controller()->login(kEmail, "jelszó"));
        QCOMPARE(run->statuses(),
                 (QList<AuthStatus>{AuthStatus::unknown, AuthStatus::unauthenticated, AuthStatus::authenticated}));
        const auto user = run->state()->user;
        // The reply holds only a token and no user, so the typed e-mail serves as both id and
        // display name.
        QCOMPARE(user->id, kEmail);
        QCOMPARE(user->displayName(), kEmail);
        QCOMPARE(rig.platform.store.value("access_token"), QString("t.o.k"));
    }

    void aFailedSignInChangesNothing()
    {
        Rig rig;
        const auto run = rig.start();
        rig.server.enqueue(ScriptedReply::text(401, {}, {}));
        const auto failure = test::failureOf<ApiException>(run->controller()->login(kEmail, "rossz"));
        // The scripted 401 has no text of its own, so this message comes from the program.
        QCOMPARE(failure.message, QString("Hibás email vagy jelszó."));
        QCOMPARE(run->state(), AuthState::unauthenticatedState());
        // Just unknown and unauthenticated from the start. Counting them also catches a needless
        // announcement of the same status, which comparing the final state would not.
        QCOMPARE(run->states.size(), 2);
    }

    // The server returns the new user but no token, so registering must not sign anybody in: no
    // new state and nothing stored beyond the device id.
    void registrationChangesNothing()
    {
        Rig rig;
        const auto run = rig.start();
        rig.server.enqueue(ScriptedReply::json(201, R"({"email":"anna@example.hu","full_name":"Kiss Anna"})"));
        test::await(run->controller()->register_(kEmail, "Kiss Anna", "jelszó"));
        QCOMPARE(run->state(), AuthState::unauthenticatedState());
        QCOMPARE(run->states.size(), 2);
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
        QCOMPARE(rig.server.requests().last().path, QByteArray("/auth/register"));
    }

    void signOutClearsTheStoreBeforeTheStatusChanges()
    {
        Rig rig;
        rig.platform.store.insert("access_token", tokenExpiringIn(3600));
        rig.platform.store.insert("auth_user", kRecord);
        const auto run = rig.start();
        QCOMPARE(run->state()->status, AuthStatus::authenticated);
        QStringList keysWhenTold;
        // Notes what is stored at the very moment the change is announced. Looking only after the
        // sign-out would not show which came first. This listener doesn't ask for the current
        // state, so it first runs on the change itself.
        auto watch = run->container->listen(authControllerProvider, [&](const AuthStatePtr *, const AuthStatePtr &) {
            keysWhenTold = rig.platform.store.keys();
        });
        test::await(run->controller()->logout());
        QCOMPARE(run->state(), AuthState::unauthenticatedState());
        QCOMPARE(keysWhenTold, QStringList{"device_id"});
        // Signing out is purely local; the server isn't told.
        QVERIFY(rig.server.requests().isEmpty());

        // Signing out again sets the same shared state: nobody is told.
        test::await(run->controller()->logout());
        // Unknown, authenticated and unauthenticated; the second sign-out adds no fourth.
        QCOMPARE(run->states.size(), 3);
    }

    // If the token can't be deleted, the error reaches the caller and the status stays
    // authenticated. Otherwise the screen would say signed out while the next start found the
    // token and signed the user in again.
    void aFailedSignOutChangesNothing()
    {
        Rig rig;
        rig.platform.store.insert("access_token", tokenExpiringIn(3600));
        rig.platform.store.insert("auth_user", kRecord);
        const auto run = rig.start();
        rig.platform.failDeleteKeys.insert("access_token");
        test::failureOf<NativeServiceError>(run->controller()->logout());
        QCOMPARE(run->state()->status, AuthStatus::authenticated);
    }

    // A 401 on an ordinary request removes token and record behind the controller's back. The user
    // goes on as signed in for this run, and only the next start finds the empty store and begins
    // signed out.
    void aRejectedRequestClearsTheStoreButNotTheStatus()
    {
        Rig rig;
        rig.platform.store.insert("access_token", tokenExpiringIn(3600));
        rig.platform.store.insert("auth_user", kRecord);
        auto run = rig.start();
        rig.server.enqueue(ScriptedReply::json(401, "{}"));
        HttpRequest request;
        request.path = "/me";
        test::failureOf<HttpError>(run->container->read(apiClientProvider)->fetch(request));
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
        QCOMPARE(run->state()->status, AuthStatus::authenticated);

        // Ends the first run before the second begins on the same store, so the two never overlap.
        run.reset();
        QCOMPARE(rig.start()->state(), AuthState::unauthenticatedState()); // the next start
    }

    // Both calls are still under way when the container goes. They have to finish without an error
    // and without setting a state on it, yet the sign-in still completes its own work: its token
    // is in the store at the end.
    void aDisposedContainerIsNotTouched()
    {
        Rig rig;
        auto run = rig.start();
        rig.server.enqueue(ScriptedReply::json(200, R"({"access_token":"t.o.k"})"));
        auto signingIn = run->controller()->login(kEmail, "jelszó");
        auto signingOut = run->controller()->logout();
        run.reset();
        // Both are waited for while the rig is still alive, since they use its server and store.
        test::await(std::move(signingIn)); // ends quietly
        test::await(std::move(signingOut));
        QCOMPARE(rig.platform.store.value("access_token"), QString("t.o.k"));
    }

    // Only the header map is overridden here; storage, client and repository come from their own
    // providers. All of them must share one TokenStorage, or a token saved by the repository would
    // be unknown to the interceptor.
    void providersShareOneTokenStorage()
    {
        test::FakePlatform platform;
        platform.install();
        di::ProviderContainer container({deviceHeadersProvider.overrideWithValue(kHeaders)});
        const auto storage = container.read(tokenStorageProvider);
        const auto repository = container.read(authRepositoryProvider);
        QCOMPARE(repository->storage(), storage);
        QCOMPARE(repository->client(), container.read(apiClientProvider));
        // The interceptor is expected at the end of the list; with another kind there, the cast
        // gives null and the next check fails.
        const auto auth = std::dynamic_pointer_cast<AuthInterceptor>(repository->client()->interceptors().last());
        QVERIFY(auth);
        QCOMPARE(auth->storage(), storage);
        // The client's defaults are the map fixed in the container.
        QCOMPARE(repository->client()->options().headers.mid(0, 5), kHeaders);
        // No endpoint is set in this container, so the client falls back to the default address,
        // unlike in Run, where it points to the scripted server.
        QCOMPARE(repository->client()->options().endpoint.baseUrl, defaultBaseUrl());
    }

    void withoutTheHeaderOverrideNothingWorks()
    {
        test::FakePlatform platform;
        platform.install();
        di::ProviderContainer container;
        // Caught by hand because the wording counts as well as the type: it tells the developer
        // what main() has to override.
        try {
            container.read(apiClientProvider);
            QFAIL("the client was made without the header map");
        } catch (const UnimplementedError &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("A deviceHeadersProvider-t a main()-ben override-olni kell."));
        }
        // The repository needs the client, and the error has to come through that step with its
        // type unchanged.
        QVERIFY_THROWS_EXCEPTION(UnimplementedError, container.read(authRepositoryProvider));

        // The restore cannot even start; the status still leaves unknown, once.
        test::LogCapture capture;
        QList<AuthStatePtr> states;
        auto subscription = container.listen(
            authControllerProvider, [&](const AuthStatePtr *, const AuthStatePtr &next) { states.append(next); }, true);
        // Exactly two states: even when the controller's dependencies can't be built, the user
        // ends up signed out instead of waiting in unknown for ever, and the cause is logged.
        QTRY_COMPARE(states.size(), 2);
        QCOMPARE(states.first(), AuthState::unknownState());
        QCOMPARE(states.last(), AuthState::unauthenticatedState());
        QVERIFY(capture.text().contains("UnimplementedError"));
    }
};

// Runs with a core application only: the sockets and the waiting need an event loop, but no
// display is required.
QTEST_GUILESS_MAIN(TstAuthController)
#include "tst_auth_controller.moc"
