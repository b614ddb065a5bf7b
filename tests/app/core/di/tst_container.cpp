/*
 * Checks what a provider container promises: values and failures are made on first use and then
 * kept, overrides replace factories, state changes reach listeners and dependents, and disposal
 * runs once in dependency order. The providers are constants shared by the whole file, while the
 * values they lead to belong to the container a test creates, so nothing cached passes from one
 * test to the next. The static counters and the disposal list do pass between tests, so a test
 * resets them before it relies on them. States set while a notifier is being built arrive through
 * the event queue, which is why some tests must let events run before they compare.
 */
#include "app/core/device/device_info_service.h"
#include "app/core/di/container.h"
#include "app/core/errors/unimplemented_error.h"
#include "tests/support/posted_marker.h"

#include <QTest>

#include <memory>

using namespace ostrevin;
using namespace ostrevin::di;

namespace {
// Counts constructions across all containers, so a test can tell that a factory did not run, not
// only what it returned.
struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};

const Provider<std::shared_ptr<Counted>> countedProvider("counted", [](Ref &) { return std::make_shared<Counted>(); });

// The return type is spelled out because a body that only throws would otherwise be deduced to
// return void.
const Provider<std::shared_ptr<int>> failingProvider("failing", [](Ref &) -> std::shared_ptr<int> {
    throw std::runtime_error("factory failed");
});
// Raised before the watch that throws, so a run that ends in the exception is counted too.
static int dependentRuns = 0;
const Provider<int> dependsOnFailing("dependsOnFailing", [](Ref &ref) {
    ++dependentRuns;
    return *ref.watch(failingProvider);
});

// Holds its state behind a pointer, so comparing two states compares objects, not numbers: two
// separate fives are different states.
class Counter : public Notifier<std::shared_ptr<const int>> {
public:
    std::shared_ptr<const int> build() override { return std::make_shared<const int>(0); }
    void set(std::shared_ptr<const int> value) { setState(std::move(value)); }
};
const NotifierProvider<Counter> counterProvider("counter", [] { return std::make_shared<Counter>(); });

// Providers append their name here when disposed, so the order of the entries is the order of
// disposal.
static std::vector<std::string> disposed;
const Provider<std::shared_ptr<int>> disposingProvider("disposing", [](Ref &ref) {
    ref.onDispose([] { disposed.push_back("disposing"); });
    return std::make_shared<int>(1);
});
const Provider<int> watchingCounter("watchingCounter", [](Ref &ref) { return *ref.watch(counterProvider) * 10; });

// Sets its state while being built, as a restore that ends without waiting does.
class EagerCounter : public Counter {
public:
    std::shared_ptr<const int> build() override
    {
        set(std::make_shared<const int>(7));
        // Returned after 7 was set, yet 0 is the first state that listeners see; the 7 follows
        // later.
        return std::make_shared<const int>(0);
    }
};
const NotifierProvider<EagerCounter> eagerProvider("eager", [] { return std::make_shared<EagerCounter>(); });

const Provider<int> dependencyProvider("dependency", [](Ref &ref) {
    ref.onDispose([] { disposed.push_back("dependency"); });
    return 1;
});
// Uses read, not watch, so the disposal order is checked for a dependency that was merely read.
const Provider<int> dependantProvider("dependant", [](Ref &ref) {
    ref.onDispose([] { disposed.push_back("dependant"); });
    return ref.read(dependencyProvider) + 1;
});
} // namespace

class TstContainer : public QObject {
    Q_OBJECT

private slots:
    void valuesAreMadeOnFirstUseOncePerContainer()
    {
        Counted::made = 0;
        ProviderContainer a;
        QCOMPARE(Counted::made, 0);
        auto first = a.read(countedProvider);
        QCOMPARE(Counted::made, 1);
        QCOMPARE(a.read(countedProvider), first); // the same object
        ProviderContainer b;
        QVERIFY(b.read(countedProvider) != first);
        QCOMPARE(Counted::made, 2);
    }

    void overrideReplacesTheFactory()
    {
        Counted::made = 0;
        // This construction raises the count to 1 itself; a count still at 1 after the read means
        // the factory never ran.
        auto fixed = std::make_shared<Counted>();
        ProviderContainer container({countedProvider.overrideWithValue(fixed)});
        QCOMPARE(container.read(countedProvider), fixed);
        QCOMPARE(Counted::made, 1);
    }

    void failingFactoryIsRaisedToEveryUser()
    {
        dependentRuns = 0;
        ProviderContainer container;
        // The second round meets failures already held: four reads throw, but the dependent's
        // factory runs once.
        for (int i = 0; i < 2; ++i) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(failingProvider));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(dependsOnFailing));
        }
        QCOMPARE(dependentRuns, 1); // the failure is held, not retried
    }

    void deviceHeadersMustBeOverridden()
    {
        ProviderContainer container;
        try {
            container.read(deviceHeadersProvider);
            QFAIL("expected a failure");
        } catch (const UnimplementedError &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("A deviceHeadersProvider-t a main()-ben override-olni kell."));
        }
        ProviderContainer overridden({deviceHeadersProvider.overrideWithValue(HeaderMap{{"X-Device-Id", "x"}})});
        QCOMPARE(overridden.read(deviceHeadersProvider).size(), 1);
    }

    void listenersAreToldOnlyOfADifferentObject()
    {
        // Three calls are expected: one on subscribing, with no previous state, and one for each
        // of the two new objects holding 5. Setting the same object again adds none.
        ProviderContainer container;
        std::vector<std::pair<bool, int>> calls; // (had previous, next)
        auto subscription = container.listen(
            counterProvider,
            [&](const std::shared_ptr<const int> *previous, const std::shared_ptr<const int> &next) {
                calls.emplace_back(previous != nullptr, *next);
            },
            true);
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0], std::make_pair(false, 0));

        auto notifier = container.readNotifier(counterProvider);
        auto five = std::make_shared<const int>(5);
        notifier->set(five);
        notifier->set(five);                           // same object: nobody is told
        notifier->set(std::make_shared<const int>(5)); // equal value, different object
        QCOMPARE(calls.size(), size_t(3));
        QCOMPARE(calls[1], std::make_pair(true, 5));

        // Dropping the subscription ends the listening but not the state: the count stays at 3
        // while the container goes on to 6.
        subscription.reset();
        notifier->set(std::make_shared<const int>(6));
        QCOMPARE(calls.size(), size_t(3));
        QCOMPARE(*container.read(counterProvider), 6);
    }

    void watchRebuildsTheDependent()
    {
        ProviderContainer container;
        // This first read caches 0, so the 40 below can only come from a rebuild after the counter
        // became 4.
        QCOMPARE(container.read(watchingCounter), 0);
        container.readNotifier(counterProvider)->set(std::make_shared<const int>(4));
        QCOMPARE(container.read(watchingCounter), 40);
    }

    void stateSetDuringBuildFollowsTheBuiltState()
    {
        ProviderContainer container;
        std::vector<int> seen;
        auto subscription = container.listen(
            eagerProvider, [&](const auto *, const std::shared_ptr<const int> &next) { seen.push_back(*next); }, true);
        // No event has run yet, so only the built state is there; the retrying comparison below
        // runs the event loop until 7 arrives.
        QCOMPARE(seen, std::vector<int>{0});
        QTRY_COMPARE(seen, (std::vector<int>{0, 7}));
        QCOMPARE(*container.read(eagerProvider), 7);
    }

    void aLaterStateSupersedesTheHeldBackOne()
    {
        ProviderContainer container;
        container.read(eagerProvider);
        // Set before any event runs, while the 7 from the build is still waiting; that 7 must not
        // overwrite the 9 when its turn comes.
        container.readNotifier(eagerProvider)->set(std::make_shared<const int>(9));
        QVERIFY(test::postedBeforeNowHandled()); // the held-back state was posted before
        QCOMPARE(*container.read(eagerProvider), 9);
    }

    void heldBackStateIsDroppedWithTheContainer()
    {
        // Declared outside the block so that the notifier outlives its container and its state can
        // still be read once the posted event has had its turn.
        std::shared_ptr<EagerCounter> notifier;
        {
            ProviderContainer container;
            notifier = container.readNotifier(eagerProvider);
        }
        QVERIFY(test::postedBeforeNowHandled()); // the held-back state was posted before
        QCOMPARE(*notifier->state(), 0);
    }

    void dependantsAreDisposedBeforeTheirDependencies()
    {
        disposed.clear();
        ProviderContainer container;
        container.read(dependantProvider);
        container.dispose();
        QCOMPARE(disposed, (std::vector<std::string>{"dependant", "dependency"}));
    }

    void disposalRunsActionsOnce()
    {
        disposed.clear();
        {
            // The block makes the destructor run after the explicit disposal; the last count shows
            // that it does not repeat the actions.
            ProviderContainer container;
            container.read(disposingProvider);
            container.dispose();
            QCOMPARE(disposed.size(), size_t(1));
            QVERIFY_THROWS_EXCEPTION(std::logic_error, container.read(disposingProvider));
        }
        QCOMPARE(disposed.size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TstContainer)
#include "tst_container.moc"
