/*
 * Checks which page stack results from a sign-in status and a requested location. routeGuard is
 * tested alone as a table and then through AppRouter, which follows a StatusSignal: a new status
 * runs the guard again, and go and push change the stack and emit stackChanged. The stack is
 * inspected directly after each call, so the router must settle redirects synchronously. The last
 * table checks that query values survive encoding and parsing.
 */
#include "app/core/router/app_router.h"
#include "app/core/router/location.h"
#include "app/core/router/route_guard.h"

#include <QSignalSpy>
#include <QTest>

using namespace ostrevin;

// Needed to carry the enum as a test column, since QTest stores columns by metatype. The macro has
// to stand at global scope, hence the qualified name.
Q_DECLARE_METATYPE(ostrevin::AuthStatus)

class TstAppRouter : public QObject {
    Q_OBJECT

    static QStringList locations(const AppRouter &router)
    {
        // The order is that of the stack, from the bottom page to the visible one.
        QStringList result;
        for (const PageEntry &entry : router.stack())
            result << entry.location;
        return result;
    }

private slots:
    void guardTable_data()
    {
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // empty: stay
        const QStringList flow{"/login", "/register", "/forgot-password", "/verify-email"};
        QTest::newRow("unknown splash") << AuthStatus::unknown << "/splash"
                                        << "";
        // While the status is unknown, every path tried except the splash itself leads to the
        // splash, including one that has no page.
        for (const QString &path : flow + QStringList{"/", "/nowhere"})
            QTest::addRow("unknown %s", qPrintable(path)) << AuthStatus::unknown << path << "/splash";
        QTest::newRow("signed out splash") << AuthStatus::unauthenticated << "/splash"
                                           << "/login";
        // The four sign-in pages are open to a signed-out user; home and unknown paths lead to
        // /login.
        for (const QString &path : flow)
            QTest::addRow("signed out %s", qPrintable(path)) << AuthStatus::unauthenticated << path << "";
        QTest::newRow("signed out home") << AuthStatus::unauthenticated << "/"
                                         << "/login";
        QTest::newRow("signed out other") << AuthStatus::unauthenticated << "/nowhere"
                                          << "/login";
        QTest::newRow("signed in splash") << AuthStatus::authenticated << "/splash"
                                          << "/";
        // The same four pages send a signed-in user home.
        for (const QString &path : flow)
            QTest::addRow("signed in %s", qPrintable(path)) << AuthStatus::authenticated << path << "/";
        QTest::newRow("signed in home") << AuthStatus::authenticated << "/"
                                        << "";
        // The guard lets an unknown path through for a signed-in user, which leaves it to the
        // router to show the not-found page.
        QTest::newRow("signed in other") << AuthStatus::authenticated << "/nowhere"
                                         << "";
    }

    void guardTable()
    {
        QFETCH(AuthStatus, status);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // "No redirect" and an empty text both compare as empty, so an expected "" means that the
        // guard let the path stand.
        QCOMPARE(routeGuard(status, path).value_or(QString()), expected);
    }

    void initialLocation_data()
    {
        QTest::addColumn<QString>("platformRoute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default route") << "/"
                                       << "/login";
        QTest::newRow("empty") << ""
                               << "/login";
        // An empty path with a query becomes / and keeps the query. It no longer equals the
        // default route, so it is not replaced by /login.
        QTest::newRow("empty path with query") << "?a=1"
                                               << "/?a=1";
        QTest::newRow("other") << "/register"
                               << "/register";
    }

    void initialLocation()
    {
        QFETCH(QString, platformRoute);
        QFETCH(QString, expected);
        QCOMPARE(AppRouter::initialLocation(platformRoute), expected);
    }

    void startGoesThroughTheSplash()
    {
        // The router keeps a pointer to the signal, so the signal is declared first and destroyed
        // last. Its status starts as unknown, which is why the splash shows although the initial
        // location for / is /login.
        StatusSignal status;
        AppRouter router(&status, "/");
        QCOMPARE(locations(router), QStringList{"/splash"});
        status.set(AuthStatus::unauthenticated);
        QCOMPARE(locations(router), QStringList{"/login"});

        // A fresh signal and router, so that this case starts at the splash too and not at /login.
        StatusSignal signedIn;
        AppRouter home(&signedIn, "/");
        signedIn.set(AuthStatus::authenticated);
        QCOMPARE(locations(home), QStringList{"/"});
        QCOMPARE(home.stack().last().page, QString("HomeScreen.qml"));
    }

    void queryIsDecodedAndKeptOutOfMatching()
    {
        StatusSignal status;
        status.set(AuthStatus::unauthenticated);
        AppRouter router(&status, "/");
        // The path matches regardless of case, and the query is decoded: %2B gives +, %40 gives @
        // and the bytes C3 A9 give é.
        router.go("/Verify-Email?email=anna%2Btest%40p%C3%A9lda.hu");
        QCOMPARE(router.stack().last().matchedPath, QString("/verify-email"));
        QCOMPARE(router.pageProperties(0).value("email").toString(), QString::fromUtf8("anna+test@példa.hu"));
        // The same page without a query must show an empty address, not the one left from the
        // previous visit.
        router.go("/verify-email");
        QCOMPARE(router.pageProperties(0).value("email").toString(), QString());
    }

    void unknownStatusLosesTheQuery()
    {
        StatusSignal status;
        AppRouter router(&status, "/");
        // The redirect replaces the location as a whole; neither the path nor the address is kept
        // for later.
        router.go("/verify-email?email=a%40b.hu");
        QCOMPARE(locations(router), QStringList{"/splash"});
    }

    void pushKeepsThePageBelowAndGoReplacesAll()
    {
        StatusSignal status;
        status.set(AuthStatus::unauthenticated);
        AppRouter router(&status, "/");
        // Created after the router, so the signal count starts with the push and leaves out the
        // building of the first stack.
        QSignalSpy changes(&router, &AppRouter::stackChanged);
        router.push("/register");
        QCOMPARE(locations(router), (QStringList{"/login", "/register"}));
        // The argument tells the two changes apart: false when a page was put on top, true when
        // the stack was replaced. takeFirst removes the record, so the next call reads the next
        // signal.
        QCOMPARE(changes.takeFirst().at(0).toBool(), false);
        router.go("/login");
        QCOMPARE(locations(router), QStringList{"/login"});
        QCOMPARE(changes.takeFirst().at(0).toBool(), true);
    }

    void redirectHappensOnceAndOnlyOnRealChanges()
    {
        StatusSignal status;
        status.set(AuthStatus::unauthenticated);
        AppRouter router(&status, "/");
        QSignalSpy changes(&router, &AppRouter::stackChanged);
        router.go("/"); // signed out: one redirect to the sign-in screen
        QCOMPARE(locations(router), QStringList{"/login"});
        // The request and its redirect together give one signal, so a listener does not see the
        // intermediate / page.
        QCOMPARE(changes.size(), 1);
        status.set(AuthStatus::unauthenticated); // same value: the guard does not run
        QCOMPARE(changes.size(), 1);
        status.set(AuthStatus::authenticated);
        QCOMPARE(locations(router), QStringList{"/"});
        QCOMPARE(changes.size(), 2);
        // A signed-in user is sent from the splash back to /, which is already showing, so the
        // stack ends up as before.
        router.go("/splash");
        QCOMPARE(locations(router), QStringList{"/"});
    }

    void unknownLocationOfASignedInUserShowsNotFound()
    {
        StatusSignal status;
        status.set(AuthStatus::authenticated);
        AppRouter router(&status, "/");
        router.go("/nowhere");
        QCOMPARE(router.stack().last().page, QString("NotFoundPage.qml"));
        // The error text names the location that was asked for.
        QVERIFY(router.pageProperties(0).value("errorText").toString().contains("/nowhere"));
    }

    void percentEncoding_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("at sign") << "a@b.hu"
                                 << "a%40b.hu";
        // The plus has to be escaped, because many query readers take a bare + for a blank.
        QTest::newRow("plus") << "a+b@c.hu"
                              << "a%2Bb%40c.hu";
        QTest::newRow("blank") << "a b"
                               << "a%20b";
        // Characters outside ASCII are escaped byte by byte in UTF-8: é is C3 A9, and the emoji
        // below takes four bytes.
        QTest::newRow("accented") << QString::fromUtf8("é") << "%C3%A9";
        QTest::newRow("emoji") << QString::fromUtf8("😀") << "%F0%9F%98%80";
        // These marks stay as they are, the same set that JavaScript's encodeURIComponent leaves
        // alone.
        QTest::newRow("kept marks") << "-_.!~*'()"
                                    << "-_.!~*'()";
        QTest::newRow("reserved") << "/?&=#%"
                                  << "%2F%3F%26%3D%23%25";
    }

    void percentEncoding()
    {
        QFETCH(QString, input);
        QFETCH(QString, encoded);
        QCOMPARE(encodeQueryComponent(input), encoded);
        // The way back must restore the input. In the reserved row an unescaped & or # would end
        // the value early, and a bare % would be read as the start of an escape.
        QCOMPARE(Location::parse("/verify-email?email=" + encoded).queryValue("email"), input);
    }
};

QTEST_GUILESS_MAIN(TstAppRouter)
#include "tst_app_router.moc"
