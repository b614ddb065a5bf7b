#pragma once

#include <QtGlobal>

namespace ostrevin::test {

// A test that reaches the real keychain runs only on a keyring of its own: CTest runs it
// through scripts/with-test-keyring.sh (ostrevin_add_test's KEYRING). Started by hand on
// a desktop it would read and write the user's own entries, so it refuses instead.
inline bool onPrivateKeyring() { return qEnvironmentVariableIsSet("OSTREVIN_IN_TEST_KEYRING"); }
inline constexpr char kPrivateKeyringNeeded[] =
    "reaches the keychain: run it through ctest or scripts/with-test-keyring.sh, never on the user's own keyring";

} // namespace ostrevin::test
