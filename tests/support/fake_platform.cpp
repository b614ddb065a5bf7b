/*
 * Answers three native channels from plain fields, read at the moment of each call, so a test can
 * change facts or faults between calls. The constructor registers the handlers on its own
 * messenger, and install() puts that messenger into the binding. A store call is logged first,
 * then checked, then meets the injected faults before it touches the map.
 */
#include "tests/support/fake_platform.h"

#include "app/core/platform/binding.h"

namespace ostrevin::test {

FakePlatform::FakePlatform()
{
    messenger.setHandler("ostrevin/secure_store", [this](const MethodCall &call, MethodReply reply) {
        const QVariantMap args = call.arguments.toMap();
        const QString key = args.value("key").toString();
        storeCalls.append(call.method + ' ' + key);
        if (call.method == "settled") // nothing here answers late: settled at once
            return reply.success();
        if (key.isEmpty())
            return reply.error("bad_arguments", "a key is required");
        if (call.method == "read") {
            // Tested before failReadKeys, so a key in both sets is held, not refused.
            if (holdReadKeys.contains(key))
                return heldReplies.append(reply);
            if (failReadKeys.contains(key))
                return reply.error(failureCode, "read refused");
            // A key that was never stored is a success with a null value, not an error.
            reply.success(store.contains(key) ? QVariant(store.value(key)) : QVariant());
        } else if (call.method == "write") {
            if (args.value("value").typeId() != QMetaType::QString)
                return reply.error("bad_arguments", "write needs a text value");
            // Counts refused writes too, but not those without a text value. With failWritesAfter
            // = 2, the third write makes this 3 > 2 and fails.
            ++writes;
            if (failWriteKeys.contains(key) || (failWritesAfter >= 0 && writes > failWritesAfter))
                return reply.error(failureCode, "write refused");
            store.insert(key, args.value("value").toString());
            reply.success();
        } else if (call.method == "delete") {
            if (failDeleteKeys.contains(key))
                return reply.error(failureCode, "delete refused");
            store.remove(key);
            reply.success();
        } else {
            reply.notImplemented();
        }
    });
    messenger.setHandler("ostrevin/device_facts", [this](const MethodCall &, MethodReply reply) {
        if (facts)
            reply.success(*facts);
        else
            reply.error("unavailable", "no facts");
    });
    messenger.setHandler("ostrevin/app_version", [this](const MethodCall &, MethodReply reply) {
        if (version)
            reply.success(*version);
        else
            reply.error("unavailable", "no version");
    });
}

// Replaces the context even if install() never ran, so the binding does not keep a pointer to the
// dying messenger.
FakePlatform::~FakePlatform() { Binding::ensureInitialized(EngineContext{}); }

void FakePlatform::install()
{
    // Starts from the current context so that only the messenger changes.
    EngineContext context = Binding::context();
    context.messenger = &messenger;
    Binding::ensureInitialized(context);
}

} // namespace ostrevin::test
