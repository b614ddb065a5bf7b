/*
 * Checks the loading button in a real Qt Quick window: what sets it off, how it looks while busy,
 * its size and its accessible name. init() shows the page anew before each test function and data
 * row and looks the button up again, so each test starts with an idle button. Tests switch to busy
 * by setting the loading property and expect the change at once, without waiting.
 */
#include "app/core/theme/spinner.h"
#include "tests/app/core/theme/quick_harness.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ostrevin;

namespace {

// The text field is there as a measure: the button must come out as wide as its neighbour in the
// same layout.
const QByteArray page = R"(
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        AuthTextField { objectName: "field"; label: "Email"; hint: "x"; iconName: "mail" }
        LoadingButton { objectName: "button"; label: "Bejelentkezés" }
        Item { Layout.fillHeight: true }
    }
)";

} // namespace

class TestLoadingButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_quick = std::make_unique<test::QuickHarness>(); }
    void init();
    void presses_data();
    void presses();
    void busyShowsSpinnerInsteadOfLabel();
    void takesTheWidthItIsGiven();
    void isNamedByItsLabel();

private:
    std::unique_ptr<test::QuickHarness> m_quick;
    std::unique_ptr<QQuickWindow> m_window;
    // Not owned: the button belongs to m_window and is looked up again whenever init() replaces
    // the window.
    QQuickItem *m_button = nullptr;
};

void TestLoadingButton::init()
{
    QTest::failOnWarning(QRegularExpression(u".*"_qs));
    m_window = m_quick->show(page);
    QVERIFY(m_window);
    m_button = test::findItem(m_window.get(), "button");
    QVERIFY(m_button);
}

// Four ways to press times idle or busy give eight rows; idle expects exactly one activation and
// busy none.
void TestLoadingButton::presses_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("activations");

    for (const QString &press : {u"click"_qs, u"Enter"_qs, u"Return"_qs, u"Space"_qs}) {
        QTest::addRow("idle, %s", qPrintable(press)) << press << false << 1;
        QTest::addRow("busy, %s", qPrintable(press)) << press << true << 0;
    }
}

void TestLoadingButton::presses()
{
    QFETCH(QString, press);
    QFETCH(bool, loading);
    QFETCH(int, activations);

    QSignalSpy activated(m_button, SIGNAL(activated()));
    // The button has the keyboard focus when the request starts.
    m_button->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(m_button->hasActiveFocus());
    // Set only after the button has the focus, as when a user presses it and the request begins. A
    // second key press in that state must not activate it again.
    m_button->setProperty("loading", loading);

    if (press == u"click")
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(m_button));
    else
        QTest::keyClick(m_window.get(),
                        press == u"Enter"        ? Qt::Key_Enter
                            : press == u"Return" ? Qt::Key_Return
                                                 : Qt::Key_Space);
    QCOMPARE(int(activated.count()), activations);
}

void TestLoadingButton::busyShowsSpinnerInsteadOfLabel()
{
    auto *spinner = m_button->findChild<Spinner *>();
    QVERIFY(spinner);
    QQuickItem *caption = nullptr;
    // The label has no name to search by, so it is found by its text; the button itself is left
    // out in case it has the same text property.
    for (QQuickItem *item : m_button->findChildren<QQuickItem *>()) {
        if (item->property("text").toString() == u"Bejelentkezés"_qs && item != m_button)
            caption = item;
    }
    QVERIFY(caption);

    QVERIFY(caption->isVisible());
    QVERIFY(!spinner->isVisible());
    // An idle button must not keep a hidden animation running, so this is checked apart from
    // visibility.
    QVERIFY(!spinner->animating());
    QVERIFY(m_button->isEnabled());

    m_button->setProperty("loading", true);
    QVERIFY(!caption->isVisible());
    QVERIFY(spinner->isVisible());
    QVERIFY(spinner->animating());
    QCOMPARE(spinner->size(), QSizeF(22, 22));
    QCOMPARE(spinner->color(), QColor(Qt::white));
    QCOMPARE(spinner->strokeWidth(), 2.4);
    // The spinner takes the middle of the button, wherever the label was.
    QCOMPARE(test::centreOf(spinner), test::centreOf(m_button));
    QVERIFY(!m_button->isEnabled());

    m_button->setProperty("loading", false);
    // Going back to idle has to undo everything, or the button would stay disabled after its first
    // request.
    QVERIFY(caption->isVisible());
    QVERIFY(!spinner->animating());
    QVERIFY(m_button->isEnabled());
}

void TestLoadingButton::takesTheWidthItIsGiven()
{
    QQuickItem *field = test::findItem(m_window.get(), "field");
    QCOMPARE(m_button->width(), field->width());
    QVERIFY(m_button->height() >= 48);
}

void TestLoadingButton::isNamedByItsLabel()
{
    // The name must hold while busy too, although the caption that shows the same text is hidden
    // then.
    QCOMPARE(test::accessibleName(m_button), u"Bejelentkezés"_qs);
    m_button->setProperty("loading", true);
    QCOMPARE(test::accessibleName(m_button), u"Bejelentkezés"_qs);
}

QTEST_MAIN(TestLoadingButton)
#include "tst_loading_button.moc"
