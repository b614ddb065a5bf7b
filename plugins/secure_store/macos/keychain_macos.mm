// The keychain on macOS through the Security framework, because QtKeychain 0.13 cannot
// ask for the data-protection keychain. This file only fills the table of SecItem calls
// (sec_item/sec_item_calls.h); what is done with them (failure kinds, update or else
// add, the entitlement probe, answers on the Qt thread) is portable and tested on Linux
// (sec_item/sec_item_keychain.cpp). Every item: the one service name, accessible when
// unlocked, not synchronisable, in the data-protection keychain. Needs the program
// signed with a keychain access group. Built with ARC (see CMakeLists.txt). Not built
// or tested on Linux.
#include "plugins/secure_store/keychain_backend.h"
#include "plugins/secure_store/sec_item/sec_item_keychain.h"

#import <Foundation/Foundation.h>
#import <Security/Security.h>

#include <dispatch/dispatch.h>

#include <type_traits>

namespace ostrevin::keychain {

// The portable result codes are the SDK's (Security/SecBase.h).
static_assert(sizeof(OSStatus) == sizeof(SecStatus) && std::is_signed_v<OSStatus>);
static_assert(sec_status::kSuccess == errSecSuccess);
static_assert(sec_status::kUserCanceled == errSecUserCanceled);
static_assert(sec_status::kNotAvailable == errSecNotAvailable);
static_assert(sec_status::kAuthFailed == errSecAuthFailed);
static_assert(sec_status::kDuplicateItem == errSecDuplicateItem);
static_assert(sec_status::kItemNotFound == errSecItemNotFound);
static_assert(sec_status::kInteractionNotAllowed == errSecInteractionNotAllowed);
static_assert(sec_status::kMissingEntitlement == errSecMissingEntitlement);

namespace {
// The SecItem calls block until the keychain answers (an unlock prompt can take
// minutes), so they run one after another on this queue, never on the main thread.
dispatch_queue_t keychainQueue()
{
    static dispatch_queue_t queue = dispatch_queue_create("hu.ostrevin.desktop.keychain", DISPATCH_QUEUE_SERIAL);
    return queue;
}

// What finds our item: class, service, account, synchronisable or not, which keychain.
NSMutableDictionary *identityOf(const QString &account)
{
    return [@{
        (__bridge id)kSecClass : (__bridge id)kSecClassGenericPassword,
        (__bridge id)kSecAttrService : kServiceName.toNSString(),
        (__bridge id)kSecAttrAccount : account.toNSString(),
        (__bridge id)kSecAttrSynchronizable : @NO,
        (__bridge id)kSecUseDataProtectionKeychain : @YES,
    } mutableCopy];
}

// The identity plus the one protection class: an item with another class is not ours
// to read.
NSMutableDictionary *matchingQuery(const QString &account)
{
    NSMutableDictionary *query = identityOf(account);
    query[(__bridge id)kSecAttrAccessible] = (__bridge id)kSecAttrAccessibleWhenUnlocked;
    return query;
}

SecItemCalls securityCalls()
{
    SecItemCalls calls;
    calls.add = [](const QString &account, const QByteArray &data) -> SecStatus {
        NSMutableDictionary *item = matchingQuery(account);
        item[(__bridge id)kSecValueData] = data.toNSData();
        return SecItemAdd((__bridge CFDictionaryRef)item, nullptr);
    };
    calls.update = [](const QString &account, const QByteArray &data) -> SecStatus {
        // The update also sets the protection class, so an item that was made with
        // another class (by an earlier build) takes ours instead of keeping its own.
        NSDictionary *changes = @{
            (__bridge id)kSecValueData : data.toNSData(),
            (__bridge id)kSecAttrAccessible : (__bridge id)kSecAttrAccessibleWhenUnlocked,
        };
        return SecItemUpdate((__bridge CFDictionaryRef)identityOf(account), (__bridge CFDictionaryRef)changes);
    };
    calls.copyMatching = [](const QString &account, std::optional<QByteArray> &found) -> SecStatus {
        NSMutableDictionary *query = matchingQuery(account);
        query[(__bridge id)kSecReturnData] = @YES;
        query[(__bridge id)kSecMatchLimit] = (__bridge id)kSecMatchLimitOne;
        CFTypeRef result = nullptr;
        const OSStatus status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &result);
        NSData *data = (__bridge_transfer NSData *)result; // ARC releases it
        if (status == errSecSuccess && data)
            found = QByteArray::fromNSData(data);
        return status;
    };
    // Every item under the account goes, whatever its protection class: signing out
    // must not leave a token behind.
    calls.remove = [](const QString &account) -> SecStatus {
        return SecItemDelete((__bridge CFDictionaryRef)identityOf(account));
    };
    calls.runInBackground = [](std::function<void()> job) {
        // The block captures `job` by value: it holds a copy of its own, never a
        // reference into this frame.
        dispatch_async(keychainQueue(), ^{
          @autoreleasepool {
              job();
          }
        });
    };
    return calls;
}

// Made at the first call, on the Qt thread, where its answers then arrive.
SecItemKeychain &secItemKeychain()
{
    static SecItemKeychain instance(securityCalls());
    return instance;
}
} // namespace

void read(const QString &key, ReadDone done) { secItemKeychain().read(key, std::move(done)); }

void write(const QString &key, const QString &value, Done done)
{
    secItemKeychain().write(key, value, std::move(done));
}

void remove(const QString &key, Done done) { secItemKeychain().remove(key, std::move(done)); }

// The Security framework keeps no session to open; the start asks once instead whether
// this program may use the keychain at all (an unsigned build may not).
void openSession(std::function<void()> done) { secItemKeychain().probe(std::move(done)); }

} // namespace ostrevin::keychain
