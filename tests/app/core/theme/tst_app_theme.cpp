/*
 * Checks the light theme from its generated colour table up to what QML sees and what the fonts
 * draw. The generator's JSON fixture, colours pinned in the code and literal style values serve as
 * expectations, and AppTheme::light() or the token table supplies the actual values, mostly one
 * data row per role, style or expression. Roles are read through the member pointers in
 * tokens::colorRoles, so one loop covers the whole table. The font and QML checks depend on the
 * harness that initTestCase builds, because it registers the shipped fonts and owns the QML
 * engine. The last test takes those fonts away and puts them back when it ends.
 */
#include "app/core/theme/app_theme.h"
#include "app/core/theme/font_families.h"
#include "app/core/theme/font_registry.h"
#include "tests/app/core/theme/quick_harness.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

#include <memory>

using namespace ostrevin;

namespace {

// The reference generator's own answer for the seed, written by tools/theme in the same
// run as the token table: comparing the two guards against drift (a table edited by hand,
// or regenerated for another seed without the fixture), not the colours themselves.
QJsonObject generatorRoles()
{
    // The directory comes in as a string literal from the build and is joined to the file name at
    // compile time.
    QFile file(QStringLiteral(OSTREVIN_FIXTURES_DIR "/tonal_spot_FF4F5BD5.json"));
    // qFatal ends the whole run: without the fixture each expected colour would read as 0 and bury
    // the cause under a failure per role.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture missing: %s", qPrintable(file.fileName()));
    // Malformed JSON or a missing "roles" object gives an empty object here instead of an error;
    // the size comparison in tokenTableHasEveryGeneratedRole is what exposes it.
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("roles")).toObject();
}

// Reads the text as base 16, so "FF4F5BD5" becomes 0xFF4F5BD5, alpha first. A role absent from the
// fixture gives an empty string and hence 0, fully transparent black, which differs from an opaque
// table colour.
QRgb argb(const QJsonValue &hex) { return hex.toString().toUInt(nullptr, 16); }

// Returns a reference into the theme passed in, so that theme must outlive its use. The name must
// be one of the keys below: for another, value() gives a null member pointer, which must not be
// dereferenced.
const TextStyle &styleNamed(const TextTheme &theme, const QString &name)
{
    // Maps names to member pointers instead of styles, so one static table serves whichever theme
    // is passed.
    static const QHash<QString, const TextStyle TextTheme::*> byName{
        {u"displayLarge"_qs, &TextTheme::displayLarge},     {u"displayMedium"_qs, &TextTheme::displayMedium},
        {u"displaySmall"_qs, &TextTheme::displaySmall},     {u"headlineLarge"_qs, &TextTheme::headlineLarge},
        {u"headlineMedium"_qs, &TextTheme::headlineMedium}, {u"headlineSmall"_qs, &TextTheme::headlineSmall},
        {u"titleLarge"_qs, &TextTheme::titleLarge},         {u"titleMedium"_qs, &TextTheme::titleMedium},
        {u"titleSmall"_qs, &TextTheme::titleSmall},         {u"bodyLarge"_qs, &TextTheme::bodyLarge},
        {u"bodyMedium"_qs, &TextTheme::bodyMedium},         {u"bodySmall"_qs, &TextTheme::bodySmall},
        {u"labelLarge"_qs, &TextTheme::labelLarge},         {u"labelMedium"_qs, &TextTheme::labelMedium},
        {u"labelSmall"_qs, &TextTheme::labelSmall},
    };
    return theme.*byName.value(name);
}

// The row's two colours, as hex for a readable failure.
void compareColourRow()
{
    // The _data function of the calling test must declare two QRgb columns with exactly these
    // names. A failing QCOMPARE returns from this helper only, so callers should have nothing
    // after the call that relies on it having passed.
    QFETCH(QRgb, expected);
    QFETCH(QRgb, actual);
    QCOMPARE(QString::number(actual, 16), QString::number(expected, 16));
}

} // namespace

// Qt Test calls initTestCase first and then the slots in the order declared; a slot ending in
// _data fills the rows for the slot of the same name without the suffix. If initTestCase fails,
// the tests are not run.
class TestAppTheme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tokenTableHasEveryGeneratedRole();
    void tokenTableHasNotDriftedFromTheGeneratorRun_data();
    void tokenTableHasNotDriftedFromTheGeneratorRun();
    void tonalSpotRolesAreTheReferenceValues_data();
    void tonalSpotRolesAreTheReferenceValues();
    void lightSchemeReplacesThreeRoles_data();
    void lightSchemeReplacesThreeRoles();
    void textStyles_data();
    void textStyles();
    void fieldFrames_data();
    void fieldFrames();
    void buttons();
    void fontsResolveToShippedFamilies_data();
    void fontsResolveToShippedFamilies();
    void iconsDrawAsOneGlyph_data();
    void iconsDrawAsOneGlyph();
    void qmlSingleton_data();
    void qmlSingleton();
    void missingFontsFallBack();

private:
    // Built in initTestCase and kept until the test object goes, since qmlSingleton borrows its
    // engine for each row.
    std::unique_ptr<test::QuickHarness> m_quick;
};

void TestAppTheme::initTestCase()
{
    m_quick = std::make_unique<test::QuickHarness>(); // registers the shipped fonts
    // Application font ids count from 0, so id 0 without families means that nothing was
    // registered. Stopping here gives one clear message in place of many wrong-family failures.
    QVERIFY2(!QFontDatabase::applicationFontFamilies(0).isEmpty(), "no shipped font registered; build ostrevin_assets");
}

void TestAppTheme::tokenTableHasEveryGeneratedRole()
{
    const QJsonObject roles = generatorRoles();
    // Equal counts together with the loop's one-way lookup show that both sides hold the same
    // roles, as long as the table names none twice. The loop alone would miss a role that only the
    // fixture has.
    QCOMPARE(qsizetype(tokens::colorRoles.size()), roles.size());
    for (const tokens::ColorRole &role : tokens::colorRoles)
        QVERIFY2(roles.contains(QLatin1StringView(role.name.data(), qsizetype(role.name.size()))), role.name.data());
    // Ties the table to the seed in the fixture's file name.
    QCOMPARE(tokens::tonalSpotSeed, 0xFF4F5BD5u);
}

void TestAppTheme::tokenTableHasNotDriftedFromTheGeneratorRun_data()
{
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<QRgb>("actual");
    const QJsonObject roles = generatorRoles();
    for (const tokens::ColorRole &role : tokens::colorRoles) {
        const QString name = QString::fromLatin1(role.name.data(), qsizetype(role.name.size()));
        // The role's name becomes the row's tag, so a failure says which colour drifted. The
        // member pointer picks that role out of the generated scheme.
        QTest::newRow(qPrintable(name)) << argb(roles.value(name)) << QRgb(tokens::tonalSpotLight.*role.member);
    }
}

void TestAppTheme::tokenTableHasNotDriftedFromTheGeneratorRun() { compareColourRow(); }

// A few roles pinned to values known apart from tools/theme and its fixture: computed
// by hand-run @material/material-color-utilities 0.4.0 (npm), with
// `new SchemeTonalSpot(Hct.fromInt(0xFF4F5BD5), false, 0)` and
// `MaterialDynamicColors.<role>.getArgb(scheme)`. A generator run that went wrong
// (another seed, the dark scheme, another variant) would keep the fixture and the
// table agreeing; it fails here.
void TestAppTheme::tonalSpotRolesAreTheReferenceValues_data()
{
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<QRgb>("actual");
    const QHash<QString, QRgb> reference{{u"primary"_qs, 0xFF545A92},
                                         {u"onPrimary"_qs, 0xFFFFFFFF},
                                         {u"primaryContainer"_qs, 0xFFE0E0FF},
                                         {u"onPrimaryContainer"_qs, 0xFF3D4279},
                                         {u"secondary"_qs, 0xFF5C5D72},
                                         {u"surface"_qs, 0xFFFBF8FF},
                                         {u"onSurface"_qs, 0xFF1B1B21},
                                         {u"outline"_qs, 0xFF777680},
                                         {u"error"_qs, 0xFFBA1A1A}};
    qsizetype rows = 0;
    for (const tokens::ColorRole &role : tokens::colorRoles) {
        const QString name = QString::fromLatin1(role.name.data(), qsizetype(role.name.size()));
        // Roles without a pinned value get no row. A pinned role that was renamed in the table
        // would therefore just vanish from the test, which is why the rows are counted.
        if (!reference.contains(name))
            continue;
        QTest::newRow(qPrintable(name)) << reference.value(name) << QRgb(tokens::tonalSpotLight.*role.member);
        ++rows;
    }
    QCOMPARE(rows, reference.size()); // every pinned role is in the table
}

void TestAppTheme::tonalSpotRolesAreTheReferenceValues() { compareColourRow(); }

void TestAppTheme::lightSchemeReplacesThreeRoles_data()
{
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<QRgb>("actual");
    // The theme's own colours, laid over the generated ones. Primary is the seed itself,
    // 0xFF4F5BD5, where the generator derives 0xFF545A92 from it.
    const QHash<QString, QRgb> replaced{
        {u"primary"_qs, 0xFF4F5BD5}, {u"surface"_qs, 0xFFF7F8FC}, {u"error"_qs, 0xFFE5484D}};
    const QJsonObject roles = generatorRoles();
    const AppTheme theme = AppTheme::light();
    for (const tokens::ColorRole &role : tokens::colorRoles) {
        const QString name = QString::fromLatin1(role.name.data(), qsizetype(role.name.size()));
        // The fixture's colour is the fallback for names not in the map, so the test also fails
        // when the theme changes a fourth role: "outline", say, must still equal the generated
        // value.
        QTest::newRow(qPrintable(name)) << replaced.value(name, argb(roles.value(name)))
                                        << QRgb(theme.colorScheme.*role.member);
    }
}

void TestAppTheme::lightSchemeReplacesThreeRoles() { compareColourRow(); }

// Each row's tag doubles as the lookup key: textStyles passes it to styleNamed, so it must be
// spelled exactly like a key there. The fifteen rows cover each style in that table.
void TestAppTheme::textStyles_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<qreal>("lineHeight"); // 0: the font's own
    QTest::addColumn<qreal>("letterSpacing");

    // The Material 3 type scale in the brand family...
    const QString jakarta = u"PlusJakartaSans"_qs;
    QTest::newRow("displayLarge") << jakarta << 57 << 400 << 64.0 << -0.25;
    QTest::newRow("displayMedium") << jakarta << 45 << 400 << 52.0 << 0.0;
    QTest::newRow("headlineLarge") << jakarta << 32 << 400 << 40.0 << 0.0;
    QTest::newRow("headlineMedium") << jakarta << 28 << 400 << 36.0 << 0.0;
    QTest::newRow("titleMedium") << jakarta << 16 << 500 << 24.0 << 0.15;
    QTest::newRow("titleSmall") << jakarta << 14 << 500 << 20.0 << 0.1;
    QTest::newRow("bodyLarge") << jakarta << 16 << 400 << 24.0 << 0.5;
    QTest::newRow("bodyMedium") << jakarta << 14 << 400 << 20.0 << 0.25;
    QTest::newRow("bodySmall") << jakarta << 12 << 400 << 16.0 << 0.4;
    QTest::newRow("labelLarge") << jakarta << 14 << 500 << 20.0 << 0.1;
    QTest::newRow("labelMedium") << jakarta << 12 << 500 << 16.0 << 0.5;
    QTest::newRow("labelSmall") << jakarta << 11 << 500 << 16.0 << 0.5;
    // ...and the three heading styles of the screens in Sora.
    QTest::newRow("displaySmall") << u"Sora"_qs << 30 << 700 << 0.0 << -0.5;
    QTest::newRow("headlineSmall") << u"Sora"_qs << 24 << 700 << 0.0 << -0.3;
    QTest::newRow("titleLarge") << u"Sora"_qs << 20 << 600 << 0.0 << 0.0;
}

void TestAppTheme::textStyles()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, weight);
    QFETCH(qreal, lineHeight);
    QFETCH(qreal, letterSpacing);

    // Kept in a named variable because style below refers into it; a temporary would be gone by
    // the next statement.
    const AppTheme theme = AppTheme::light();
    const TextStyle &style = styleNamed(theme.textTheme, QString::fromLatin1(QTest::currentDataTag()));
    // This is the name the theme stores, "PlusJakartaSans" without spaces. The family the font
    // system matches is spelled "Plus Jakarta Sans" and is checked in
    // fontsResolveToShippedFamilies.
    QCOMPARE(style.family, family);
    QCOMPARE(style.size, size);
    QCOMPARE(style.weight, weight);
    QCOMPARE(style.lineHeight, lineHeight);
    QCOMPARE(style.letterSpacing, letterSpacing);
    QCOMPARE(style.color, QColor::fromRgba(0xFF111726));

    // The style's numbers must survive the conversion to QFont. Spacing is the one that cannot do
    // so exactly: -0.3 is 19.2 sixty-fourths, kept as -19/64 = -0.296875, which is off by about
    // 0.003 and within the tolerance of 0.0156.
    const QFont font = style.font();
    QCOMPARE(font.pixelSize(), size);
    QCOMPARE(int(font.weight()), weight);
    // QFont keeps the spacing in 1/64 pixel.
    QVERIFY(qAbs(font.letterSpacing() - letterSpacing) <= 1.0 / 64);
    QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
}

void TestAppTheme::fieldFrames_data()
{
    QTest::addColumn<FieldFrame>("frame");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<qreal>("width");
    const InputDecorationTheme field = AppTheme::light().inputDecoration;
    QTest::newRow("idle") << field.idle << QRgb(0xFFE3E7F0) << 1.0;
    QTest::newRow("focused") << field.focused << QRgb(0xFF4F5BD5) << 1.6;
    QTest::newRow("error") << field.error << QRgb(0xFFE5484D) << 1.0;
    // The two states combine: the error decides the colour and the focus decides the width, giving
    // red at 1.6 instead of 1.0.
    QTest::newRow("focused and error") << field.focusedError << QRgb(0xFFE5484D) << 1.6;
}

void TestAppTheme::fieldFrames()
{
    QFETCH(FieldFrame, frame);
    QFETCH(QRgb, color);
    QFETCH(qreal, width);
    QCOMPARE(frame.color, QColor::fromRgba(color));
    QCOMPARE(frame.width, width);

    // These values belong to the field as a whole and not to a frame, so they are the same check
    // on each row.
    const InputDecorationTheme field = AppTheme::light().inputDecoration;
    QCOMPARE(field.fill, QColor(Qt::white));
    QCOMPARE(field.padding, 16.0);
    QCOMPARE(field.radius, 12.0);
}

void TestAppTheme::buttons()
{
    const AppTheme theme = AppTheme::light();
    QCOMPARE(theme.pageBackground, QColor::fromRgba(0xFFF7F8FC));

    const ButtonStyle &filled = theme.filledButton;
    QCOMPARE(filled.background, QColor::fromRgba(0xFF4F5BD5));
    QCOMPARE(filled.foreground, QColor(Qt::white));
    QCOMPARE(filled.overlay, QColor(Qt::white));
    QCOMPARE(filled.hoverOpacity, 0.08);
    QCOMPARE(filled.focusOpacity, 0.10);
    QCOMPARE(filled.pressOpacity, 0.10);
    QCOMPARE(filled.radius, 12.0);
    // A lower bound, unlike the exact values around it: a taller button still passes.
    QVERIFY(filled.minHeight >= 48);
    QCOMPARE(filled.label.family, u"PlusJakartaSans"_qs);
    QCOMPARE(filled.label.size, 16);
    QCOMPARE(filled.label.weight, 600);
    // Material 3's disabled look: on-surface at 12 % behind and 38 % in front.
    const QColor onSurface = QColor::fromRgba(theme.colorScheme.onSurface);
    // rgb() leaves the opacity out, so this compares the hue alone and the alpha is checked
    // separately. In 8-bit steps 0.12 * 255 = 30.6 rounds to 31, and 0.38 * 255 = 96.9 rounds to
    // 97.
    QCOMPARE(filled.disabledBackground.rgb(), onSurface.rgb());
    QCOMPARE(filled.disabledBackground.alpha(), qRound(0.12 * 255));
    QCOMPARE(filled.disabledForeground.alpha(), qRound(0.38 * 255));

    QCOMPARE(theme.textButton.foreground, QColor::fromRgba(0xFF4F5BD5));
    // The label carries a colour of its own next to the button's foreground; the two must agree.
    QCOMPARE(theme.textButton.label.color, QColor::fromRgba(0xFF4F5BD5));
}

void TestAppTheme::fontsResolveToShippedFamilies_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");

    // The names in the shipped files' name tables.
    QTest::newRow("bodyLarge") << u"bodyLarge"_qs << u"Plus Jakarta Sans"_qs << 400;
    QTest::newRow("labelLarge") << u"labelLarge"_qs << u"Plus Jakarta Sans"_qs << 500;
    QTest::newRow("displaySmall") << u"displaySmall"_qs << u"Sora"_qs << 700;
    QTest::newRow("titleLarge") << u"titleLarge"_qs << u"Sora"_qs << 600;
}

void TestAppTheme::fontsResolveToShippedFamilies()
{
    QFETCH(QString, style);
    QFETCH(QString, family);
    QFETCH(int, weight);

    // QFontInfo describes the font that was actually matched, while QFont only repeats what was
    // requested. A missing file or weight thus shows up here as another family or number. The
    // temporary theme lives until the end of this statement, long enough for font() to return its
    // own object.
    const QFontInfo info(styleNamed(AppTheme::light().textTheme, style).font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.weight(), weight);

    // Asks for the semi-bold weight explicitly, through the path QML uses with fontWithWeight.
    const QFontInfo label(AppTheme::light().filledButton.label.fontWithWeight(600));
    QCOMPARE(label.family(), u"Plus Jakarta Sans"_qs);
    QCOMPARE(label.weight(), 600);
    QVERIFY(fonts::isInstalled(fonts::symbolsOutlined));
    QVERIFY(fonts::isInstalled(fonts::symbolsRounded));
}

// The shipped icon fonts keep only the icons the screens use; each of them must still
// turn from its name into its one glyph rather than be spelled out or dropped.
void TestAppTheme::iconsDrawAsOneGlyph_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("rounded");
    // These names go to the outlined family; the two rows after the loop use the rounded one.
    for (const char *name :
         {"mail", "lock", "person", "visibility", "visibility_off", "logout", "mark_email_read", "mark_email_unread"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    QTest::newRow("bolt (rounded)") << u"bolt"_qs << true;
    QTest::newRow("check (rounded)") << u"check"_qs << true;
}

void TestAppTheme::iconsDrawAsOneGlyph()
{
    QFETCH(QString, name);
    QFETCH(bool, rounded);

    // The first candidate is the name the glyph run must report below, so a substitute font fails
    // the test even if it draws something.
    const QString family = fonts::candidates(rounded ? fonts::symbolsRounded : fonts::symbolsOutlined).constFirst();
    QFont font(family);
    font.setPixelSize(24);
    QTextLayout layout(name, font);
    // Glyph runs exist only for lines that were laid out, so one line is created between begin and
    // end.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // The icon name is ordinary text that the font joins into a single glyph. Spelled out, "mail"
    // would give four glyphs, and characters taken from a second font would split the text into
    // several runs. This check also has to precede the calls to first(), which need a non-empty
    // list.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().rawFont().familyName(), family);
    QCOMPARE(runs.first().glyphIndexes().size(), 1);
    QVERIFY(runs.first().glyphIndexes().first() != 0); // not the missing-glyph box
}

void TestAppTheme::qmlSingleton_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");

    // Expectations taken from this theme show that QML and C++ agree; the literal ones also pin
    // the value itself. The type inside each QVariant matters, as the result is converted to it
    // before the comparison.
    const AppTheme theme = AppTheme::light();
    QTest::newRow("primary") << u"Theme.primary"_qs << QVariant(QColor::fromRgba(theme.colorScheme.primary));
    QTest::newRow("error") << u"Theme.error"_qs << QVariant(QColor::fromRgba(theme.colorScheme.error));
    QTest::newRow("on primary") << u"Theme.onPrimary"_qs << QVariant(QColor::fromRgba(theme.colorScheme.onPrimary));
    QTest::newRow("page background") << u"Theme.pageBackground"_qs << QVariant(theme.pageBackground);
    QTest::newRow("display small family") << u"Theme.textTheme.displaySmall.font.family"_qs << QVariant(u"Sora"_qs);
    QTest::newRow("display small size") << u"Theme.textTheme.displaySmall.font.pixelSize"_qs << QVariant(30);
    QTest::newRow("body large weight") << u"Theme.textTheme.bodyLarge.font.weight"_qs << QVariant(400);
    QTest::newRow("text colour") << u"Theme.textTheme.titleLarge.color"_qs << QVariant(QColor::fromRgba(0xFF111726));
    QTest::newRow("muted text") << u"Theme.mutedText"_qs << QVariant(QColor::fromRgba(0xFF5B6478));
    QTest::newRow("body large family") << u"Theme.textTheme.bodyLarge.font.family"_qs
                                       << QVariant(u"Plus Jakarta Sans"_qs);
    QTest::newRow("body large line height") << u"Theme.textTheme.bodyLarge.lineHeight"_qs << QVariant(24.0);
    QTest::newRow("semi-bold label") << u"Theme.textTheme.labelLarge.fontWithWeight(600).weight"_qs << QVariant(600);
    QTest::newRow("focused frame width") << u"Theme.field.focused.width"_qs << QVariant(1.6);
    QTest::newRow("error frame colour") << u"Theme.field.error.color"_qs << QVariant(theme.inputDecoration.error.color);
    QTest::newRow("filled button radius") << u"Theme.filledButton.radius"_qs << QVariant(12.0);
    QTest::newRow("filled button label weight") << u"Theme.filledButton.label.font.weight"_qs << QVariant(600);
    QTest::newRow("text button colour") << u"Theme.textButton.foreground"_qs << QVariant(theme.textButton.foreground);
    QTest::newRow("icon family") << u"Theme.iconFamilyRounded"_qs << QVariant(u"Material Symbols Rounded"_qs);
    QTest::newRow("icons available") << u"Theme.iconsAvailable"_qs << QVariant(true);
}

void TestAppTheme::qmlSingleton()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);

    // Set before the component is created, so that a warning from evaluating the expression, such
    // as a read through an undefined property, fails the row even if a value comes back.
    QTest::failOnWarning(QRegularExpression(u".*"_qs));
    QQmlComponent component(&m_quick->engine());
    // Pastes the expression into a small QML document held in memory, whose binding is evaluated
    // during create(). The URL only gives the document a name for messages and a base for relative
    // lookups.
    component.setData(
        ("import QtQuick\nimport Ostrevin\nQtObject { property var result: " + expression + " }").toUtf8(),
        QUrl(u"qrc:/ThemeProbe.qml"_qs));
    std::unique_ptr<QObject> object(component.create());
    // A document that does not compile yields a null object, and the component's error text then
    // explains the failure.
    QVERIFY2(object, qPrintable(component.errorString()));
    QVariant result = object->property("result");
    // A number from QML may arrive as an int or a double. Converting first compares 24.0 as a
    // double and 600 as an int; a result that cannot take the expected type fails here.
    QVERIFY(result.convert(expected.metaType()));
    QCOMPARE(result, expected);
}

// Without the shipped files every style still yields a drawable font: the system's.
void TestAppTheme::missingFontsFallBack()
{
    // Application fonts are shared by the whole process, so this takes them from the harness as
    // well.
    QVERIFY(QFontDatabase::removeAllApplicationFonts());
    // A failing check returns from the function early; the guard registers the fonts again on that
    // path too, so the removal does not leak into whatever runs next.
    const auto restore = qScopeGuard([] { FontRegistry::registerShippedFonts(test::shippedFontsDir()); });

    const AppTheme theme = AppTheme::light();
    for (const TextStyle *style :
         {&theme.textTheme.bodyLarge, &theme.textTheme.displaySmall, &theme.filledButton.label}) {
        // Looks at what the system supplied in place of the requested family: it must have a name,
        // must not be a shipped family, and must keep the requested pixel size so that layouts
        // hold.
        const QFontInfo info(style->font());
        QVERIFY(!info.family().isEmpty());
        QVERIFY(info.family() != u"Plus Jakarta Sans"_qs && info.family() != u"Sora"_qs);
        QCOMPARE(info.pixelSize(), style->size);
    }
    QVERIFY(!fonts::isInstalled(fonts::symbolsOutlined));
}

// Creates the application object before the test object, which the font database and the QML
// engine need.
QTEST_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
