#include "app/core/network/api_client.h"
#include "app/features/auth/data/auth_repository.h"
#include "tests/support/app_harness.h"

#include <QTest>

using namespace ostrevin;

class TstLoginScreen : public QObject {
    Q_OBJECT

private slots:
    void startsSignedOutOnTheSignInScreen()
    {
        test::AppHarness app;
        QVERIFY(app.start());
        QVERIFY(app.waitForLocation("/login"));
        QTRY_VERIFY(app.item("emailField"));
        app.window()->grabWindow().save("/tmp/login-test.png");
    }
};

QTEST_MAIN(TstLoginScreen)
#include "tst_login_screen.moc"
