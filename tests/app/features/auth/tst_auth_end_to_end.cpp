// The whole sign-in path against the local backend, through the real HTTP client and
// the real keychain (the secure store plug-in on the library's messenger). Runs only
// inside the private test keyring (scripts/test.sh, scripts/with-test-keyring.sh): it
// writes the program's own keychain entries, which must never be the user's.
#include "app/core/device/device_info_service.h"
#include "app/core/network/api_client.h"
#include "app/core/network/api_exception.h"
#include "app/core/platform/binding.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/application/auth_controller.h"
#include "app/features/auth/data/auth_repository.h"
#include "embedding/messenger.h"
#include "plugins/secure_store/secure_store_plugin.h"
#include "tests/support/failure_of.h"
#include "tests/support/log_capture.h"
#include "tests/support/private_keyring.h"

#ifdef OSTREVIN_HAVE_DEV_BACKEND
#include "tests/support/backend_process.h"
#endif

#include <QTest>
#include <QUrl>

using namespace ostrevin;
using namespace std::chrono_literals;

namespace {
// Goes in as the typed address and comes back as the stored record's id and as the display name,
// so several checks below compare against it.
const QString kEmail = "e2e.anna@example.hu";
// The ő and the space are deliberate input: the ő takes two bytes in UTF-8, so the log search at
// the end has to look for the encoded bytes and not for the QString.
const QString kPassword = "Nagyon-Titkos-42 ő";

// One run of the program as its entry point makes it: the header map computed first,
// then a container with that map. Only the backend's address differs.
struct Run {
    explicit Run(const QString &origin)
    {
        // One store object serves both the device headers and the token storage of a run.
        const auto store = std::make_shared<const SecureStore>();
        // Awaited before the container exists, because the overrides below take finished values
        // and the client needs the map when it is created.
        const HeaderMap headers = test::await(DeviceInfoService(store).headers());
        auto storage = std::make_shared<TokenStorage>(store);
        container = std::make_unique<di::ProviderContainer>(std::vector<di::Override>{
            deviceHeadersProvider.overrideWithValue(headers),
            tokenStorageProvider.overrideWithValue(storage),
            apiClientProvider.overrideWithValue(createApiClient(storage, headers, Endpoint{origin})),
        });
        // The callback captures this, so a Run has to stay at its address while subscribed; the
        // tests hold it in a unique_ptr. They wait for two entries in states before they look at
        // the outcome of the restore.
        subscription = container->listen(
            authControllerProvider, [this](const AuthStatePtr *, const AuthStatePtr &next) { states.append(next); },
            true);
    }

    AuthStatePtr state() const { return container->read(authControllerProvider); }
    std::shared_ptr<AuthController> controller() const { return container->readNotifier(authControllerProvider); }

    // Declared before subscription, so at destruction the subscription ends first, while the
    // container it listens to is still there.
    std::unique_ptr<di::ProviderContainer> container;
    di::Subscription subscription;
    QList<AuthStatePtr> states;
};

// Reads through a fresh SecureStore instead of a run's container, so the answer is what the
// keychain holds and not what a run remembers. Empty when there is no such entry. Needs the
// messenger set up by initTestCase.
std::optional<QString> keychainValue(const QString &key) { return test::await(SecureStore().read(key)); }
} // namespace

class TstAuthEndToEnd : public QObject {
    Q_OBJECT

    Messenger messenger;

private slots:
    void initTestCase()
    {
        // Must stay ahead of everything else: the last step here deletes keychain entries. A
        // failure in initTestCase also keeps Qt Test from running the test functions.
        QVERIFY2(test::onPrivateKeyring(), test::kPrivateKeyringNeeded);
#ifndef OSTREVIN_HAVE_DEV_BACKEND
        QSKIP("the local backend is not built");
#endif
        // The plug-in and the two handlers below have to be on the messenger before the first
        // SecureStore or DeviceInfoService call.
        SecureStorePlugin::registerWith(PluginRegistrar("SecureStorePlugin", &messenger));
        // Fixed answers stand for the native side here, so the device headers do not depend on the
        // machine; the secure store is the part that stays real.
        messenger.setHandler("ostrevin/device_facts", [](const MethodCall &, MethodReply reply) {
            reply.success(
                QVariantMap{{"platform", "linux"}, {"osName", "Linux"}, {"release", "12"}, {"model", "Test"}});
        });
        messenger.setHandler("ostrevin/app_version", [](const MethodCall &, MethodReply reply) {
            reply.success(QVariantMap{{"version", "1.0.0"}, {"buildNumber", "1"}});
        });
        // Copies the present context and swaps the messenger alone, so the other settings of the
        // binding stay as they were.
        EngineContext context = Binding::context();
        context.messenger = &messenger;
        Binding::ensureInitialized(context);
        // Entries left by an earlier run would turn the first start into a restore. device_id goes
        // too, so the one checked later was made by this run.
        for (const QString key : {"access_token", "auth_user", "device_id"})
            test::await(SecureStore().remove(key));
    }

    // The context set in initTestCase points at messenger, a member of this object; a default one
    // replaces it before the object goes away.
    void cleanupTestCase() { Binding::ensureInitialized(EngineContext{}); }

    // One long test, because each stage needs what the one before it left: an account, its
    // confirmation, a stored token, a restored session.
    void registerConfirmSignInRestoreSignOut()
    {
#ifdef OSTREVIN_HAVE_DEV_BACKEND
        test::BackendProcess backend({});
        QVERIFY2(backend.isListening(), qPrintable(backend.startFailure()));
        test::LogCapture ownErrors;

        // First start: nothing stored.
        auto first = std::make_unique<Run>(backend.origin());
        // The restore reads the real keychain over D-Bus: as long as the awaits below.
        QTRY_COMPARE_WITH_TIMEOUT(first->states.size(), 2, 30000);
        QCOMPARE(first->state(), AuthState::unauthenticatedState());
        // Kept for the comparison after sign-out, which must leave this identifier alone.
        const std::optional<QString> deviceId = keychainValue("device_id");
        QVERIFY(deviceId && deviceId->size() == 32);

        // Registering does not sign in: the state stays unauthenticated until a login succeeds.
        test::await(first->controller()->register_(kEmail, "Kiss Anna", kPassword));
        QCOMPARE(first->state(), AuthState::unauthenticatedState());

        // Not confirmed yet: the backend refuses, with its own sentence.
        const auto refused = test::failureOf<ApiException>(first->controller()->login(kEmail, kPassword));
        QCOMPARE(refused.statusCode, std::optional(403));

        const QString link = backend.nextLink("/auth/verify");
        QVERIFY(!link.isEmpty());
        HttpRequest confirm;
        const QUrl url(link);
        // The client already knows the origin, so the link is cut down to path and query.
        // FullyEncoded keeps escapes as they are: a query of t=a%2Bb must not turn into t=a+b.
        confirm.path = url.path() + "?" + url.query(QUrl::FullyEncoded);
        QCOMPARE(test::await(first->container->read(apiClientProvider)->fetch(confirm)).statusCode, 200);

        // The address is confirmed by now, so this refusal can come from the password alone.
        const auto wrong = test::failureOf<ApiException>(first->controller()->login(kEmail, "nem ez"));
        QCOMPARE(wrong.message, QString("Hibás email vagy jelszó."));

        test::await(first->controller()->login(kEmail, kPassword));
        QCOMPARE(first->state()->status, AuthStatus::authenticated);
        // A login yields no full name, as the stored record below shows, so the display name falls
        // back to the address.
        QCOMPARE(first->state()->user->displayName(), kEmail);
        const std::optional<QString> token = keychainValue("access_token");
        // Two dots mean three pieces, the shape of a JWT. The check also guards the later
        // token->toUtf8().
        QVERIFY(token && token->count('.') == 2);
        QCOMPARE(keychainValue("auth_user"),
                 std::optional<QString>(
                     R"({"id":"e2e.anna@example.hu","full_name":"","email":"e2e.anna@example.hu","avatarUrl":null})"));
        // Ends the first run before the second begins, so the sign-in can reach the second through
        // the keychain and not through shared objects.
        first.reset();

        // The next start restores the sign-in from the keychain.
        auto second = std::make_unique<Run>(backend.origin());
        QTRY_COMPARE_WITH_TIMEOUT(second->states.size(), 2, 30000);
        QCOMPARE(second->state()->status, AuthStatus::authenticated);
        QCOMPARE(second->state()->user->email, kEmail);

        test::await(second->controller()->logout());
        QCOMPARE(second->state(), AuthState::unauthenticatedState());
        QVERIFY(!keychainValue("access_token"));
        QVERIFY(!keychainValue("auth_user"));
        QCOMPARE(keychainValue("device_id"), deviceId);
        second.reset();

        // No secret in any log: the backend's, or ours.
        backend.stop();
        // Gathered after the backend has stopped, so its output up to the end is searched along
        // with our own.
        const QByteArray logs = backend.standardOutput() + backend.standardError() + ownErrors.text();
        QVERIFY(!logs.contains(kPassword.toUtf8()));
        QVERIFY(!logs.contains(token->toUtf8()));
        QVERIFY(!QByteArray(refused.what()).contains(kPassword.toUtf8()));
#endif
    }
};

QTEST_GUILESS_MAIN(TstAuthEndToEnd)
#include "tst_auth_end_to_end.moc"
