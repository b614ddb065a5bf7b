#include "app/core/device/device_info_service.h"
#include "app/core/storage/secure_store.h"
#include "tests/support/await.h"
#include "tests/support/fake_platform.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTest>

using namespace ostrevin;

class TstDeviceInfoService : public QObject {
    Q_OBJECT

    static HeaderMap headersOf(test::FakePlatform &platform)
    {
        platform.install();
        return test::await(DeviceInfoService(std::make_shared<SecureStore>()).headers());
    }

    static QStringList keys(const HeaderMap &map)
    {
        QStringList result;
        for (const auto &entry : map)
            result << entry.first;
        return result;
    }

private slots:
    void asciiSanitiser_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "MacBookPro18,3" << "MacBookPro18,3";
        QTest::newRow("en dash and accent") << QString::fromUtf8("Mac – Pró") << "Mac  Pr";
        QTest::newRow("accent inside a word closes up") << QString::fromUtf8("Pérda") << "Prda";
        QTest::newRow("blanks tabs line feeds") << " \t\n \r " << "unknown";
        QTest::newRow("empty") << "" << "unknown";
        QTest::newRow("inner blanks kept") << "  a   b  " << "a   b";
        QTest::newRow("DEL and emoji dropped") << QString::fromUtf8("x\x7Fy😀") << "xy";
        QTest::newRow("tilde and blank are the bounds") << "~ !" << "~ !";
        QTest::newRow("empty release") << "macOS " << "macOS";
    }

    void asciiSanitiser()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(DeviceInfoService::_ascii(input), expected);
    }

    void randomHexIs32LowercaseDigits()
    {
        const QRegularExpression hex("^[0-9a-f]{32}$");
        QSet<QString> seen;
        for (int i = 0; i < 50; ++i) {
            const QString id = DeviceInfoService::_randomHex();
            QVERIFY2(hex.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 50);
    }

    void firstRunCreatesAndKeepsTheIdentifier()
    {
        test::FakePlatform platform;
        const HeaderMap first = headersOf(platform);
        QCOMPARE(keys(first), QStringList({"X-Device-Platform", "X-Device-Model", "X-OS-Version", "X-App-Version", "X-Device-Id"}));
        QCOMPARE(headerValue(first, u"X-Device-Platform"), QString("macos"));
        QCOMPARE(headerValue(first, u"X-Device-Model"), QString("MacBookPro18,3"));
        QCOMPARE(headerValue(first, u"X-OS-Version"), QString("macOS 14.5"));
        QCOMPARE(headerValue(first, u"X-App-Version"), QString("1.4.0+12"));
        const QString id = headerValue(first, u"X-Device-Id");
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch());
        QCOMPARE(platform.store.value("device_id"), id);
        QCOMPARE(headerValue(headersOf(platform), u"X-Device-Id"), id);
    }

    void storedEmptyIdentifierIsKept()
    {
        test::FakePlatform platform;
        platform.store.insert("device_id", "");
        QCOMPARE(headerValue(headersOf(platform), u"X-Device-Id"), QString());
        QCOMPARE(platform.store.value("device_id"), QString());
        QCOMPARE(platform.writes, 0);
    }

    void sourcesFallBackSeparately_data()
    {
        QTest::addColumn<bool>("factsFail");
        QTest::addColumn<bool>("versionFails");
        QTest::addColumn<QVariantMap>("facts");
        QTest::addColumn<QVariantMap>("version");
        QTest::addColumn<QStringList>("expected"); // platform, model, os, app version
        const QVariantMap facts{{"platform", "macos"}, {"osName", "macOS"}, {"release", "14.5"}, {"model", "M"}};
        const QVariantMap version{{"version", "1.4.0"}, {"buildNumber", "12"}};
        QTest::newRow("facts fail") << true << false << facts << version << QStringList{"unknown", "unknown", "unknown", "1.4.0+12"};
        QTest::newRow("version fails") << false << true << facts << version << QStringList{"macos", "M", "macOS 14.5", "unknown"};
        QTest::newRow("no build number") << false << false << facts << QVariantMap{{"version", "2.0.1"}}
                                         << QStringList{"macos", "M", "macOS 14.5", "2.0.1+"};
        QTest::newRow("no version at all") << false << false << facts << QVariantMap{} << QStringList{"macos", "M", "macOS 14.5", "+"};
        QTest::newRow("empty release") << false << false << QVariantMap{{"platform", "macos"}, {"osName", "macOS"}, {"release", ""}, {"model", ""}}
                                       << version << QStringList{"macos", "unknown", "macOS", "1.4.0+12"};
    }

    void sourcesFallBackSeparately()
    {
        QFETCH(bool, factsFail);
        QFETCH(bool, versionFails);
        QFETCH(QVariantMap, facts);
        QFETCH(QVariantMap, version);
        QFETCH(QStringList, expected);
        test::FakePlatform platform;
        platform.facts = factsFail ? std::nullopt : std::optional(facts);
        platform.version = versionFails ? std::nullopt : std::optional(version);
        const HeaderMap map = headersOf(platform);
        QCOMPARE(keys(map).size(), 5);
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << map.at(i).second;
        QCOMPARE(values, expected);
    }

    void storeFailureFailsTheWholeMap_data()
    {
        QTest::addColumn<bool>("failRead");
        QTest::newRow("read refused") << true;
        QTest::newRow("write refused") << false;
    }

    void storeFailureFailsTheWholeMap()
    {
        QFETCH(bool, failRead);
        test::FakePlatform platform;
        (failRead ? platform.failReadKeys : platform.failWriteKeys).insert("device_id");
        QVERIFY_THROWS_EXCEPTION(NativeServiceError, headersOf(platform));
    }
};

QTEST_MAIN(TstDeviceInfoService)
#include "tst_device_info_service.moc"
