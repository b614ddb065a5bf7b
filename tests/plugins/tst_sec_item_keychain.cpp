// The macOS keychain's logic over a fake table of the SecItem calls. The fake keeps
// items by account as the keychain does (an add of a present item is a duplicate, an
// update or delete of a missing one is "not found", an unentitled process reads nothing
// and may change nothing) and runs each job on a thread of its own, one after another,
// as the serial dispatch queue does. No platform service is needed: macOS runs it too.
#include "plugins/secure_store/sec_item/sec_item_keychain.h"

#include <QMutex>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace ostrevin::keychain;
using namespace ostrevin::keychain::sec_status;

namespace {
// The table's functions run on the pool's thread while the test reads from its own, so the
// accessors and the recorded calls share one lock. A test sets up the fake, builds a
// SecItemKeychain on table(), then compares calls() and item() with what it expects.
class FakeSecItems {
public:
    // One thread keeps the jobs in the order they were started; the tests compare calls() as an
    // exact sequence and depend on it.
    FakeSecItems() { m_pool.setMaxThreadCount(1); }
    // Waits while every member is still alive, because queued jobs reach back into this object.
    ~FakeSecItems() { m_pool.waitForDone(); }
    // The functions from table() capture `this`, so a copy would leave them working on the first
    // object.
    FakeSecItems(const FakeSecItems &) = delete;
    FakeSecItems &operator=(const FakeSecItems &) = delete;

    // Set before any job runs (or while they are held).
    std::optional<SecStatus> forced; // every call answers this instead
    // Changes then answer kMissingEntitlement, but a read answers kItemNotFound, even for an item
    // that is present.
    bool unentitled = false;         // as an unsigned program sees the data-protection keychain
    bool hold = false;               // jobs wait for release()
    std::function<void()> beforeAdd; // another process, between our update and our add

    // Takes the lock itself, so it must not be called from code that already holds it, such as the
    // lambdas passed to change().
    void put(const QString &account, const QByteArray &data)
    {
        const QMutexLocker lock(&m_mutex);
        m_items[account] = data;
    }
    // nullopt means no such account, which keeps a missing item apart from one stored with empty
    // data.
    std::optional<QByteArray> item(const QString &account)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_items.constFind(account);
        return found == m_items.cend() ? std::nullopt : std::optional(*found);
    }
    QStringList calls()
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // To be called from the Qt thread, since it compares with the caller's own. False when no call
    // was made at all, so a job that never ran can't pass for one that ran elsewhere.
    bool ranOffTheQtThread()
    {
        const QMutexLocker lock(&m_mutex);
        return !m_jobThreads.isEmpty() && !m_jobThreads.contains(QThread::currentThread());
    }
    // Clears `hold` first, so jobs handed over from now on go straight to the pool. The held ones
    // are taken out and started in the order they came; to hold again, a test must set the flag
    // again.
    void release()
    {
        hold = false;
        for (auto &job : std::exchange(m_held, {}))
            m_pool.start(std::move(job));
    }

    // The fake must outlive every keychain and job using this table, so the tests declare it
    // before the keychain.
    SecItemCalls table()
    {
        return SecItemCalls{
            .add =
                [this](const QString &account, const QByteArray &data) {
                    // Runs before change() takes the lock: the hook calls put(), which locks the
                    // same non-recursive mutex and would otherwise deadlock. The exchange empties
                    // the hook before calling it, so it fires for one add only.
                    if (beforeAdd)
                        std::exchange(beforeAdd, {})();
                    return change("add", account, [&] {
                        if (m_items.contains(account))
                            return kDuplicateItem;
                        m_items[account] = data;
                        return kSuccess;
                    });
                },
            .update =
                [this](const QString &account, const QByteArray &data) {
                    return change("update", account, [&] {
                        if (!m_items.contains(account))
                            return kItemNotFound;
                        m_items[account] = data;
                        return kSuccess;
                    });
                },
            .copyMatching =
                [this](const QString &account, std::optional<QByteArray> &found) {
                    // Does not go through change(), because an unentitled read has a different
                    // answer from an unentitled change.
                    const QMutexLocker lock(&m_mutex);
                    note("copy", account);
                    if (forced)
                        return *forced;
                    if (unentitled || !m_items.contains(account))
                        return kItemNotFound;
                    // Filled in only on success; on any other status the caller's optional is left
                    // as it was.
                    found = m_items.value(account);
                    return kSuccess;
                },
            .remove =
                [this](const QString &account) {
                    return change("delete", account,
                                  [&] { return m_items.remove(account) ? kSuccess : kItemNotFound; });
                },
            .runInBackground =
                [this](std::function<void()> job) {
                    if (hold)
                        m_held.push_back(std::move(job));
                    else
                        m_pool.start(std::move(job));
                },
        };
    }

private:
    // The caller must hold m_mutex. Each thread is listed once, however many calls it makes.
    void note(const char *call, const QString &account)
    {
        m_calls << QString("%1 %2").arg(call, account);
        if (!m_jobThreads.contains(QThread::currentThread()))
            m_jobThreads << QThread::currentThread();
    }
    // The call is recorded before its answer is chosen, so refused calls show up in calls() too.
    // `forced` wins over `unentitled`, and either one returns without running `apply`, leaving the
    // items untouched. `apply` runs under the lock.
    template <typename Change>
    SecStatus change(const char *call, const QString &account, Change apply)
    {
        const QMutexLocker lock(&m_mutex);
        note(call, account);
        if (forced)
            return *forced;
        if (unentitled)
            return kMissingEntitlement;
        return apply();
    }

    // Guards m_items, m_calls and m_jobThreads, which jobs write on the pool's thread.
    QMutex m_mutex;
    QHash<QString, QByteArray> m_items;
    QStringList m_calls;
    QList<QThread *> m_jobThreads;
    std::vector<std::function<void()>> m_held;
    QThreadPool m_pool;
};

// What a caller was told, and on which thread.
struct Told {
    bool answered = false;
    std::optional<QString> value;
    std::optional<Failure> failure;
    QThread *thread = nullptr;

    // The callback keeps a pointer to this Told, which must stay in place until the answer has
    // come.
    ReadDone onRead()
    {
        return [this](std::optional<QString> v, std::optional<Failure> f) { note(std::move(v), std::move(f)); };
    }
    // A write or delete has no value to report, so `value` stays empty whatever the outcome.
    Done onDone()
    {
        return [this](std::optional<Failure> f) { note(std::nullopt, std::move(f)); };
    }
    // An empty string stands for "no failure", matching the empty code in the data rows.
    QString code() const { return failure ? failure->code : QString(); }

private:
    void note(std::optional<QString> v, std::optional<Failure> f)
    {
        // In this helper QVERIFY2 marks the test failed but returns from note() alone, so the
        // first answer is kept and the test function goes on.
        QVERIFY2(!answered, "answered twice");
        answered = true;
        value = std::move(v);
        failure = std::move(f);
        thread = QThread::currentThread();
    }
};

enum class Op { read, write, remove };

// `value` matters for a write only. `told` is captured by the callback, so it must outlive the
// answer and not just this call.
void start(SecItemKeychain &keychain, Op op, const QString &key, const QString &value, Told &told)
{
    switch (op) {
    case Op::read:
        keychain.read(key, told.onRead());
        break;
    case Op::write:
        keychain.write(key, value, told.onDone());
        break;
    case Op::remove:
        keychain.remove(key, told.onDone());
        break;
    }
}
} // namespace

// Each test builds its own fake, so no items, recorded calls or forced statuses carry over from
// one to the next.
class TstSecItemKeychain : public QObject {
    Q_OBJECT

private slots:
    void eachStatusHasItsFailureKind_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<std::optional<SecStatus>>("status"); // none: the fake's own answer
        QTest::addColumn<QString>("code");                    // empty: no failure
        QTest::addColumn<std::optional<QString>>("value");

        const std::optional<QString> none;
        const std::optional<QString> stored("stored secret");
        // With no forced status the read finds the item the test put there, hence the value
        // "stored secret".
        QTest::newRow("read: found") << Op::read << std::optional<SecStatus>() << "" << stored;
        QTest::newRow("read: not found is no value") << Op::read << std::optional(kItemNotFound) << "" << none;
        const struct {
            const char *name;
            SecStatus status;
            const char *code;
        } failures[] = {
            {"interaction not allowed", kInteractionNotAllowed, "locked"},
            {"user cancelled", kUserCanceled, "access_denied"},
            {"authentication failed", kAuthFailed, "access_denied"},
            {"missing entitlement", kMissingEntitlement, "no_backend"},
            {"no keychain available", kNotAvailable, "no_backend"},
            {"anything else (errSecParam)", -50, "other"},
            {"a duplicate where none is expected", kDuplicateItem, "other"},
        };
        const std::pair<Op, const char *> ops[] = {{Op::read, "read"}, {Op::write, "write"}, {Op::remove, "delete"}};
        // Every failure is tried with every operation: 3 operations by 7 statuses give 21 rows. In
        // the write rows the forced status already answers the update, so the duplicate there is
        // not the one an add may report.
        for (const auto &[op, name] : ops) {
            for (const auto &failure : failures)
                QTest::addRow("%s: %s", name, failure.name)
                    << op << std::optional(failure.status) << failure.code << none;
        }
        QTest::newRow("write: success") << Op::write << std::optional(kSuccess) << "" << none;
        QTest::newRow("delete: success") << Op::remove << std::optional(kSuccess) << "" << none;
        QTest::newRow("delete: nothing there is a success") << Op::remove << std::optional(kItemNotFound) << "" << none;
    }

    void eachStatusHasItsFailureKind()
    {
        QFETCH(Op, op);
        QFETCH(std::optional<SecStatus>, status);
        QFETCH(QString, code);
        QFETCH(std::optional<QString>, value);

        FakeSecItems fake;
        // Both this value and the one passed to start() contain "secret", so the check on the
        // message below catches either of them leaking into it.
        fake.put("device_id", "stored secret");
        fake.forced = status;
        SecItemKeychain keychain(fake.table());
        Told told;
        start(keychain, op, "device_id", "new secret", told);
        QVERIFY(!told.answered); // never from within the call
        // QTRY_VERIFY runs the event loop while it waits, which lets an answer from the job's
        // thread be delivered on this one.
        QTRY_VERIFY(told.answered);

        QCOMPARE(told.code(), code);
        // Failure rows expect no value, so an answer carrying both a failure and a value would
        // fail here.
        QCOMPARE(told.value, value);
        if (told.failure) {
            QVERIFY2(told.failure->message.contains("\"device_id\""), qPrintable(told.failure->message));
            QVERIFY(!told.failure->message.contains("secret"));
        }
        // The calls ran off the Qt thread; the answer came back to it.
        QVERIFY(fake.ranOffTheQtThread());
        QCOMPARE(told.thread, QThread::currentThread());
    }

    void aWriteUpdatesTheItemOrElseAddsIt()
    {
        FakeSecItems fake;
        SecItemKeychain keychain(fake.table());
        Told first, second;
        keychain.write("access_token", "one", first.onDone());
        keychain.write("access_token", "two", second.onDone());
        // Waiting for the second answer is enough because jobs run in order; the next line checks
        // that the first had come by then.
        QTRY_VERIFY(second.answered);
        QVERIFY(first.answered && !first.failure && !second.failure);
        // The first write finds nothing to update and adds "one"; the second finds that item, so
        // its update suffices and no add follows.
        QCOMPARE(fake.calls(), QStringList({"update access_token", "add access_token", "update access_token"}));
        QCOMPARE(fake.item("access_token"), QByteArray("two"));
    }

    void anItemAddedBetweenOurUpdateAndOurAddIsUpdatedAgain()
    {
        FakeSecItems fake;
        // Fires after our update has answered "not found" and before our add looks, so the add
        // meets a duplicate. The write must then update once more, and "ours" replaces the other
        // process's data.
        fake.beforeAdd = [&fake] { fake.put("auth_user", "another process's"); };
        SecItemKeychain keychain(fake.table());
        Told told;
        keychain.write("auth_user", "ours", told.onDone());
        QTRY_VERIFY(told.answered);
        QVERIFY2(!told.failure, qPrintable(told.code()));
        QCOMPARE(fake.calls(), QStringList({"update auth_user", "add auth_user", "update auth_user"}));
        QCOMPARE(fake.item("auth_user"), QByteArray("ours"));
    }

    void theAnswerOutlivesTheCallersTemporaries()
    {
        FakeSecItems fake;
        // Holding the jobs makes sure they run only after the block below has destroyed its
        // strings.
        fake.hold = true;
        fake.forced = kInteractionNotAllowed; // the answer names the key
        SecItemKeychain keychain(fake.table());
        Told read, written, removed;
        {
            // The caller's strings live on the heap and in this frame only.
            const QString key = QString("device_") + QString::number(7);
            const QString value = QString("value_") + QString::number(7);
            keychain.read(key, read.onRead());
            keychain.write(key, value, written.onDone());
            keychain.remove(key, removed.onDone());
        }
        fake.release();
        QTRY_VERIFY(removed.answered);
        QVERIFY(read.answered && written.answered);
        // The write shows an update and no add: only "not found" leads on to an add, and here the
        // update answers "locked".
        QCOMPARE(fake.calls(), QStringList({"copy device_7", "update device_7", "delete device_7"}));
        for (const Told *told : {&read, &written, &removed}) {
            QCOMPARE(told->code(), QString("locked"));
            QVERIFY2(told->failure->message.contains("\"device_7\""), qPrintable(told->failure->message));
        }
        // The job's own copy of the value reached the keychain.
        fake.forced.reset();
        // release() cleared the flag, so it is set again to keep this write waiting until its
        // strings are gone.
        fake.hold = true;
        Told stored;
        {
            const QString key = QString("device_") + QString::number(8);
            keychain.write(key, QString("value_") + QString::number(8), stored.onDone());
        }
        fake.release();
        QTRY_VERIFY(stored.answered);
        QCOMPARE(fake.item("device_8"), QByteArray("value_8"));
    }

    void anAnswerStillComesAfterTheKeychainObjectIsGone()
    {
        FakeSecItems fake;
        fake.hold = true;
        fake.put("device_id", "stored");
        Told told;
        {
            // The keychain is destroyed while its read is still held, so the job can't rely on
            // that object. The fake and `told` live on outside the block.
            SecItemKeychain keychain(fake.table());
            keychain.read("device_id", told.onRead());
        }
        fake.release();
        QTRY_VERIFY(told.answered);
        QCOMPARE(told.value, std::optional<QString>("stored"));
        QCOMPARE(told.thread, QThread::currentThread());
    }

    void theProbeDecidesWhetherTheKeychainServesThisProgram_data()
    {
        QTest::addColumn<bool>("entitled");
        QTest::newRow("signed with a keychain access group") << true;
        QTest::newRow("unsigned: missing entitlement") << false;
    }

    void theProbeDecidesWhetherTheKeychainServesThisProgram()
    {
        QFETCH(bool, entitled);
        FakeSecItems fake;
        fake.put("device_id", "stored");
        // Set before the probe, whose delete then answers kMissingEntitlement. In the entitled
        // case it answers "not found", which counts as being served.
        fake.unentitled = !entitled;
        SecItemKeychain keychain(fake.table());
        bool probed = false;
        keychain.probe([&probed] { probed = true; });
        // The probe must have finished before calls() is compared and before the three operations
        // that depend on its result.
        QTRY_VERIFY(probed);
        // A delete of the probe's own account, which holds nothing.
        QCOMPARE(fake.calls(), QStringList({"delete " + SecItemKeychain::kProbeAccount}));

        Told read, written, removed;
        keychain.read("device_id", read.onRead());
        keychain.write("access_token", "token", written.onDone());
        keychain.remove("auth_user", removed.onDone());
        QTRY_VERIFY(removed.answered);
        QVERIFY(read.answered && written.answered);
        // Entitled, the delete of "auth_user", which was never stored, still succeeds. Unentitled,
        // the fake's "not found" would by itself read as "no value", so the read's "no_backend"
        // has to come from what the probe learned.
        if (entitled) {
            QCOMPARE(read.value, std::optional<QString>("stored"));
            QVERIFY(!read.failure && !written.failure && !removed.failure);
            QCOMPARE(fake.item("access_token"), QByteArray("token"));
        } else {
            // The read, which the keychain answers "not found", says so too.
            for (const Told *told : {&read, &written, &removed})
                QCOMPARE(told->code(), QString("no_backend"));
            QCOMPARE(read.value, std::nullopt);
        }
    }
};

// No window is needed, but the application object is: answers reach the Qt thread through its
// event loop.
QTEST_GUILESS_MAIN(TstSecItemKeychain)
#include "tst_sec_item_keychain.moc"
