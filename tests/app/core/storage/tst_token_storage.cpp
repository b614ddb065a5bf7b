/*
 * Checks how TokenStorage keeps the access token and the user record, against a fake platform
 * whose store is a plain map the tests can fill, inspect and make fail. Calls go from TokenStorage
 * through SecureStore to that fake, and test::await or test::failureOf takes the result or the
 * expected exception out of each returned operation. Every test builds its own Rig, so no stored
 * entry passes from one to the next.
 */
#include "app/core/platform/native_service.h"
#include "app/core/storage/secure_store.h"
#include "app/core/storage/token_storage.h"
#include "app/features/auth/data/models/user.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_platform.h"

#include <QTest>

using namespace ostrevin;
using Json = nlohmann::ordered_json;

namespace {
// Members are built in declaration order and before the constructor body, so storage already
// exists when install() is called. In reverse, storage is destroyed before platform.
struct Rig {
    Rig()
    {
        platform.install();
        // An entry outside the token and user keys, there to show what clear() leaves alone.
        platform.store.insert("device_id", "the-device");
    }
    test::FakePlatform platform;
    TokenStorage storage{std::make_shared<const SecureStore>()};
};
} // namespace

class TstTokenStorage : public QObject {
    Q_OBJECT

private slots:
    void anEmptyStoreHoldsNothing()
    {
        Rig rig;
        // Removes the seeded entry too, so clear() below runs with nothing to delete and must
        // still succeed.
        rig.platform.store.clear();
        QVERIFY(!test::await(rig.storage.readAccessToken()));
        QVERIFY(!test::await(rig.storage.readUser()));
        test::await(rig.storage.clear());
        QVERIFY(rig.platform.store.isEmpty());
    }

    void tokenRoundTrip()
    {
        Rig rig;
        test::await(rig.storage.saveAccessToken("a.b.c"));
        QCOMPARE(rig.platform.store.value("access_token"), QString("a.b.c"));
        // A second save replaces the first value under the same key.
        test::await(rig.storage.saveAccessToken("d.e.f"));
        QCOMPARE(test::await(rig.storage.readAccessToken()), std::optional<QString>("d.e.f"));
    }

    void aUserWithoutNameOrPictureIsStoredExactly()
    {
        Rig rig;
        const User user("anna@example.hu", "", "anna@example.hu");
        test::await(rig.storage.saveUser(user.toJson()));
        // Compared as text, so key order and the explicit null for the missing picture are part of
        // the stored format.
        QCOMPARE(rig.platform.store.value("auth_user"),
                 QString(R"({"id":"anna@example.hu","full_name":"","email":"anna@example.hu","avatarUrl":null})"));
        const auto read = User::fromJson(*test::await(rig.storage.readUser()));
        QCOMPARE(read->id, QString("anna@example.hu"));
        QVERIFY(read->fullName.isEmpty());
        QVERIFY(!read->avatarUrl);
        QCOMPARE(read->displayName(), QString("anna@example.hu"));
    }

    void clearKeepsTheDeviceIdentifier()
    {
        Rig rig;
        rig.platform.store.insert("access_token", "t");
        rig.platform.store.insert("auth_user", "{}");
        test::await(rig.storage.clear());
        QCOMPARE(rig.platform.store.keys(), QStringList{"device_id"});
    }

    void clearStopsAtTheFirstFailure()
    {
        Rig rig;
        rig.platform.store.insert("access_token", "t");
        rig.platform.store.insert("auth_user", "{}");
        // The user record survives only if clear() deletes the token first and gives up when that
        // fails.
        rig.platform.failDeleteKeys.insert("access_token");
        test::failureOf<NativeServiceError>(rig.storage.clear());
        QCOMPARE(rig.platform.store.value("auth_user"), QString("{}"));
    }

    void storeFailuresReachTheCaller()
    {
        Rig rig;
        rig.platform.failReadKeys.insert("access_token");
        rig.platform.failWriteKeys.insert("auth_user");
        test::failureOf<NativeServiceError>(rig.storage.readAccessToken());
        test::failureOf<NativeServiceError>(rig.storage.saveUser(Json::object()));
    }

    // Text that parses but is not an object must give a type error; text that does not parse must
    // give a parse error.
    void damagedRecordsFailToRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("formatError"); // else a type error
        QTest::newRow("array") << "[1,2]" << false;
        QTest::newRow("text value") << R"("x")" << false;
        QTest::newRow("not JSON") << "not json" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("truncated") << R"({"id":)" << true;
    }

    void damagedRecordsFailToRead()
    {
        QFETCH(QString, stored);
        QFETCH(bool, formatError);
        Rig rig;
        rig.platform.store.insert("auth_user", stored);
        if (formatError)
            test::failureOf<Json::parse_error>(rig.storage.readUser());
        else
            test::failureOf<Json::type_error>(rig.storage.readUser());
        QCOMPARE(rig.platform.store.value("auth_user"), stored); // nothing deleted
    }
};

QTEST_GUILESS_MAIN(TstTokenStorage)
#include "tst_token_storage.moc"
