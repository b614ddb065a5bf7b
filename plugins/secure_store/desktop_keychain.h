#pragma once

#include <QProcessEnvironment>

namespace ostrevin::keychain {

// Whether QtKeychain (0.13, as Debian 12 ships it) may keep its entries in KWallet
// instead of the Secret Service on this desktop. It decides once, from the same
// variables: on KDE 4 it always uses KWallet, on Plasma 5 whenever kwalletd5 runs.
// Anything that talks to the Secret Service ahead of QtKeychain must follow its choice,
// or it starts a keyring the user does not use.
bool mayUseKWallet(const QProcessEnvironment &environment);

} // namespace ostrevin::keychain
