// The keychain on macOS through the Security framework, because QtKeychain 0.13 cannot
// ask for the data-protection keychain. Every item: the one service name, accessible
// when unlocked, not synchronisable, in the data-protection keychain. Needs the program
// signed with a keychain access group. Built with ARC (see CMakeLists.txt). Not built or
// tested on Linux.
#include "plugins/secure_store/keychain_backend.h"

#import <Foundation/Foundation.h>
#import <Security/Security.h>

#include <dispatch/dispatch.h>

namespace ostrevin::keychain {

namespace {
// The SecItem calls block until the keychain answers (an unlock prompt can take
// minutes), so they run one after another on this queue, never on the main thread.
dispatch_queue_t keychainQueue()
{
    static dispatch_queue_t queue = dispatch_queue_create("hu.ostrevin.desktop.keychain", DISPATCH_QUEUE_SERIAL);
    return queue;
}

// Runs `work` on the keychain queue and `answer` with its result on the main queue,
// where the event loop and every caller live.
template <typename Result>
void offMainThread(Result (^work)(void), void (^answer)(Result))
{
    dispatch_async(keychainQueue(), ^{
      Result result;
      @autoreleasepool {
          result = work();
      }
      dispatch_async(dispatch_get_main_queue(), ^{ answer(result); });
    });
}

// What finds our item: class, service, account, synchronisable or not, which keychain.
NSMutableDictionary *identityOf(NSString *key)
{
    return [@{
        (__bridge id)kSecClass : (__bridge id)kSecClassGenericPassword,
        (__bridge id)kSecAttrService : kServiceName.toNSString(),
        (__bridge id)kSecAttrAccount : key,
        (__bridge id)kSecAttrSynchronizable : @NO,
        (__bridge id)kSecUseDataProtectionKeychain : @YES,
    } mutableCopy];
}

// The identity plus the one protection class: an item with another class is not ours
// to read.
NSMutableDictionary *matchingQuery(NSString *key)
{
    NSMutableDictionary *query = identityOf(key);
    query[(__bridge id)kSecAttrAccessible] = (__bridge id)kSecAttrAccessibleWhenUnlocked;
    return query;
}

std::optional<Failure> failureOf(OSStatus status, const char *operation, const QString &key)
{
    if (status == errSecSuccess)
        return std::nullopt;
    QString code = QStringLiteral("other");
    if (status == errSecInteractionNotAllowed)
        code = QStringLiteral("locked"); // the item exists but the keychain is locked
    else if (status == errSecAuthFailed || status == errSecUserCanceled)
        code = QStringLiteral("access_denied");
    else if (status == errSecNotAvailable || status == errSecMissingEntitlement)
        code = QStringLiteral("no_backend");
    return Failure{code,
                   QStringLiteral("keychain %1 of \"%2\" failed: OSStatus %3")
                       .arg(QLatin1String(operation), key)
                       .arg(int(status))};
}

struct ReadResult {
    OSStatus status = errSecSuccess;
    std::optional<QString> value;
};
} // namespace

void read(const QString &key, ReadDone done)
{
    NSString *account = key.toNSString();
    offMainThread<ReadResult>(
        ^{
          NSMutableDictionary *query = matchingQuery(account);
          query[(__bridge id)kSecReturnData] = @YES;
          query[(__bridge id)kSecMatchLimit] = (__bridge id)kSecMatchLimitOne;
          CFTypeRef found = nullptr;
          ReadResult result;
          result.status = SecItemCopyMatching((__bridge CFDictionaryRef)query, &found);
          NSData *data = (__bridge_transfer NSData *)found; // ARC releases it
          if (result.status == errSecSuccess && data)
              result.value = QString::fromUtf8(QByteArray::fromNSData(data));
          return result;
        },
        ^(ReadResult result) {
          const auto failure = result.status == errSecItemNotFound ? std::nullopt
                                                                   : failureOf(result.status, "read", key);
          done(failure ? std::nullopt : result.value, failure);
        });
}

void write(const QString &key, const QString &value, Done done)
{
    NSString *account = key.toNSString();
    NSData *data = value.toUtf8().toNSData();
    offMainThread<OSStatus>(
        ^{
          // The update also sets the protection class, so an item that was made with
          // another class (by an earlier build) takes ours instead of keeping its own.
          NSDictionary *changes = @{
              (__bridge id)kSecValueData : data,
              (__bridge id)kSecAttrAccessible : (__bridge id)kSecAttrAccessibleWhenUnlocked,
          };
          OSStatus status = SecItemUpdate((__bridge CFDictionaryRef)identityOf(account),
                                          (__bridge CFDictionaryRef)changes);
          if (status == errSecItemNotFound) {
              NSMutableDictionary *item = matchingQuery(account);
              item[(__bridge id)kSecValueData] = data;
              status = SecItemAdd((__bridge CFDictionaryRef)item, nullptr);
          }
          return status;
        },
        ^(OSStatus status) { done(failureOf(status, "write", key)); });
}

void remove(const QString &key, Done done)
{
    NSString *account = key.toNSString();
    offMainThread<OSStatus>(
        // Every item under the key goes, whatever its protection class: signing out
        // must not leave a token behind.
        ^{ return SecItemDelete((__bridge CFDictionaryRef)identityOf(account)); },
        ^(OSStatus status) {
          // Deleting a key that holds nothing is a success.
          done(status == errSecItemNotFound ? std::nullopt : failureOf(status, "delete", key));
        });
}

// The Security framework keeps no session to open.
void openSession(std::function<void()> done) { done(); }

} // namespace ostrevin::keychain
