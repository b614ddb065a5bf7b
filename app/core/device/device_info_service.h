#pragma once

#include "app/core/device/header_map.h"
#include "app/core/di/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace ostrevin {

class SecureStore;

// The five device identity headers sent with every request, and the device
// identifier that this installation generates once and keeps in the secure store.
class DeviceInfoService {
public:
    explicit DeviceInfoService(std::shared_ptr<const SecureStore> store);

    // Asks the sources afresh on every call; fails only when "device_id" cannot be
    // read or written, or holds control characters (DamagedEntryError, nothing is
    // overwritten).
    QCoro::Task<HeaderMap> headers() const;

private:
    QCoro::Task<QString> _deviceId() const;
    static QString _randomHex();
    static QString _ascii(const QString &text);

    std::shared_ptr<const SecureStore> m_store;
};

// 32 lowercase hexadecimal digits from 16 bytes of the system's secure random source.
QString randomHexIdentifier();
// Keeps the printable ASCII characters (U+0020 to U+007E), trims spaces at both ends,
// and gives "unknown" for what is left empty: header values must be plain ASCII.
QString printableAscii(const QString &text);

// Always overridden by the entry point with the map it computed at start.
extern const di::Provider<HeaderMap> deviceHeadersProvider;

} // namespace ostrevin
