// The keychain on macOS through the Security framework, because QtKeychain 0.13 cannot
// ask for the data-protection keychain. Every item: the one service name, accessible
// when unlocked, not synchronisable, in the data-protection keychain. Needs the program
// signed with a keychain access group. Not built or tested on Linux.
#include "plugins/secure_store/keychain_backend.h"

#import <Foundation/Foundation.h>
#import <Security/Security.h>

#include <QMetaObject>
#include <QTimer>

namespace ostrevin::keychain {

namespace {
NSMutableDictionary *baseQuery(const QString &key)
{
    return [@{
        (id)kSecClass : (id)kSecClassGenericPassword,
        (id)kSecAttrService : kServiceName.toNSString(),
        (id)kSecAttrAccount : key.toNSString(),
        (id)kSecAttrSynchronizable : @NO,
        (id)kSecUseDataProtectionKeychain : @YES,
    } mutableCopy];
}

std::optional<Failure> failureOf(OSStatus status, const char *operation, const QString &key)
{
    if (status == errSecSuccess)
        return std::nullopt;
    const QString code = status == errSecInteractionNotAllowed || status == errSecAuthFailed
                             ? QStringLiteral("access_denied")
                             : status == errSecNotAvailable ? QStringLiteral("no_backend") : QStringLiteral("other");
    return Failure{code, QStringLiteral("keychain %1 of \"%2\" failed: OSStatus %3")
                             .arg(QLatin1String(operation), key).arg(int(status))};
}

// Answers on a later turn of the event loop, like the other platforms.
template <typename F>
void later(F f)
{
    QTimer::singleShot(0, std::move(f));
}
} // namespace

void read(const QString &key, ReadDone done)
{
    NSMutableDictionary *query = baseQuery(key);
    query[(id)kSecReturnData] = @YES;
    query[(id)kSecMatchLimit] = (id)kSecMatchLimitOne;
    CFTypeRef result = nullptr;
    const OSStatus status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
    std::optional<QString> value;
    if (status == errSecSuccess && result)
        value = QString::fromUtf8(QByteArray::fromNSData((__bridge_transfer NSData *)result));
    const auto failure = status == errSecItemNotFound ? std::nullopt : failureOf(status, "read", key);
    later([done = std::move(done), value, failure] { done(failure ? std::nullopt : value, failure); });
}

void write(const QString &key, const QString &value, Done done)
{
    NSData *data = value.toUtf8().toNSData();
    NSMutableDictionary *query = baseQuery(key);
    OSStatus status = SecItemUpdate((__bridge CFDictionaryRef)query, (__bridge CFDictionaryRef) @{(id)kSecValueData : data});
    if (status == errSecItemNotFound) {
        query[(id)kSecValueData] = data;
        query[(id)kSecAttrAccessible] = (id)kSecAttrAccessibleWhenUnlocked;
        status = SecItemAdd((__bridge CFDictionaryRef)query, nullptr);
    }
    const auto failure = failureOf(status, "write", key);
    later([done = std::move(done), failure] { done(failure); });
}

void remove(const QString &key, Done done)
{
    const OSStatus status = SecItemDelete((__bridge CFDictionaryRef)baseQuery(key));
    const auto failure = status == errSecItemNotFound ? std::nullopt : failureOf(status, "delete", key);
    later([done = std::move(done), failure] { done(failure); });
}

} // namespace ostrevin::keychain
