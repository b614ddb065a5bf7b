/*
 * Builds the device identity headers. headers() asks two native services one after the other,
 * reduces their answers to printable ASCII, and then loads the device identifier or makes one. A
 * native service that fails only costs its own values, which become "unknown"; a failure of the
 * secure store passes to the caller, and no map is returned.
 */
#include "app/core/device/device_info_service.h"

#include "app/core/errors/unimplemented_error.h"
#include "app/core/platform/native_service.h"
#include "app/core/storage/damaged_entry_error.h"
#include "app/core/storage/secure_store.h"

#include <QRandomGenerator>
#include <QVariantMap>

#include <algorithm>

namespace ostrevin {

namespace {
const QString kUnknown = QStringLiteral("unknown");
const QString kDeviceIdKey = QStringLiteral("device_id");

// The identifier goes into a request header as it is; a control character there (CR,
// LF, NUL, ...) could end the header or add one.
bool holdsControlCharacters(const QString &text)
{
    // Other_Control covers U+0000 to U+001F and U+007F to U+009F, so DEL is refused along with CR
    // and LF.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString text(const QVariantMap &map, const char *key)
{
    // A missing key gives an empty string, not "unknown"; callers rely on printableAscii() for
    // that.
    const QVariant value = map.value(QLatin1String(key));
    return value.isValid() ? value.toString() : QString();
}

QCoro::Task<QString> appVersion()
{
    try {
        const NativeService service(QStringLiteral("ostrevin/app_version"));
        const QVariant answer = co_await service.call(QStringLiteral("getInfo"));
        // Without this check an invalid answer would become an empty map and the version would
        // read "+".
        if (answer.typeId() != QMetaType::QVariantMap)
            co_return kUnknown;
        const QVariantMap info = answer.toMap();
        // Version "1.2.0" and build number "34" give "1.2.0+34".
        co_return text(info, "version") + QLatin1Char('+') + text(info, "buildNumber");
    } catch (const std::exception &) {
        co_return kUnknown;
    }
}

struct Facts {
    QString platform = kUnknown;
    QString model = kUnknown;
    QString osVersion = kUnknown;
};

QCoro::Task<Facts> deviceFacts()
{
    try {
        const NativeService service(QStringLiteral("ostrevin/device_facts"));
        const QVariant answer = co_await service.call(QStringLiteral("getFacts"));
        if (answer.typeId() != QMetaType::QVariantMap)
            co_return Facts{};
        const QVariantMap map = answer.toMap();
        Facts facts;
        facts.platform = text(map, "platform");
        facts.model = text(map, "model");
        // With only a release of "12" this is " 12", later trimmed to "12"; with neither part it
        // is a lone space, which ends as "unknown".
        facts.osVersion = text(map, "osName") + QLatin1Char(' ') + text(map, "release");
        co_return facts;
    } catch (const std::exception &) {
        co_return Facts{};
    }
}
} // namespace

const di::Provider<HeaderMap> deviceHeadersProvider("deviceHeadersProvider", [](di::Ref &) -> HeaderMap {
    throw UnimplementedError("A deviceHeadersProvider-t a main()-ben override-olni kell.");
});

DeviceInfoService::DeviceInfoService(std::shared_ptr<const SecureStore> store) : m_store(std::move(store)) {}

QCoro::Task<HeaderMap> DeviceInfoService::headers() const
{
    const QString version = co_await appVersion();
    const Facts facts = co_await deviceFacts();
    const QString platform = _ascii(facts.platform);
    const QString model = _ascii(facts.model);
    const QString osVersion = _ascii(facts.osVersion);
    const QString appVersionText = _ascii(version);
    const QString deviceId = co_await _deviceId();
    HeaderMap map;
    map.append({QStringLiteral("X-Device-Platform"), platform});
    map.append({QStringLiteral("X-Device-Model"), model});
    map.append({QStringLiteral("X-OS-Version"), osVersion});
    map.append({QStringLiteral("X-App-Version"), appVersionText});
    map.append({QStringLiteral("X-Device-Id"), deviceId});
    co_return map;
}

QCoro::Task<QString> DeviceInfoService::_deviceId() const
{
    if (auto stored = co_await m_store->read(kDeviceIdKey)) {
        if (holdsControlCharacters(*stored))
            throw DamagedEntryError(kDeviceIdKey, QStringLiteral("it holds control characters"));
        co_return *stored; // any other stored text counts, even an empty one
    }
    const QString fresh = _randomHex();
    // Stored before it is returned: if the write throws, no identifier is handed out that the next
    // start could not find again.
    co_await m_store->write(kDeviceIdKey, fresh);
    co_return fresh;
}

QString DeviceInfoService::_randomHex() { return randomHexIdentifier(); }

QString DeviceInfoService::_ascii(const QString &text) { return printableAscii(text); }

QString randomHexIdentifier()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString hex;
    hex.reserve(32);
    for (int i = 0; i < 16; ++i) {
        // A value from 0 to 255, written as two digits so that small bytes keep their leading
        // zero: 167 is 0xA7, high half 10 gives 'a', low half 7 gives '7'; 5 gives "05".
        const quint32 byte = QRandomGenerator::system()->bounded(256u);
        hex += QLatin1Char(kDigits[byte >> 4]);
        hex += QLatin1Char(kDigits[byte & 0xF]);
    }
    return hex;
}

QString printableAscii(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            kept += c;
    // Trimming follows the filter because a dropped character can lay bare a space. "é Pad 7 " is
    // filtered to " Pad 7 ", 7 characters; begin stops at 1 and end at 6, so mid(1, 5) gives "Pad
    // 7". Text of spaces alone moves begin up to end and gives "unknown".
    qsizetype begin = 0, end = kept.size();
    while (begin < end && kept.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && kept.at(end - 1) == QLatin1Char(' '))
        --end;
    return begin == end ? kUnknown : kept.mid(begin, end - begin);
}

} // namespace ostrevin
