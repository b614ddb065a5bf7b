#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ostrevin::keychain {

// The Security framework's result type (OSStatus) and the codes the keychain logic tells
// apart, with the values of the SDK's SecBase.h; the macOS source checks each against the
// SDK's own constant at compile time.
using SecStatus = std::int32_t;
namespace sec_status {
inline constexpr SecStatus kSuccess = 0;                    // errSecSuccess
inline constexpr SecStatus kUserCanceled = -128;            // errSecUserCanceled
inline constexpr SecStatus kNotAvailable = -25291;          // errSecNotAvailable
inline constexpr SecStatus kAuthFailed = -25293;            // errSecAuthFailed
inline constexpr SecStatus kDuplicateItem = -25299;         // errSecDuplicateItem
inline constexpr SecStatus kItemNotFound = -25300;          // errSecItemNotFound
inline constexpr SecStatus kInteractionNotAllowed = -25308; // errSecInteractionNotAllowed
inline constexpr SecStatus kMissingEntitlement = -34018;    // errSecMissingEntitlement
} // namespace sec_status

// The four SecItem calls on the one generic-password item that `account` names (our
// service, accessible when unlocked, not synchronisable, the data-protection keychain).
// Each blocks until the keychain answers, which an unlock prompt can make minutes, so
// the logic calls them only from within `runInBackground`.
struct SecItemCalls {
    std::function<SecStatus(const QString &account, const QByteArray &data)> add;
    // Sets the data and the protection class of the item that is there.
    std::function<SecStatus(const QString &account, const QByteArray &data)> update;
    // On success, `found` holds the item's data (absent if the keychain gave none).
    std::function<SecStatus(const QString &account, std::optional<QByteArray> &found)> copyMatching;
    // Every item under the account, whatever its protection class.
    std::function<SecStatus(const QString &account)> remove;
    // Runs `job` later, off the Qt thread, after every job given before it.
    std::function<void(std::function<void()> job)> runInBackground;
};

} // namespace ostrevin::keychain
