/*
 * Loads a QML form of three AuthTextField items into a window, works it with synthetic mouse
 * clicks and key presses, and reads the results back through the items' properties. Qt Test calls
 * init() before each test function and data row, so each starts with a new window and untouched
 * fields, while one harness lasts for the whole run. Tests find fields by object name and reach
 * the inner text input and the toggle through small helpers. Key events go to the item with active
 * focus, so a test that types has to focus an input first.
 */
#include "app/core/theme/app_theme.h"
#include "tests/app/core/theme/quick_harness.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <memory>

using namespace ostrevin;

namespace {

// The object names are the keys for field(), and the order email, password, confirm is the path
// the Enter tests follow. Two obscured fields are needed to show that their hidden states are
// separate. The last item takes up the spare height.
const QByteArray form = R"(
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        AuthTextField {
            objectName: "email"; label: "Email"; hint: "pl. anna@example.com"; iconName: "mail"
            keyboardType: "email"; enterAction: "next"
        }
        AuthTextField {
            objectName: "password"; label: "Jelszó"; hint: "••••••••"; iconName: "lock"
            obscure: true; enterAction: "next"
        }
        AuthTextField {
            objectName: "confirm"; label: "Jelszó újra"; hint: "••••••••"; iconName: "lock"
            obscure: true; enterAction: "done"
        }
        Item { Layout.fillHeight: true }
    }
)";

// A field without an input property would give null here, and callers use the result at once, so
// the QML has to keep exposing it.
QQuickItem *inputOf(QQuickItem *field) { return field->property("input").value<QQuickItem *>(); }

// The search is recursive, and the email field has a toggle too, only an invisible one; finding a
// toggle therefore doesn't mean that the user can see it.
QQuickItem *toggleOf(QQuickItem *field) { return field->findChild<QQuickItem *>(u"visibilityToggle"_qs); }

// The mode is compared as a number because TextInput's C++ class is not part of Qt's public
// headers.
bool isHidden(QQuickItem *field) { return inputOf(field)->property("echoMode").toInt() == 2; } // TextInput.Password

} // namespace

class TestAuthTextField : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_quick = std::make_unique<test::QuickHarness>(); }
    void init();
    void secretFieldsToggleIndependently();
    void toggleKeepsTextCursorAndMessage();
    void undoNeverRestoresHiddenText_data();
    void undoNeverRestoresHiddenText();
    void undoWorksInAFieldNeverHidden();
    void caretBlinksThenRests();
    void toggleIsNamedForWhatItDoes();
    void obscuredStateSurvivesRebuilds();
    void plainFieldHasNoToggle();
    void enterKey_data();
    void enterKey();
    void frameFollowsFocusAndError_data();
    void frameFollowsFocusAndError();
    void fieldIsNamedByItsLabel();

private:
    // Looks the field up in the current window each time. Pointers must not be kept from one test
    // to the next, because init() replaces the window they belong to.
    QQuickItem *field(const char *name) { return test::findItem(m_window.get(), name); }

    // Declared before the window so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<test::QuickHarness> m_quick;
    std::unique_ptr<QQuickWindow> m_window;
};

void TestAuthTextField::init()
{
    // Set before the form is loaded, so that a QML warning during loading, such as a failed
    // binding, fails the test as well.
    QTest::failOnWarning(QRegularExpression(u".*"_qs));
    m_window = m_quick->show(form);
    // When init() fails, Qt Test skips the test function, so the tests can use the window without
    // checking it.
    QVERIFY(m_window);
}

void TestAuthTextField::secretFieldsToggleIndependently()
{
    QQuickItem *password = field("password");
    QQuickItem *confirm = field("confirm");
    QVERIFY(isHidden(password));
    QVERIFY(isHidden(confirm));

    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggleOf(password)));
    QVERIFY(!isHidden(password));
    QVERIFY(isHidden(confirm));

    // The hidden states of password and confirm go from (yes, yes) to (no, yes), (no, no) and
    // finally (yes, no), so a state shared by the two fields would fail at the first click.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggleOf(confirm)));
    QVERIFY(!isHidden(password));
    QVERIFY(!isHidden(confirm));

    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggleOf(password)));
    QVERIFY(isHidden(password));
    QVERIFY(!isHidden(confirm));
}

void TestAuthTextField::toggleKeepsTextCursorAndMessage()
{
    QQuickItem *password = field("password");
    QQuickItem *input = inputOf(password);
    input->forceActiveFocus();
    test::typeText(m_window.get(), u"Titok 123"_qs);
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    QTest::keyClick(m_window.get(), Qt::Key_Left);
    // Set from outside, as a form would after checking the input; the clicks below must leave it
    // alone.
    password->setProperty("errorText", u"Legalább 8 karakter szükséges."_qs);
    // The text has 9 characters, so two steps left of the end is position 7, between "1" and "2".
    QCOMPARE(input->property("cursorPosition").toInt(), 7);

    // The field starts hidden, so the first click shows it and the second hides it again. The
    // typing after the loop thus goes into a hidden field.
    for (bool hiddenAfter : {false, true}) {
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggleOf(password)));
        QCOMPARE(isHidden(password), hiddenAfter);
        QCOMPARE(password->property("text").toString(), u"Titok 123"_qs);
        QCOMPARE(input->property("cursorPosition").toInt(), 7);
        QCOMPARE(password->property("errorText").toString(), u"Legalább 8 karakter szükséges."_qs);
        // The click must not leave the focus on the toggle, or the "x" typed below would not reach
        // the text.
        QVERIFY(input->hasActiveFocus());
    }
    // Typing goes on where the cursor was.
    test::typeText(m_window.get(), u"x"_qs);
    QCOMPARE(password->property("text").toString(), u"Titok 1x23"_qs);
}

void TestAuthTextField::undoNeverRestoresHiddenText_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("shownBeforeClearing");
    QTest::addColumn<bool>("shownBeforeUndo");
    // Three rows for each of the two obscured fields. There is no row for "shown before clearing,
    // hidden before undo", since a field shown early stays shown to the end.
    for (const char *name : {"password", "confirm"}) {
        QTest::addRow("%s, hidden", name) << QByteArray(name) << false << false;
        QTest::addRow("%s, shown after clearing", name) << QByteArray(name) << false << true;
        QTest::addRow("%s, shown before clearing", name) << QByteArray(name) << true << true;
    }
}

// Typed while hidden, changed or cleared: no undo or redo brings the text back, neither
// while hidden nor once the toggle shows the field, nor when it was cleared while shown.
void TestAuthTextField::undoNeverRestoresHiddenText()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, shownBeforeClearing);
    QFETCH(bool, shownBeforeUndo);
    QQuickItem *secret = field(name.constData());
    QQuickItem *input = inputOf(secret);
    input->forceActiveFocus();
    test::typeText(m_window.get(), u"Titok 123"_qs);
    // Leaves "Titok 12", so that there is a deletion as well as typing that an undo could bring
    // back.
    QTest::keyClick(m_window.get(), Qt::Key_Backspace); // changed
    // Focus is put back on the input so that the keys that follow reach it. A failing QVERIFY in
    // here returns only from the lambda; the test is marked as failed but runs on.
    const auto show = [&] {
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggleOf(secret)));
        QVERIFY(!isHidden(secret));
        input->forceActiveFocus();
    };
    if (shownBeforeClearing)
        show();
    QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
    QTest::keyClick(m_window.get(), Qt::Key_Delete); // cleared
    QCOMPARE(secret->property("text").toString(), QString());
    // The second condition avoids another click on a field that is already shown, which would hide
    // it again.
    if (shownBeforeUndo && !shownBeforeClearing)
        show();
    QVERIFY(!input->property("canUndo").toBool());
    QVERIFY(!input->property("canRedo").toBool());
    // Redo is sent as both common shortcuts, whichever the platform binds. The direct calls after
    // the loop bypass key handling, so a field that merely swallowed the shortcuts would not be
    // enough.
    for (const auto &keys :
         {QKeySequence(QKeySequence::Undo), QKeySequence(u"Ctrl+Shift+Z"_qs), QKeySequence(u"Ctrl+Y"_qs)}) {
        QTest::keySequence(m_window.get(), keys);
        QCOMPARE(secret->property("text").toString(), QString());
    }
    // From code too.
    QMetaObject::invokeMethod(input, "undo");
    QMetaObject::invokeMethod(input, "redo");
    QCOMPARE(secret->property("text").toString(), QString());
}

void TestAuthTextField::undoWorksInAFieldNeverHidden()
{
    QQuickItem *email = field("email");
    inputOf(email)->forceActiveFocus();
    test::typeText(m_window.get(), u"anna@pelda.hu"_qs);
    QTest::keySequence(m_window.get(), QKeySequence::SelectAll);
    QTest::keyClick(m_window.get(), Qt::Key_Delete);
    QCOMPARE(email->property("text").toString(), QString());
    // Deleting the selection is one step, so a single undo brings the whole address back. This is
    // the counterpart to the obscured fields: undo may be cut off only there.
    QTest::keySequence(m_window.get(), QKeySequence::Undo);
    QCOMPARE(email->property("text").toString(), u"anna@pelda.hu"_qs);
}

// The caret blinks at the desktop's rate and rests, visible and steady, after 10 s
// without input; a key that changes nothing or a click wakes it. A flash time of 0 (the
// desktop's "no blinking") keeps it steady.
void TestAuthTextField::caretBlinksThenRests()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    // The flash time belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const int desktopFlashTime = hints->cursorFlashTime();
    QVERIFY(desktopFlashTime > 0);
    QQuickItem *input = inputOf(field("email"));
    input->forceActiveFocus();
    test::typeText(m_window.get(), u"a"_qs);
    QQuickItem *caret = nullptr;
    // Looks only at the direct visual children of the input, so the caret has to stay one of them.
    for (QQuickItem *child : input->childItems())
        caret = child->objectName() == u"caret"_qs ? child : caret;
    QVERIFY(caret);
    QVERIFY(caret->isVisible());
    const auto blinks = [&] { return caret->property("blinking").toBool(); };
    const auto rests = [&] { return caret->property("resting").toBool(); };

    // Shift changes no text, and the click lands on the input itself. The check at the top of the
    // second pass proves that the first wake started the blinking again.
    for (const auto &wake : std::initializer_list<std::function<void()>>{
             [&] { QTest::keyClick(m_window.get(), Qt::Key_Shift); },
             [&] { QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(input)); }}) {
        QVERIFY(blinks());
        // Waits for a full swing, out to 0 and back to 1; a caret that only dimmed would time out.
        QTRY_COMPARE(caret->opacity(), 0.0);
        QTRY_COMPARE(caret->opacity(), 1.0);
        // The rest comes after 10 s, beyond the 5 s that QTRY macros wait by default, hence the
        // longer limit.
        QTRY_VERIFY_WITH_TIMEOUT(rests(), 20000);
        QCOMPARE(caret->opacity(), 1.0);
        QVERIFY(!blinks());
        QVERIFY(caret->isVisible());
        wake();
        QVERIFY(!rests());
    }

    // The checks follow with no waiting, so the caret has to react to the changed setting at once.
    hints->setCursorFlashTime(0);
    QVERIFY(!blinks());
    QCOMPARE(caret->opacity(), 1.0);
    hints->setCursorFlashTime(desktopFlashTime);
    QVERIFY(blinks());
}

void TestAuthTextField::toggleIsNamedForWhatItDoes()
{
    QQuickItem *toggle = toggleOf(field("password"));
    // The name tells what a press will do, not the present state: a hidden password offers to show
    // it, a shown one to hide it.
    QCOMPARE(test::accessibleName(toggle), u"Jelszó megjelenítése"_qs);
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggle));
    QCOMPARE(test::accessibleName(toggle), u"Jelszó elrejtése"_qs);

    // Reached with the keyboard too: Space and Enter flip it, as on every button.
    toggle->forceActiveFocus(Qt::TabFocusReason);
    // The mouse click left the password shown, so Space hides it, Return shows it and the keypad's
    // Enter hides it again.
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QCOMPARE(test::accessibleName(toggle), u"Jelszó megjelenítése"_qs);
    QVERIFY(isHidden(field("password")));
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    QVERIFY(!isHidden(field("password")));
    QTest::keyClick(m_window.get(), Qt::Key_Enter);
    QVERIFY(isHidden(field("password")));
    QVERIFY(toggle->hasActiveFocus());
}

void TestAuthTextField::obscuredStateSurvivesRebuilds()
{
    QQuickItem *password = field("password");
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, test::centreOf(toggleOf(password)));
    QVERIFY(!isHidden(password));
    // A screen that rebuilds hands the same parameters again; the field keeps its state.
    password->setProperty("obscure", false);
    // Going through false makes both writes real changes; writing true over true would notify no
    // one and prove nothing.
    password->setProperty("obscure", true);
    QVERIFY(!isHidden(password));
}

void TestAuthTextField::plainFieldHasNoToggle()
{
    QQuickItem *email = field("email");
    QVERIFY(!isHidden(email));
    QVERIFY(!toggleOf(email)->isVisible());
    // The hints are a set of flags, so one bit is tested and others may be set beside it.
    QVERIFY(inputOf(email)->property("inputMethodHints").toInt() & Qt::ImhEmailCharactersOnly);
    QVERIFY(inputOf(field("password"))->property("inputMethodHints").toInt() & Qt::ImhSensitiveData);
}

void TestAuthTextField::enterKey_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("focusAfter");
    // Counts the signals of the confirm field only; the test expects none from the other two in
    // every row.
    QTest::addColumn<int>("submitted");

    QTest::newRow("next moves to the next field") << u"email"_qs << u"password"_qs << 0;
    QTest::newRow("next skips the field's own toggle") << u"password"_qs << u"confirm"_qs << 0;
    QTest::newRow("done submits") << u"confirm"_qs << u"confirm"_qs << 1;
}

void TestAuthTextField::enterKey()
{
    QFETCH(QString, from);
    QFETCH(QString, focusAfter);
    QFETCH(int, submitted);

    // The signals are named as text because they are looked up on a QQuickItem, whose C++ class
    // has no submitted() to point to. The indexes follow the form: 0 email, 1 password, 2 confirm.
    QSignalSpy spies[] = {
        QSignalSpy(field("email"), SIGNAL(submitted())),
        QSignalSpy(field("password"), SIGNAL(submitted())),
        QSignalSpy(field("confirm"), SIGNAL(submitted())),
    };
    inputOf(field(qPrintable(from)))->forceActiveFocus();
    QTest::keyClick(m_window.get(), Qt::Key_Return);

    // In the "done" row the focus has to stay in the field that was submitted.
    QCOMPARE(m_window->activeFocusItem(), inputOf(field(qPrintable(focusAfter))));
    QCOMPARE(spies[0].count() + spies[1].count(), 0);
    QCOMPARE(int(spies[2].count()), submitted);
}

void TestAuthTextField::frameFollowsFocusAndError_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("error");
    QTest::addColumn<FieldFrame>("frame");

    // The expected frames come from the theme, so a new border colour needs no change here. The
    // white fill, the radius and the message colour in the test are literals and do.
    const InputDecorationTheme theme = AppTheme::light().inputDecoration;
    QTest::newRow("idle") << false << false << theme.idle;
    QTest::newRow("focused") << true << false << theme.focused;
    QTest::newRow("error") << false << true << theme.error;
    QTest::newRow("focused and error") << true << true << theme.focusedError;
}

void TestAuthTextField::frameFollowsFocusAndError()
{
    QFETCH(bool, focused);
    QFETCH(bool, error);
    QFETCH(FieldFrame, frame);

    QQuickItem *email = field("email");
    QQuickItem *input = inputOf(email);
    // Without focus on email, the focus is given to another field, so the frame is also checked
    // while the form is in use elsewhere.
    if (focused)
        input->forceActiveFocus();
    else
        inputOf(field("confirm"))->forceActiveFocus();
    email->setProperty("errorText", error ? u"Érvénytelen email cím."_qs : QString());

    auto *background = input->property("background").value<QQuickItem *>();
    QObject *border = background->property("border").value<QObject *>();
    QCOMPARE(border->property("color").value<QColor>(), frame.color);
    QCOMPARE(border->property("width").toReal(), frame.width);
    QCOMPARE(background->property("color").value<QColor>(), QColor(Qt::white));
    QCOMPARE(background->property("radius").toReal(), 12.0);

    // The message is shown beneath the box, in the error colour.
    QQuickItem *message = nullptr;
    // The message has no object name to go by, so it is found by its text. In rows without an
    // error nothing matches, and the null counts as "not shown".
    for (QQuickItem *item : email->findChildren<QQuickItem *>()) {
        if (item->property("text").toString() == u"Érvénytelen email cím."_qs && item != input)
            message = item;
    }
    QCOMPARE(message != nullptr && message->isVisible(), error);
    if (error) {
        QCOMPARE(message->property("color").value<QColor>(), QColor::fromRgba(0xFFE5484D));
        // (once the layout has placed it)
        QTRY_VERIFY(message->mapToScene({0, 0}).y() >= input->mapToScene({0, input->height()}).y());
    }
}

void TestAuthTextField::fieldIsNamedByItsLabel()
{
    // The name sits on the inner input, the item that takes the focus, and is the label rather
    // than the hint.
    QCOMPARE(test::accessibleName(inputOf(field("email"))), u"Email"_qs);
    QCOMPARE(test::accessibleName(inputOf(field("password"))), u"Jelszó"_qs);
}

// The tests need a GUI application for windows, focus and style hints.
QTEST_MAIN(TestAuthTextField)
#include "tst_auth_text_field.moc"
