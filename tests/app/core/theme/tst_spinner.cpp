#include "app/core/theme/app_theme.h"
#include "app/core/theme/spinner.h"
#include "tests/app/core/theme/quick_harness.h"

#include <QElapsedTimer>
#include <QSGRendererInterface>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace ostrevin;

namespace {

// Counts the frames that a window puts on screen. The render thread (if any) reports
// them, hence the atomics.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow *window) : m_window(window)
    {
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window, [this] { m_synced = true; }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                ++m_frames;
                if (m_synced)
                    m_caughtUp = true;
            },
            Qt::DirectConnection);
    }
    int frames() const { return m_frames; }
    void reset() { m_frames = 0; }

    // Asks for one frame and waits until it is on screen, so that what follows counts
    // only the frames asked for afterwards: every change made before this call is in
    // that frame, since its synchronisation began after the call. (A frame already
    // under way when asked, synchronised earlier, does not count as the one awaited.)
    bool settle()
    {
        m_synced = false;
        m_caughtUp = false;
        m_window->update();
        const bool shown = QTest::qWaitFor([this] { return m_caughtUp.load(); }, 30000);
        reset();
        return shown;
    }

    // The event that ends a check that nothing drew: a timer of the test, due after
    // several of the spinner's frame intervals, then a frame asked for after it. Timers
    // fire in the order they are due and frames come in order, so a frame the spinner
    // asked for comes before that one. The frames counted since settle(), that one
    // included; -1 when it did not come.
    int framesUntilMarker()
    {
        bool fired = false;
        QTimer::singleShot(6 * 1000 / Spinner::framesPerSecond, Qt::PreciseTimer, m_window, [&fired] { fired = true; });
        if (!QTest::qWaitFor([&fired] { return fired; }, 30000))
            return -1;
        m_synced = false;
        m_caughtUp = false;
        m_window->update();
        return QTest::qWaitFor([this] { return m_caughtUp.load(); }, 30000) ? m_frames.load() : -1;
    }

private:
    QQuickWindow *m_window;
    std::atomic<int> m_frames = 0;
    std::atomic<bool> m_synced = false;
    std::atomic<bool> m_caughtUp = false;
};

const QByteArray spinnerWindow = R"(
    color: "white"
    Item {
        objectName: "holder"
        anchors.fill: parent
        Spinner { objectName: "spinner"; anchors.centerIn: parent; running: false }
    }
)";

} // namespace

class TestSpinner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_qs)); }
    void drawsNothingWhenIdle_data();
    void drawsNothingWhenIdle();
    void runningSpinnerPacesItsFrames();
    void stopsWhenHiddenAndResumesWhenShown();
    void splashScreenShowsRunningSpinner();

private:
    std::unique_ptr<test::QuickHarness> m_quick;
};

void TestSpinner::initTestCase() { m_quick = std::make_unique<test::QuickHarness>(); }

void TestSpinner::drawsNothingWhenIdle_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("holderVisible");

    QTest::newRow("stopped") << false << true << true;
    QTest::newRow("hidden") << true << false << true;
    QTest::newRow("inside a hidden item") << true << true << false;
}

void TestSpinner::drawsNothingWhenIdle()
{
    QFETCH(bool, running);
    QFETCH(bool, visible);
    QFETCH(bool, holderVisible);

    auto window = m_quick->show(spinnerWindow);
    QVERIFY(window);
    auto *spinner = test::findItem<Spinner>(window.get(), "spinner");
    auto *holder = test::findItem(window.get(), "holder");
    FrameCounter counter(window.get());
    holder->setVisible(holderVisible);
    spinner->setVisible(visible);
    spinner->setRunning(running);
    QCOMPARE(spinner->animating(), false);

    QVERIFY(counter.settle());
    QCOMPARE(counter.framesUntilMarker(), 1); // the asked-for frame alone
    QCOMPARE(spinner->animating(), false);
}

void TestSpinner::runningSpinnerPacesItsFrames()
{
    auto window = m_quick->show(spinnerWindow);
    QVERIFY(window);
    auto *spinner = test::findItem<Spinner>(window.get(), "spinner");
    FrameCounter counter(window.get());
    QVERIFY(counter.settle());

    QElapsedTimer clock;
    clock.start();
    spinner->setRunning(true);
    QVERIFY(spinner->animating());
    // At least a second to measure the pace over, and until the frames have come: a
    // loaded machine may draw fewer in that second, never more.
    QVERIFY2(QTest::qWaitFor([&] { return clock.elapsed() >= 1000 && counter.frames() >= 2; }, 30000),
             "the running spinner did not animate");
    const int frames = counter.frames();
    const qint64 elapsed = clock.elapsed();
    qInfo("running spinner: %d frames in %lld ms (graphics API %d)", frames, elapsed,
          int(window->rendererInterface()->graphicsApi()));

    // Frames are never asked for more often than 60 times a second (a stall only ever
    // makes fewer), whatever the render loop would manage.
    QVERIFY2(frames <= elapsed * Spinner::framesPerSecond / 1000 + 2, qPrintable(QString::number(frames)));
}

void TestSpinner::stopsWhenHiddenAndResumesWhenShown()
{
    auto window = m_quick->show(spinnerWindow);
    QVERIFY(window);
    auto *spinner = test::findItem<Spinner>(window.get(), "spinner");
    auto *holder = test::findItem(window.get(), "holder");
    FrameCounter counter(window.get());
    spinner->setRunning(true);
    QTRY_VERIFY(counter.frames() >= 2);

    holder->setVisible(false);
    QCOMPARE(spinner->animating(), false);
    QVERIFY(counter.settle());
    QCOMPARE(counter.framesUntilMarker(), 1); // the asked-for frame alone

    holder->setVisible(true);
    QVERIFY(spinner->animating());
    QTRY_VERIFY(counter.frames() >= 2);

    window->hide();
    QCOMPARE(spinner->animating(), false);
}

void TestSpinner::splashScreenShowsRunningSpinner()
{
    auto window = m_quick->show(R"(SplashScreen { objectName: "splash"; anchors.fill: parent })");
    QVERIFY(window);
    auto *splash = test::findItem(window.get(), "splash");
    auto *spinner = splash->findChild<Spinner *>();
    QVERIFY(spinner);
    QVERIFY(spinner->animating());
    QCOMPARE(spinner->color(), QColor::fromRgba(AppTheme::light().colorScheme.primary));
    QCOMPARE(test::centreOf(spinner), test::centreOf(splash));
}

QTEST_MAIN(TestSpinner)
#include "tst_spinner.moc"
