// The order and the time-outs of keychain operations. The operations here are timers
// standing in for keychain jobs: a real keychain cannot be made to answer after an
// exact delay (tst_keychain_timeout shows the silent one).
#include "plugins/secure_store/keychain_queue.h"
#include "tests/support/posted_marker.h"

#include <QTest>
#include <QTimer>

using namespace ostrevin::keychain;
using namespace std::chrono_literals;

namespace {
// An operation that answers `value` after `delay`, and notes when it started.
struct Job {
    std::chrono::milliseconds delay;
    QString value;
    int started = 0;
    OperationQueue::Finish finish; // kept to answer late by hand

    OperationQueue::Operation operation()
    {
        return [this](OperationQueue::Finish done) {
            ++started;
            finish = done;
            if (delay >= 0ms)
                QTimer::singleShot(delay, [done, value = value] { done(Outcome{value, std::nullopt}); });
        };
    }
};

struct Answers {
    QList<Outcome> list;
    OperationQueue::Finish collect()
    {
        return [this](Outcome outcome) { list.append(std::move(outcome)); };
    }
};
} // namespace

class TstKeychainQueue : public QObject {
    Q_OBJECT

private slots:
    void theTimeOutCountsFromEachOperationsOwnStart()
    {
        // Each takes 60 % of the time-out; together they take longer than one time-out.
        OperationQueue queue(500ms);
        Job first{300ms, "a"}, second{300ms, "b"};
        Answers answers;
        queue.enqueue("read of \"a\"", first.operation(), answers.collect());
        queue.enqueue("read of \"b\"", second.operation(), answers.collect());
        QCOMPARE(first.started, 1);
        QCOMPARE(second.started, 0); // one at a time
        QTRY_COMPARE_WITH_TIMEOUT(answers.list.size(), 2, 5000);
        QVERIFY(!answers.list[0].failure && !answers.list[1].failure);
        QCOMPARE(*answers.list[0].value, QString("a"));
        QCOMPARE(*answers.list[1].value, QString("b"));
    }

    void whileATimedOutJobRunsNothingElseDoesAndItsLateAnswerIsDropped()
    {
        OperationQueue queue(100ms);
        Job silent{-1ms, {}}, waiting{0ms, "w"}, refused{0ms, "r"}, after{0ms, "a"};
        Answers answers;
        queue.enqueue("delete of \"access_token\"", silent.operation(), answers.collect());
        queue.enqueue("write of \"auth_user\"", waiting.operation(), answers.collect());
        QTRY_COMPARE_WITH_TIMEOUT(answers.list.size(), 2, 5000);
        QCOMPARE(answers.list[0].failure->code, QString("timeout"));
        QVERIFY(answers.list[0].failure->message.contains("delete of \"access_token\""));
        // The one behind it is refused and never reaches the keychain.
        QCOMPARE(answers.list[1].failure->code, QString("waiting"));
        QVERIFY(answers.list[1].failure->message.contains("delete of \"access_token\""));
        QCOMPARE(waiting.started, 0);

        // So is a new call, at once, while the timed-out job has not answered.
        queue.enqueue("read of \"device_id\"", refused.operation(), answers.collect());
        QCOMPARE(answers.list.size(), 3);
        QCOMPARE(answers.list[2].failure->code, QString("waiting"));
        QCOMPARE(refused.started, 0);

        // The keychain answers after all: that answer goes nowhere...
        silent.finish(Outcome{QString("late"), std::nullopt});
        QCOMPARE(answers.list.size(), 3);
        // ...and the keychain is used again.
        queue.enqueue("read of \"device_id\"", after.operation(), answers.collect());
        QCOMPARE(after.started, 1);
        QTRY_COMPARE(answers.list.size(), 4);
        QVERIFY(!answers.list[3].failure);
        QCOMPARE(*answers.list[3].value, QString("a"));
    }

    void aWriteThatLandsAfterItsTimeOutIsTakenBack_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::newRow("lands late") << true;
        QTest::newRow("fails late") << false;
    }

    // Reported as failed, a write that succeeds later would leave stored what its caller
    // was told is not: its undo runs, before anything asked for after the late answer.
    void aWriteThatLandsAfterItsTimeOutIsTakenBack()
    {
        QFETCH(bool, lands);
        OperationQueue queue(100ms);
        Job silent{-1ms, {}}, undo{0ms, {}}, after{0ms, "a"};
        Answers answers;
        queue.enqueue("write of \"access_token\"", silent.operation(), answers.collect(), undo.operation());
        QTRY_COMPARE_WITH_TIMEOUT(answers.list.size(), 1, 5000);
        QCOMPARE(answers.list[0].failure->code, QString("timeout"));
        QCOMPARE(undo.started, 0);
        // Whoever needs to know what the write did in the end waits for its late answer
        // and the undo, instead of being refused.
        std::optional<Outcome> settled;
        int undoneWhenSettled = -1;
        queue.whenSettled([&](Outcome outcome) {
            settled = std::move(outcome);
            undoneWhenSettled = undo.started;
        });
        QVERIFY(!settled);

        if (lands)
            silent.finish(Outcome{std::nullopt, std::nullopt});
        else
            silent.finish(Outcome{std::nullopt, Failure{"access_denied", "the prompt was dismissed"}});
        QCOMPARE(undo.started, lands ? 1 : 0);
        queue.enqueue("read of \"access_token\"", after.operation(), answers.collect());
        QCOMPARE(after.started, lands ? 0 : 1); // behind the undo
        QTRY_COMPARE(answers.list.size(), 2);
        QCOMPARE(after.started, 1);
        QVERIFY(!answers.list[1].failure);
        QCOMPARE(answers.list.size(), 2); // the undo answers nobody
        QVERIFY(settled && !settled->failure);
        QCOMPARE(undoneWhenSettled, lands ? 1 : 0);
    }

    void aLateFailureAlsoEndsTheWait()
    {
        OperationQueue queue(100ms);
        Job silent{-1ms, {}}, after{0ms, "a"};
        Answers answers;
        queue.enqueue("read of \"device_id\"", silent.operation(), answers.collect());
        QTRY_COMPARE_WITH_TIMEOUT(answers.list.size(), 1, 5000);
        silent.finish(Outcome{std::nullopt, Failure{"access_denied", "the prompt was dismissed"}});
        queue.enqueue("read of \"device_id\"", after.operation(), answers.collect());
        QTRY_COMPARE(answers.list.size(), 2);
        QVERIFY(!answers.list[1].failure);
    }

    void anOperationThatAnswersAtOnceLetsTheNextRun()
    {
        OperationQueue queue(1000ms);
        Answers answers;
        const auto immediate = [](OperationQueue::Finish done) { done(Outcome{std::nullopt, std::nullopt}); };
        queue.enqueue("delete of \"a\"", immediate, answers.collect());
        queue.enqueue("delete of \"b\"", immediate, answers.collect());
        QCOMPARE(answers.list.size(), 2);
    }

    void twoOperationsAskedFromAnAnswerStillRunOneAtATime()
    {
        // A caller that reacts to an answer with two more keychain calls (a sign-out
        // after a failed read, say): each must run alone and each caller must hear back.
        OperationQueue queue(1000ms);
        Job inner1{-1ms, {}}, inner2{-1ms, {}};
        Answers answers;
        const auto immediate = [](OperationQueue::Finish done) { done(Outcome{QString("o"), std::nullopt}); };
        queue.enqueue("read of \"a\"", immediate, [&](Outcome outcome) {
            answers.list.append(std::move(outcome));
            queue.enqueue("delete of \"b\"", inner1.operation(), answers.collect());
            queue.enqueue("delete of \"c\"", inner2.operation(), answers.collect());
        });
        QCOMPARE(answers.list.size(), 1);
        QCOMPARE(inner1.started, 1);
        QCOMPARE(inner2.started, 0); // waits for the first one's answer

        inner1.finish(Outcome{QString("b"), std::nullopt});
        QCOMPARE(answers.list.size(), 2);
        QCOMPARE(*answers.list[1].value, QString("b"));
        QCOMPARE(inner2.started, 1);
        inner2.finish(Outcome{QString("c"), std::nullopt});
        QCOMPARE(answers.list.size(), 3);
        QCOMPARE(*answers.list[2].value, QString("c"));
    }

    void theFirstJobWaitsForThePreparationAndKeepsItsOrder()
    {
        OperationQueue queue(1000ms);
        std::function<void()> ready;
        queue.prepare([&ready](std::function<void()> done) { ready = std::move(done); });
        Job first{0ms, "a"}, second{0ms, "b"};
        Answers answers;
        queue.enqueue("read of \"a\"", first.operation(), answers.collect());
        queue.enqueue("read of \"b\"", second.operation(), answers.collect());
        QVERIFY(ostrevin::test::postedBeforeNowHandled());
        QCOMPARE(first.started, 0); // held until the session is open
        QCOMPARE(second.started, 0);
        ready();
        QCOMPARE(first.started, 1);
        QTRY_COMPARE(answers.list.size(), 2);
        QCOMPARE(*answers.list[0].value, QString("a"));
        QCOMPARE(*answers.list[1].value, QString("b"));
    }

    void aPreparationThatEndsAtOnceHoldsNothing()
    {
        OperationQueue queue(1000ms);
        queue.prepare([](std::function<void()> done) { done(); });
        Job job{0ms, "a"};
        Answers answers;
        queue.enqueue("read of \"a\"", job.operation(), answers.collect());
        QCOMPARE(job.started, 1);
        QTRY_COMPARE(answers.list.size(), 1);
    }

    void theWaitForThePreparationCountsAgainstTheTimeOut()
    {
        // A session that never opens: the first operation fails in its own time, and
        // a late end of the preparation starts nothing.
        OperationQueue queue(100ms);
        std::function<void()> ready;
        queue.prepare([&ready](std::function<void()> done) { ready = std::move(done); });
        Job job{0ms, "a"};
        Answers answers;
        queue.enqueue("read of \"device_id\"", job.operation(), answers.collect());
        QTRY_COMPARE_WITH_TIMEOUT(answers.list.size(), 1, 5000);
        QCOMPARE(answers.list[0].failure->code, QString("timeout"));
        QVERIFY(answers.list[0].failure->message.contains("read of \"device_id\""));
        // Until the session opens, later calls are refused at once.
        Job refused{0ms, "r"};
        queue.enqueue("read of \"device_id\"", refused.operation(), answers.collect());
        QCOMPARE(answers.list.size(), 2);
        QCOMPARE(answers.list[1].failure->code, QString("waiting"));
        ready();
        QCOMPARE(job.started, 0);
        QCOMPARE(refused.started, 0);
        QCOMPARE(answers.list.size(), 2);
        // Once it is open, the keychain is used again.
        Job after{0ms, "a"};
        queue.enqueue("read of \"device_id\"", after.operation(), answers.collect());
        QCOMPARE(after.started, 1);
        QTRY_COMPARE(answers.list.size(), 3);
        QVERIFY(!answers.list[2].failure);
    }
};

QTEST_GUILESS_MAIN(TstKeychainQueue)
#include "tst_keychain_queue.moc"
