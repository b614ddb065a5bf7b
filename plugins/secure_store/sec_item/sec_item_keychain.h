#pragma once

#include "plugins/secure_store/keychain_backend.h"
#include "plugins/secure_store/sec_item/sec_item_calls.h"

#include <memory>

namespace ostrevin::keychain {

class SecItemAnswers;

// What one job ended with: the last call's result code and, for a read, the data found.
struct SecItemResult {
    SecStatus status = sec_status::kSuccess;
    std::optional<QByteArray> data;
};

// The macOS keychain's behaviour over a table of the SecItem calls, portable so that it
// is built and tested everywhere: the failure kinds of the result codes, a write as an
// update or else an add, the entitlement probe. Each job owns copies of its key and
// value; its answer comes back on the thread that made this object, through Qt's event
// queue, once, later. Made and used on one (the Qt) thread.
class SecItemKeychain {
public:
    explicit SecItemKeychain(SecItemCalls calls);
    ~SecItemKeychain();
    SecItemKeychain(const SecItemKeychain &) = delete;
    SecItemKeychain &operator=(const SecItemKeychain &) = delete;

    void read(const QString &key, ReadDone done);
    void write(const QString &key, const QString &value, Done done);
    void remove(const QString &key, Done done);

    // Asks the keychain once whether this program may use it at all. The account it
    // deletes never holds a value.
    void probe(std::function<void()> done);
    static inline const QString kProbeAccount = QStringLiteral("entitlement-probe");

private:
    using Job = std::function<SecItemResult(const SecItemCalls &)>;
    using Answer = std::function<void(SecItemResult)>;
    void run(Job job, Answer answer);

    std::shared_ptr<const SecItemCalls> m_calls;
    // Lives on this object's thread; the jobs hold it while they run.
    std::shared_ptr<SecItemAnswers> m_answers;
};

} // namespace ostrevin::keychain
