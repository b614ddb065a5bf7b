#pragma once

#include <QProcessEnvironment>

#include <functional>

namespace ostrevin::keychain {

// Which store QtKeychain (0.13, as Debian 12 ships it) keeps the entries in: the
// Secret Service (gnome-keyring, through libsecret) or KWallet's own interface. It
// decides once, from the desktop's variables: on KDE 4 always KWallet, on Plasma 5
// KWallet whenever kwalletd5 runs. Whatever talks to the Secret Service beside it (the
// session opened ahead, the check that a "not found" is not a locked item) follows that
// one decision, made here: asking the Secret Service while KWallet holds the entries
// would start a keyring the user does not use, and a stale locked item there could turn
// KWallet's "not found" into "locked".

// From the variables alone; on Plasma 5 it depends on whether kwalletd5 runs.
enum class KWalletUse { never, always, ifRunning };
KWalletUse kwalletUse(const QProcessEnvironment &environment);

// Makes the decision for this process; on Plasma 5 asks the session bus whether
// kwalletd5 has its name, which starts nothing. `done` runs once, later or at once.
void decideStore(std::function<void()> done);

// The decision; the Secret Service until decideStore has answered, so that a "not
// found" is checked rather than believed.
bool secretServiceInUse();

} // namespace ostrevin::keychain
