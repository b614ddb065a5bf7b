/*
 * Pins down how a call travels through Messenger: send() names a channel, the handler set for it
 * receives the call and a MethodReply, and the callback gets a MethodResult on a later turn of the
 * event loop. Each call is answered at most once, and failures arrive through the same callback as
 * an error code. A handler may keep its reply and answer later, even after the messenger is gone.
 * The tests therefore have to let the event loop run before they judge a result.
 */
#include "embedding/messenger.h"
#include "tests/support/posted_marker.h"

#include <QSignalSpy>
#include <QTest>

using namespace ostrevin;

class TstMessenger : public QObject {
    Q_OBJECT

private slots:
    void answersComeOnALaterTurn()
    {
        Messenger messenger;
        messenger.setHandler("echo", [](const MethodCall &call, MethodReply reply) { reply.success(call.arguments); });
        // Empty until the callback runs, which tells "not answered yet" apart from an answer that
        // holds an empty value.
        std::optional<MethodResult> result;
        messenger.send("echo", {"m", 42}, [&](MethodResult r) { result = r; });
        QVERIFY(!result); // never inside send()
        QTRY_VERIFY(result);
        QCOMPARE(result->value.toInt(), 42);
        QVERIFY(!result->isError());
    }

    void lateAnswerArrives()
    {
        Messenger messenger;
        // The handler keeps the reply; the test answers it when it chooses, not a timer
        // whose moment a busy machine could move.
        std::optional<MethodReply> kept;
        // The handler's own copy of the reply ends when it returns, but the copy in kept holds the
        // call open. Without it the call would end as no_reply, as in the dropped row further
        // down.
        messenger.setHandler("slow", [&](const MethodCall &, MethodReply reply) { kept = reply; });
        std::optional<MethodResult> result;
        messenger.send("slow", {"m", {}}, [&](MethodResult r) { result = r; });
        QTRY_VERIFY(kept);
        // Lets events that are already posted run first, so that an early answer would have
        // arrived by the next check.
        QVERIFY(test::postedBeforeNowHandled());
        QVERIFY(!result); // nothing comes before the handler answers
        kept->success("late");
        QTRY_VERIFY(result);
        QCOMPARE(result->value.toString(), QString("late"));
    }

    void failuresEndTheCall_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("code");
        // No handler is set for this channel, so the messenger itself must supply the code. The
        // other rows all reach the "known" handler and differ only in how it treats the reply.
        QTest::newRow("nobody registered") << "missing"
                                           << "m"
                                           << "no_channel";
        QTest::newRow("unknown method") << "known"
                                        << "nope"
                                        << "not_implemented";
        QTest::newRow("handler error") << "known"
                                       << "fail"
                                       << "boom";
        QTest::newRow("reply dropped") << "known"
                                       << "drop"
                                       << "no_reply";
    }

    void failuresEndTheCall()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        QFETCH(QString, code);
        Messenger messenger;
        messenger.setHandler("known", [](const MethodCall &call, MethodReply reply) {
            if (call.method == "fail")
                reply.error("boom", "it failed");
            else if (call.method == "drop")
                return; // the reply goes out of scope unanswered
            else
                reply.notImplemented();
        });
        std::optional<MethodResult> result;
        messenger.send(channel, {method, {}}, [&](MethodResult r) { result = r; });
        QTRY_VERIFY(result);
        // A failed call still reaches the callback; errorCode is dereferenced only once the result
        // is known to be an error.
        QVERIFY(result->isError());
        QCOMPARE(*result->errorCode, code);
    }

    void aOneMethodChannelAnswersOnlyThatMethod()
    {
        Messenger messenger;
        // The helper wraps a plain function into a handler for one method name. Any other name,
        // such as "set" below, must get the same code as an explicit notImplemented().
        messenger.setHandler("facts", answeringOneMethod("get", [] { return QVariant("value"); }));
        std::optional<MethodResult> known, unknown;
        messenger.send("facts", {"get", {}}, [&](MethodResult r) { known = r; });
        // Sent before the first call is answered, so two calls are open on one channel and each
        // result has to find its own callback.
        messenger.send("facts", {"set", {}}, [&](MethodResult r) { unknown = r; });
        QTRY_VERIFY(known && unknown);
        QCOMPARE(known->value.toString(), QString("value"));
        QCOMPARE(unknown->errorCode, std::optional<QString>("not_implemented"));
    }

    void secondAnswerIsIgnored()
    {
        Messenger messenger;
        messenger.setHandler("twice", [](const MethodCall &, MethodReply reply) {
            reply.success(1);
            reply.success(2);
        });
        // Counts the callbacks instead of keeping the result, since a second result would just
        // overwrite the first and go unnoticed.
        int calls = 0;
        messenger.send("twice", {"m", {}}, [&](MethodResult) { ++calls; });
        QTRY_COMPARE(calls, 1);
        QVERIFY(test::postedBeforeNowHandled()); // a second answer was posted before it
        QCOMPARE(calls, 1);
    }

    void answerAfterMessengerIsGoneIsDropped()
    {
        // Both variables live outside the inner block: the reply has to outlast the messenger, and
        // a callback that ran by mistake would still have a valid flag to set.
        std::optional<MethodReply> kept;
        bool called = false;
        {
            Messenger messenger;
            messenger.setHandler("keep", [&](const MethodCall &, MethodReply reply) { kept = reply; });
            messenger.send("keep", {"m", {}}, [&](MethodResult) { called = true; });
            // The handler must have run before the block ends and destroys the messenger;
            // otherwise kept would be empty and could not be dereferenced below.
            QTRY_VERIFY(kept);
        }
        // Answering now must neither touch the destroyed messenger nor run the callback. The wait
        // that follows gives a wrongly posted answer time to show up.
        kept->success(1);
        QVERIFY(test::postedBeforeNowHandled());
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TstMessenger)
#include "tst_messenger.moc"
