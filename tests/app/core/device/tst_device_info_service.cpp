/*
 * Checks the headers that describe the device: how text is reduced to printable ASCII, how the
 * stored identifier is created, kept or rejected, and what stands in for a platform source that
 * fails. Most header cases fill a FakePlatform, fetch the map through a new service, then look at
 * both the map and what the fake stored. The fake has to be filled before the fetch. One case
 * starts the whole application instead, to see what the user gets.
 */
#include "app/core/device/device_info_service.h"
#include "app/core/storage/damaged_entry_error.h"
#include "app/core/storage/secure_store.h"
#include "tests/support/app_harness.h"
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
        // The fake is installed before the store and service are built. Both are new at each call,
        // so a second call on the same platform starts without the first one's objects.
        platform.install();
        return test::await(DeviceInfoService(std::make_shared<SecureStore>()).headers());
    }

    // Keeps the map's order and any repeated name, so comparing the result with a list checks
    // both.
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
        QTest::newRow("plain") << "MacBookPro18,3"
                               << "MacBookPro18,3";
        // Characters outside ASCII are dropped, not replaced: the blanks on both sides of the dash
        // stay, which leaves two in a row.
        QTest::newRow("en dash and accent") << QString::fromUtf8("Mac – Pró") << "Mac  Pr";
        QTest::newRow("accent inside a word closes up") << QString::fromUtf8("Pérda") << "Prda";
        // Blanks at the ends are trimmed and the other characters are not printable, so nothing
        // remains and "unknown" takes its place.
        QTest::newRow("blanks tabs line feeds") << " \t\n \r "
                                                << "unknown";
        QTest::newRow("empty") << ""
                               << "unknown";
        QTest::newRow("inner blanks kept") << "  a   b  "
                                           << "a   b";
        // DEL is 0x7F, one above the tilde. The escape ends before the "y" because that is not a
        // hex digit.
        QTest::newRow("DEL and emoji dropped") << QString::fromUtf8("x\x7Fy😀") << "xy";
        // The kept range runs from 0x20 to 0x7E. The blank stands in the middle because at either
        // end it would be trimmed.
        QTest::newRow("tilde and blank are the bounds") << "~ !"
                                                        << "~ !";
        QTest::newRow("empty release") << "macOS "
                                       << "macOS";
    }

    void asciiSanitiser()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(printableAscii(input), expected);
    }

    void randomHexIs32LowercaseDigits()
    {
        const QRegularExpression hex("^[0-9a-f]{32}$");
        QSet<QString> seen;
        // 32 hex digits are 128 bits, so a chance repeat among 50 is practically impossible: a
        // smaller set means the generator repeats itself.
        for (int i = 0; i < 50; ++i) {
            const QString id = randomHexIdentifier();
            QVERIFY2(hex.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 50);
    }

    void firstRunCreatesAndKeepsTheIdentifier()
    {
        test::FakePlatform platform;
        const HeaderMap first = headersOf(platform);
        QCOMPARE(keys(first),
                 QStringList({"X-Device-Platform", "X-Device-Model", "X-OS-Version", "X-App-Version", "X-Device-Id"}));
        QCOMPARE(headerValue(first, u"X-Device-Platform"), QString("macos"));
        QCOMPARE(headerValue(first, u"X-Device-Model"), QString("MacBookPro18,3"));
        QCOMPARE(headerValue(first, u"X-OS-Version"), QString("macOS 14.5"));
        QCOMPARE(headerValue(first, u"X-App-Version"), QString("1.4.0+12"));
        const QString id = headerValue(first, u"X-Device-Id");
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(id).hasMatch());
        // The identifier sent is also the one stored, and the second fetch must return it instead
        // of drawing a new one.
        QCOMPARE(platform.store.value("device_id"), id);
        QCOMPARE(headerValue(headersOf(platform), u"X-Device-Id"), id);
    }

    // An empty entry counts as present: only a missing one leads to a new identifier. The write
    // count is what shows that the entry was left alone.
    void storedEmptyIdentifierIsKept()
    {
        test::FakePlatform platform;
        platform.store.insert("device_id", "");
        QCOMPARE(headerValue(headersOf(platform), u"X-Device-Id"), QString());
        QCOMPARE(platform.store.value("device_id"), QString());
        QCOMPARE(platform.writes, 0);
    }

    // The identifier goes into a request header as stored: a control character could
    // end that header and start another.
    void storedIdentifierWithControlCharactersIsDamaged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF and a header") << "0123456789abcdef\r\nX-Evil: 1";
        // The digits alone would be valid. A pattern ending in "$" would accept this value, since
        // "$" also matches before a final line feed.
        QTest::newRow("LF at the end") << "0123456789abcdef0123456789abcdef\n";
        // Joined from pieces because a C string ends at its first NUL; in the DEL row, a hex
        // escape would also swallow the digits after it.
        QTest::newRow("NUL") << QString("0123") + QChar(0) + "4567";
        QTest::newRow("tab") << "0123\t4567";
        QTest::newRow("DEL") << QString("0123") + QChar(0x7f) + "4567";
        // U+0085 is a control character above the ASCII range, so a test for codes below 0x20 and
        // for DEL would miss it.
        QTest::newRow("C1 next line") << QString("0123") + QChar(0x85) + "4567";
    }

    void storedIdentifierWithControlCharactersIsDamaged()
    {
        QFETCH(QString, stored);
        test::FakePlatform platform;
        platform.store.insert("device_id", stored);
        platform.install();
        try {
            test::await(DeviceInfoService(std::make_shared<SecureStore>()).headers());
            QFAIL("a damaged identifier was used");
        } catch (const DamagedEntryError &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains("\"device_id\"") && message.contains("control characters"), e.what());
            // The error names the entry but must not reveal its content. Every row starts with
            // "0123", so this one check serves them all.
            QVERIFY(!message.contains("0123"));
        }
        QCOMPARE(platform.store.value("device_id"), stored); // nothing overwritten
        QCOMPARE(platform.writes, 0);
    }

    // Start-up itself succeeds and ends on a page with a retry button, which is polled for because
    // it may appear after start() returns. The damaged entry must survive this too.
    void startUpWithADamagedIdentifierShowsTheStartupPage()
    {
        test::AppHarness app;
        app.platform.store.insert("device_id", "0123\r\nX-Evil: 1");
        QVERIFY(app.start());
        QTRY_VERIFY(app.item("retryButton"));
        QCOMPARE(app.platform.writes, 0);
        QCOMPARE(app.platform.store.value("device_id"), QString("0123\r\nX-Evil: 1"));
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
        QTest::newRow("facts fail") << true << false << facts << version
                                    << QStringList{"unknown", "unknown", "unknown", "1.4.0+12"};
        QTest::newRow("version fails") << false << true << facts << version
                                       << QStringList{"macos", "M", "macOS 14.5", "unknown"};
        // The plus sign is added even when a part is missing: "2.0.1" without a build number gives
        // "2.0.1+". With both parts missing, the next row gets "+", which is not empty and so does
        // not become "unknown".
        QTest::newRow("no build number") << false << false << facts << QVariantMap{{"version", "2.0.1"}}
                                         << QStringList{"macos", "M", "macOS 14.5", "2.0.1+"};
        QTest::newRow("no version at all")
            << false << false << facts << QVariantMap{} << QStringList{"macos", "M", "macOS 14.5", "+"};
        // "macOS", a blank and an empty release are trimmed to "macOS", while the empty model has
        // nothing left and becomes "unknown".
        QTest::newRow("empty release")
            << false << false << QVariantMap{{"platform", "macos"}, {"osName", "macOS"}, {"release", ""}, {"model", ""}}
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
        // No value at all makes the source fail; an empty map is an answer that merely lacks the
        // fields. The two give different results: "unknown" against "+" for the version.
        platform.facts = factsFail ? std::nullopt : std::optional(facts);
        platform.version = versionFails ? std::nullopt : std::optional(version);
        const HeaderMap map = headersOf(platform);
        QCOMPARE(keys(map).size(), 5);
        QStringList values;
        // Taken by position, in the order the first-run test pins down. The fifth header is left
        // out because its identifier is random here.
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

    // The store has no fallback, unlike the facts and the version. In the write row the read finds
    // nothing, so a new identifier is drawn and saving it fails; the caller then gets the error
    // instead of headers with an identifier that was not kept.
    void storeFailureFailsTheWholeMap()
    {
        QFETCH(bool, failRead);
        test::FakePlatform platform;
        (failRead ? platform.failReadKeys : platform.failWriteKeys).insert("device_id");
        QVERIFY_THROWS_EXCEPTION(NativeServiceError, headersOf(platform));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file, not in
// a header.
QTEST_MAIN(TstDeviceInfoService)
#include "tst_device_info_service.moc"
