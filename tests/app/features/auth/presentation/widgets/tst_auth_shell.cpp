#include "tests/app/core/theme/quick_harness.h"

#include <QFont>
#include <QImage>
#include <QSet>
#include <QTest>

#include <memory>

using namespace ostrevin;

namespace {

// As the screens use it: the kit's fields, a link on the right, a button.
QByteArray shell(int fields)
{
    QByteArray content;
    for (int i = 0; i < fields; ++i)
        content += "AuthTextField { objectName: \"field" + QByteArray::number(i)
            + "\"; label: \"Mező\"; hint: \"x\" }\n";
    return R"(
        AuthShell {
            objectName: "shell"
            anchors.fill: parent
            title: "Üdv újra!"
            subtitle: "Jelentkezz be a fiókodba a folytatáshoz."
            )"
        + content + R"(
            TextLinkButton { objectName: "link"; text: "Elfelejtett jelszó?"; Layout.alignment: Qt.AlignRight }
            LoadingButton { objectName: "button"; label: "Bejelentkezés" }
        }
    )";
}

} // namespace

class TestAuthShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_quick = std::make_unique<test::QuickHarness>(); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_qs)); }
    void columnIsCentredAndAtMost420Wide_data();
    void columnIsCentredAndAtMost420Wide();
    void brandBoltIsSolid();
    void scrollsOnlyWhenTooShort_data();
    void scrollsOnlyWhenTooShort();

private:
    std::unique_ptr<test::QuickHarness> m_quick;
};

void TestAuthShell::columnIsCentredAndAtMost420Wide_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<qreal>("columnWidth");

    QTest::newRow("narrow window") << 360 << 360.0 - 2 * 24;
    QTest::newRow("just wide enough") << 468 << 420.0;
    QTest::newRow("wide window") << 1400 << 420.0;
}

void TestAuthShell::columnIsCentredAndAtMost420Wide()
{
    QFETCH(int, windowWidth);
    QFETCH(qreal, columnWidth);

    auto window = m_quick->show(shell(2), {windowWidth, 800});
    QVERIFY(window);
    QQuickItem *field = test::findItem(window.get(), "field0");
    QQuickItem *link = test::findItem(window.get(), "link");
    QQuickItem *button = test::findItem(window.get(), "button");
    auto *brand = window->findChild<QQuickItem *>(u"brandMark"_qs);
    QVERIFY(field && link && button && brand);

    // Fields and button span the column; the brand mark starts at its left edge and the
    // link ends at its right edge.
    QTRY_COMPARE(field->width(), columnWidth);
    QCOMPARE(button->width(), columnWidth);
    const qreal left = field->mapToScene({0, 0}).x();
    QCOMPARE(left, (windowWidth - columnWidth) / 2);
    QCOMPARE(button->mapToScene({0, 0}).x(), left);
    QCOMPARE(brand->mapToScene({0, 0}).x(), left);
    QCOMPARE(link->mapToScene({link->width(), 0}).x(), left + columnWidth);
    // Centred vertically: as much room above the brand mark as below the button.
    const qreal above = brand->mapToScene({0, 0}).y();
    const qreal below = 800 - button->mapToScene({0, button->height()}).y();
    QVERIFY2(qAbs(above - below) <= 1, qPrintable(u"%1 above, %2 below"_qs.arg(above).arg(below)));
}

namespace {
// Background pixels that the white glyph encloses: none for a solid glyph, the whole
// inside for an outline. A flood fill from the edge of the icon's box over the
// background leaves exactly the enclosed ones.
int enclosedBackground(const QImage &image, const QQuickItem *item)
{
    const QRect area =
        item->mapRectToScene(QRectF(-2, -2, item->width() + 4, item->height() + 4)).toRect().intersected(image.rect());
    const auto ink = [&](QPoint p) { return qGray(image.pixel(p)) > 150; };
    QSet<quint64> reached;
    QList<QPoint> todo;
    const auto key = [](QPoint p) { return (quint64(p.x()) << 32) | quint32(p.y()); };
    for (int x = area.left(); x <= area.right(); ++x)
        todo << QPoint(x, area.top()) << QPoint(x, area.bottom());
    for (int y = area.top(); y <= area.bottom(); ++y)
        todo << QPoint(area.left(), y) << QPoint(area.right(), y);
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        if (!area.contains(p) || ink(p) || reached.contains(key(p)))
            continue;
        reached.insert(key(p));
        todo << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
    }
    int enclosed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            enclosed += !ink(QPoint(x, y)) && !reached.contains(key(QPoint(x, y))) ? 1 : 0;
    return enclosed;
}
} // namespace

void TestAuthShell::brandBoltIsSolid()
{
    // The brand mark's bolt beside the same bolt drawn as the rounded outline.
    auto window = m_quick->show(R"(
        Row {
            spacing: 20
            BrandMark { objectName: "brand" }
            Rectangle {
                width: 36; height: 36; color: Theme.primary
                MaterialIcon { objectName: "outline"; anchors.centerIn: parent; name: "bolt"; rounded: true; size: 22; color: "white" }
            }
        }
    )");
    QVERIFY(window);
    auto *bolt = window->findChild<QQuickItem *>(u"brandBolt"_qs);
    QQuickItem *outline = test::findItem(window.get(), "outline");
    QVERIFY(bolt && outline);
    const QImage image = window->grabWindow();
    const int solid = enclosedBackground(image, bolt);
    const int hollow = enclosedBackground(image, outline);
    // The comparison shows the measure works: the outline encloses its inside.
    QVERIFY2(hollow >= 10, qPrintable(u"the outline bolt encloses %1 px: icon fonts missing?"_qs.arg(hollow)));
    QVERIFY2(solid <= 2, qPrintable(u"the brand bolt encloses %1 px of background: drawn hollow"_qs.arg(solid)));
    // From the shipped cut of the font: the system's whole Material Icons is not loaded.
    QCOMPARE(bolt->property("font").value<QFont>().family(), u"Ostrevin Filled Icons"_qs);
}

void TestAuthShell::scrollsOnlyWhenTooShort_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("tall window") << 800 << false;
    QTest::newRow("short window") << 300 << true;
}

void TestAuthShell::scrollsOnlyWhenTooShort()
{
    QFETCH(int, windowHeight);
    QFETCH(bool, scrolls);

    auto window = m_quick->show(shell(3), {420, windowHeight});
    QVERIFY(window);
    auto *flick = window->findChild<QQuickItem *>(u"scroller"_qs);
    QVERIFY(flick);
    QTRY_COMPARE(flick->property("interactive").toBool(), scrolls);
    if (!scrolls)
        return;

    // Tabbing to the last field brings it into view.
    const QList<QQuickItem *> inputs = [&] {
        QList<QQuickItem *> found;
        for (QObject *field : window->findChildren<QObject *>()) {
            if (field->metaObject()->indexOfProperty("obscured") >= 0)
                found.append(field->property("input").value<QQuickItem *>());
        }
        return found;
    }();
    QCOMPARE(inputs.size(), 3);
    QQuickItem *last = inputs.last();
    QVERIFY(last->mapToScene({0, last->height()}).y() > windowHeight);
    last->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(last->mapToScene({0, last->height()}).y() <= windowHeight);
    QVERIFY(flick->property("contentY").toReal() > 0);
}

QTEST_MAIN(TestAuthShell)
#include "tst_auth_shell.moc"
