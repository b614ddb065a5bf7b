/*
 * Feeds rows of text to the functions of Validators and compares the message they return, where an
 * empty one means accepted. The validators take an optional string, so absent and empty text can
 * be told apart; trim alone maps a plain string to a plain string. Each _data slot fills a table
 * that QTest replays, row by row, through the slot it is named after. The message constants are
 * shared by the tables and pin the exact wording.
 */
#include "app/core/utils/validators.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>

using namespace ostrevin;

using MaybeText = std::optional<QString>;
Q_DECLARE_METATYPE(MaybeText)

namespace QTest {
template <>
char *toString(const MaybeText &text)
{
    // The caller frees the result with delete[], so even the fixed text has to be a heap copy.
    return text ? QTest::toString(*text) : qstrdup("(absent)");
}
} // namespace QTest

namespace {

const QString emailMissing = QStringLiteral("Add meg az email címed.");
const QString emailInvalid = QStringLiteral("Érvénytelen email cím.");
const QString passwordMissing = QStringLiteral("Add meg a jelszót.");
const QString passwordShort = QStringLiteral("Legalább 8 karakter szükséges.");
const QString mismatch = QStringLiteral("A két jelszó nem egyezik.");
const QString nameMissing = QStringLiteral("A név kötelező.");
const QString valid; // an acceptable text has no message

// The result always holds a value: some(u"") is present but empty, unlike MaybeText(). fromUtf16
// reads up to the first null and drops a leading U+FEFF as a byte-order mark, so a row that needs
// that character puts it further in or builds its string with _qs.
MaybeText some(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

class TestValidators : public QObject {
    Q_OBJECT
private slots:
    // QTest forgets the pattern when a test function ends, so it has to be set again for the next
    // one. It matches any text, so a single Qt warning fails the test even if the returned message
    // is right.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_qs)); }
    void email_data();
    void email();
    void password_data();
    void password();
    void confirmPassword_data();
    void confirmPassword();
    void requiredField_data();
    void requiredField();
    void trim_data();
    void trim();
};

void TestValidators::email_data()
{
    QTest::addColumn<MaybeText>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absent") << MaybeText() << emailMissing;
    QTest::newRow("empty") << some(u"") << emailMissing;
    QTest::newRow("blanks only") << some(u"   ") << emailMissing;
    QTest::newRow("tabs and line ends only") << some(u"\t\r\n ") << emailMissing;
    // QString::trimmed leaves U+FEFF in place, so a check built on it would find text here and
    // answer "invalid" instead of "missing".
    QTest::newRow("Unicode white space only") << some(u"\u00A0\u2003\u3000\uFEFF\u0085") << emailMissing;

    QTest::newRow("plain") << some(u"anna@example.com") << valid;
    QTest::newRow("blanks around") << some(u"  anna@example.com   ") << valid;
    QTest::newRow("tab and line end around") << some(u"\tanna@example.com\n") << valid;
    QTest::newRow("Unicode white space around") << some(u"\u00A0anna@example.com\u2003\uFEFF") << valid;
    QTest::newRow("dots and plus before @, three groups after") << some(u"anna.kovacs+crm@mail.example.hu") << valid;
    QTest::newRow("upper case") << some(u"Anna@Example.COM") << valid;
    QTest::newRow("digits, underscore, hyphen") << some(u"a_1-b@sub-domain.ex_ample.io") << valid;
    QTest::newRow("last group of two") << some(u"a@b.hu") << valid;
    // The minimum of two characters counts the hyphen: "c-" passes where the "c" of the next row
    // fails.
    QTest::newRow("hyphen in last group") << some(u"a@example.c-") << valid;

    QTest::newRow("last group of one") << some(u"anna@example.c") << emailInvalid;
    QTest::newRow("blank inside") << some(u"anna kovacs@example.com") << emailInvalid;
    QTest::newRow("blank inside domain") << some(u"anna@exam ple.com") << emailInvalid;
    QTest::newRow("accent before @") << some(u"józsef@example.com") << emailInvalid;
    QTest::newRow("accent in domain") << some(u"anna@példa.com") << emailInvalid;
    QTest::newRow("accent in last group") << some(u"anna@example.hú") << emailInvalid;
    // Unicode counts these two as digits, and so does QChar::isDigit, yet they are refused, so the
    // character test must not use Unicode classes.
    QTest::newRow("non-ASCII digits") << some(u"anna@example.\u0661\u0662") << emailInvalid;
    QTest::newRow("emoji") << some(u"anna\U0001F600@example.com") << emailInvalid;
    // A lone surrogate cannot be written as an escape in a literal, so the string is put together
    // from pieces.
    QTest::newRow("broken UTF-16") << MaybeText(u"anna"_qs + QChar(0xD800) + u"@example.com"_qs) << emailInvalid;
    QTest::newRow("no dot after @") << some(u"anna@localhost") << emailInvalid;
    QTest::newRow("no @") << some(u"anna.example.com") << emailInvalid;
    QTest::newRow("two @") << some(u"anna@kovacs@example.com") << emailInvalid;
    QTest::newRow("nothing before @") << some(u"@example.com") << emailInvalid;
    QTest::newRow("empty group") << some(u"anna@example..com") << emailInvalid;
    // Line ends are trimmed only at the edges. A pattern whose anchors also match at line breaks
    // would accept either line by itself.
    QTest::newRow("two addresses on two lines") << some(u"anna@example.com\nbela@example.com") << emailInvalid;
}

void TestValidators::email()
{
    QFETCH(MaybeText, text);
    QFETCH(QString, expected);
    // The constant valid is a null string, and QString compares null and empty as equal, so a
    // validator may return either for accepted text.
    QCOMPARE(Validators::email(text), expected);
}

void TestValidators::password_data()
{
    QTest::addColumn<MaybeText>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absent") << MaybeText() << passwordMissing;
    QTest::newRow("empty") << some(u"") << passwordMissing;
    QTest::newRow("one character") << some(u"a") << passwordShort;
    QTest::newRow("seven characters") << some(u"abc1234") << passwordShort;
    // Blanks count and nothing is trimmed: seven of them are too short, not missing, and eight
    // pass.
    QTest::newRow("seven blanks") << some(u"       ") << passwordShort;
    QTest::newRow("eight blanks") << some(u"        ") << valid;
    QTest::newRow("eight characters") << some(u"abcd1234") << valid;
    QTest::newRow("accented letters count once") << some(u"árvíztűr") << valid;
    // Outside the Basic Multilingual Plane a character is two UTF-16 code units.
    QTest::newRow("three emoji are six units") << some(u"\U0001F600\U0001F600\U0001F600") << passwordShort;
    QTest::newRow("four emoji are eight units") << some(u"\U0001F600\U0001F600\U0001F600\U0001F600") << valid;
    QTest::newRow("five letters and an emoji are seven units") << some(u"abcde\U0001F600") << passwordShort;
    QTest::newRow("six letters and an emoji are eight units") << some(u"abcdef\U0001F600") << valid;
}

void TestValidators::password()
{
    QFETCH(MaybeText, text);
    QFETCH(QString, expected);
    QCOMPARE(Validators::password(text), expected);
}

void TestValidators::confirmPassword_data()
{
    QTest::addColumn<MaybeText>("text");
    QTest::addColumn<QString>("passwordToMatch");
    QTest::addColumn<QString>("expected");

    // Only equality is judged here; it is password() that refuses an empty password.
    QTest::newRow("both empty") << some(u"") << u""_qs << valid;
    QTest::newRow("equal") << some(u"Titok123!") << u"Titok123!"_qs << valid;
    QTest::newRow("equal with blanks and emoji") << some(u" ti tok \U0001F600") << u" ti tok \U0001F600"_qs << valid;
    QTest::newRow("letter case differs") << some(u"titok123!") << u"Titok123!"_qs << mismatch;
    QTest::newRow("trailing blank") << some(u"Titok123! ") << u"Titok123!"_qs << mismatch;
    QTest::newRow("leading blank") << some(u" Titok123!") << u"Titok123!"_qs << mismatch;
    QTest::newRow("empty against a password") << some(u"") << u"Titok123!"_qs << mismatch;
    // Absent text matches nothing, not even an empty password. Replacing it with an empty string
    // first would turn this row into "both empty" and accept it.
    QTest::newRow("absent against empty") << MaybeText() << u""_qs << mismatch;
}

void TestValidators::confirmPassword()
{
    QFETCH(MaybeText, text);
    QFETCH(QString, passwordToMatch);
    QFETCH(QString, expected);
    QCOMPARE(Validators::confirmPassword(text, passwordToMatch), expected);
}

void TestValidators::requiredField_data()
{
    QTest::addColumn<MaybeText>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absent") << MaybeText() << nameMissing;
    QTest::newRow("empty") << some(u"") << nameMissing;
    QTest::newRow("blanks only") << some(u"    ") << nameMissing;
    QTest::newRow("Unicode white space only") << some(u"\t\u00A0\u2009\n") << nameMissing;
    QTest::newRow("a name") << some(u"Kovács Anna") << valid;
    // Trimming leaves a single letter, and that is enough: there is no minimum length.
    QTest::newRow("one letter between blanks") << some(u" x ") << valid;
}

void TestValidators::requiredField()
{
    QFETCH(MaybeText, text);
    QFETCH(QString, expected);
    QCOMPARE(Validators::requiredField(text), expected);
}

void TestValidators::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks") << u"  a b  "_qs << u"a b"_qs;
    QTest::newRow("line ends and tabs") << u"\r\n\ta\v\f"_qs << u"a"_qs;
    QTest::newRow("byte-order mark and next-line") << u"\uFEFFa\u0085"_qs << u"a"_qs;
    QTest::newRow("Unicode spaces") << u"\u3000\u2007a\u202F\u205F\u1680"_qs << u"a"_qs;
    // U+200B and U+FEFF are both format characters in Unicode, but only U+FEFF is trimmed, so the
    // category alone cannot decide.
    QTest::newRow("zero-width space is no white space") << u"\u200Ba\u200B"_qs << u"\u200Ba\u200B"_qs;
    QTest::newRow("white space only") << u" \u00A0 "_qs << QString();
}

void TestValidators::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Validators::trim(text), expected);
}

QTEST_GUILESS_MAIN(TestValidators)
#include "tst_validators.moc"
