// The form checks on any text: no crash, the e-mail and name checks see only the
// trimmed text, and the password check counts UTF-16 code units.
// Input: the password to match, a line feed, the field's text.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "app/core/utils/validators.h"

using namespace ostrevin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const QString other = fuzzText(input.line());
    const QString text = fuzzText(input.rest());
    const QString trimmed = Validators::trim(text);

    const auto email = Validators::email(text);
    FUZZ_CHECK(email == Validators::email(trimmed));
    FUZZ_CHECK(email == Validators::email(QStringLiteral(" \t\u00A0") + text + QStringLiteral("\n\uFEFF")));
    // A valid address is plain ASCII with an "@".
    FUZZ_CHECK(!email.isEmpty() || (trimmed.contains(QLatin1Char('@')) && trimmed.toLatin1() == trimmed.toUtf8()));
    FUZZ_CHECK(Validators::trim(trimmed) == trimmed);
    FUZZ_CHECK(text.contains(trimmed));

    const auto password = Validators::password(text);
    FUZZ_CHECK(!password.isEmpty() == (text.size() < 8));

    FUZZ_CHECK(Validators::confirmPassword(text, text).isEmpty());
    FUZZ_CHECK(!Validators::confirmPassword(text, other).isEmpty() == (text != other));

    const auto required = Validators::requiredField(text);
    FUZZ_CHECK(!required.isEmpty() == trimmed.isEmpty());

    return 0;
}
