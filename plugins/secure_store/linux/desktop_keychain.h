#pragma once

#include <QProcessEnvironment>

#include <functional>

namespace ostrevin::keychain {

// Which store QtKeychain (0.13, as Debian 12 ships it) keeps the entries in: the
// Secret Service (gnome-keyring, through libsecret) or KWallet's own interface. It
// decides once, at its first job, from the desktop's variables: on KDE 4 always KWallet,
// on Plasma 5 KWallet when kwalletd5 answers `networkWallet` (a call that starts it
// through D-Bus activation where it is installed). Whatever talks to the Secret Service
// beside it (the session opened ahead, the check that a "not found" is not a locked
// item) follows that one decision, made here the same way: asking the Secret Service
// while KWallet holds the entries would start a keyring the user does not use, and a
// stale locked item there could turn KWallet's "not found" into "locked".

// From the variables alone; on Plasma 5 it depends on whether kwalletd5 answers.
enum class KWalletUse { never, always, ifKwalletdAnswers };
KWalletUse kwalletUse(const QProcessEnvironment &environment);

// Makes the decision for this process, once; every keychain job waits for it. On
// Plasma 5 asks kwalletd5 as QtKeychain does, without blocking. `done` runs once, later
// or at once.
void decideStore(std::function<void()> done);

// The decision; the Secret Service until decideStore has answered, so that a "not
// found" is checked rather than believed.
bool secretServiceInUse();

} // namespace ostrevin::keychain
