#include "app/core/router/app_router.h"
#include "tests/support/app_harness.h"

#include <QTest>

using namespace ostrevin;

namespace {
// Counts the frame requests a window receives.
class UpdateRequests : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::UpdateRequest ? 1 : 0;
        return false;
    }
};
} // namespace

// How the page stack reaches the screen: a switch asks for its frame on the next turn
// of the loop instead of after Qt's update timer.
class TstRouterView : public QObject {
    Q_OBJECT

private slots:
    void aPageSwitchQueuesItsFrame()
    {
        test::AppHarness app;
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        QCoreApplication::sendPostedEvents(); // whatever start-up left queued
        UpdateRequests requests;
        app.window()->installEventFilter(&requests);

        app.router()->go("/register");
        QCOMPARE(requests.count, 0); // nothing drawn inside the switch itself
        QCoreApplication::sendPostedEvents(app.window(), QEvent::UpdateRequest);
        QCOMPARE(requests.count, 1);
        QVERIFY(app.item("fullNameField"));
    }
};

QTEST_MAIN(TstRouterView)
#include "tst_router_view.moc"
