#!/usr/bin/env bash
# with_kwalletd.sh running|activatable TEST [FUNCTION...]: a Plasma 5 session's keychains on the
# private bus of scripts/with-test-keyring.sh (gnome-keyring unlocked, folders of its
# own), with the real kwalletd5 beside it:
#   running      kwalletd5 runs, its wallet opened by pamOpen as pam_kwallet does at login;
#   activatable  kwalletd5 does not run; D-Bus starts it at the first call, and it opens
#                its wallet, which has no password, without a prompt.
# TEST runs twice (a sign-in, then the next start and a sign-out), or once with the
# FUNCTIONs given, while dbus-monitor watches the bus: no method call may be addressed
# to the Secret Service, and nothing may be left in gnome-keyring.
set -euo pipefail
mode=$1 test=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$mode" = running ] || [ "$mode" = activatable ] || fail "mode must be running or activatable"
[ -n "${OSTREVIN_IN_TEST_KEYRING:-}" ] || fail "run inside scripts/with-test-keyring.sh (ctest does)"
command -v kwalletd5 >/dev/null || fail "kwalletd5 is not installed (Debian: libkf5wallet-bin; scripts/install-deps.sh)"
for tool in dbus-monitor secret-tool python3; do command -v $tool >/dev/null || fail "$tool is missing"; done

bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / "org.freedesktop.DBus.$1" "string:$2"; }
runs() { bus NameHasOwner org.kde.kwalletd5 | grep -q 'boolean true'; }
kwallet() {
  local method=$1
  shift
  dbus-send --session --print-reply --dest=org.kde.kwalletd5 /modules/kwalletd5 "org.kde.KWallet.$method" "$@"
}
dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListActivatableNames |
  grep -q '"org.kde.kwalletd5"' || fail "D-Bus cannot start kwalletd5 (no org.kde.kwalletd5.service)"
keyring=$(bus GetNameOwner org.freedesktop.secrets | awk -F'"' '/string/{print $2}') || true
[ -n "$keyring" ] || fail "gnome-keyring does not own the Secret Service's name"

monitor_pid=
stop() {
  [ -n "$monitor_pid" ] && kill "$monitor_pid" 2>/dev/null
  # Started by the bus, kwalletd5 would outlive the test and keep its output open.
  local pid
  pid=$(bus GetConnectionUnixProcessID org.kde.kwalletd5 2>/dev/null | awk '/uint32/{print $2}') || true
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  return 0
}
trap stop EXIT

# A Plasma 5 session; kwalletd5, started by the bus, uses this session's folders, where
# its settings skip the first-use wizard and the access prompts.
export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=offscreen OSTREVIN_KWALLETD=$mode
printf '[Wallet]\nEnabled=true\nFirst Use=false\nPrompt on Open=false\nLaunch Manager=false\nClose When Idle=false\n' \
  >"$XDG_CONFIG_HOME/kwalletrc"
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR XDG_CACHE_HOME QT_QPA_PLATFORM

# The wallet's key as pam_kwallet derives it from the login password and the wallet's salt.
mkdir -p "$XDG_DATA_HOME/kwalletd"
salt="$XDG_DATA_HOME/kwalletd/kdewallet.salt"
head -c 56 /dev/urandom >"$salt"
key_of() {
  python3 -c 'import hashlib, sys
key = hashlib.pbkdf2_hmac("sha512", sys.argv[1].encode(), open(sys.argv[2], "rb").read(), 50000, 56)
print(",".join("0x%02x" % b for b in key))' "$1" "$salt"
}
# The wallet is opened without a prompt: with the login password's key at login, or,
# where nothing opens it at login, because it has no password.
password=ostrevin-test
[ "$mode" = activatable ] && password=
kwallet pamOpen string:kdewallet "array:byte:$(key_of "$password")" int32:0 >/dev/null
kwallet isOpen string:kdewallet | grep -q 'boolean true' || fail "pamOpen did not open the wallet"
if [ "$mode" = activatable ]; then
  kwallet close string:kdewallet boolean:true >/dev/null
  pid=$(bus GetConnectionUnixProcessID org.kde.kwalletd5 | awk '/uint32/{print $2}')
  kill "$pid"
  for _ in $(seq 300); do runs || break; sleep 0.1; done
  runs && fail "kwalletd5 did not stop"
fi

# --profile: one header line a message, no bodies (they carry the values).
log="$XDG_RUNTIME_DIR/bus.log"
dbus-monitor --session --profile >"$log" 2>&1 &
monitor_pid=$!
for _ in $(seq 300); do grep -q 'NameLost' "$log" && break; sleep 0.1; done
grep -q 'NameLost' "$log" || fail "dbus-monitor did not start"

if [ $# -gt 0 ]; then
  "$test" "$@" || fail "$(basename "$test") failed"
else
  "$test" signInStoresInKWallet || fail "the sign-in failed"
  runs || fail "kwalletd5 does not run after the sign-in"
  "$test" nextStartRestoresTheSignIn signOutRemovesIt || fail "the next start or the sign-out failed"
fi

# The last call, marked, shows that the monitor saw everything before it.
marker=/ostrevin/marker
dbus-send --session --dest=org.freedesktop.DBus "$marker" org.freedesktop.DBus.Peer.Ping 2>/dev/null || true
for _ in $(seq 300); do grep -q "$marker" "$log" && break; sleep 0.1; done
grep -q "$marker" "$log" || fail "the monitor did not see the last call"
kill "$monitor_pid"
monitor_pid=

# Tab-separated fields: type time serial sender destination path interface member.
calls=$(awk -F'\t' '$1 == "mc"' "$log")
kwallet_writes=$(awk -F'\t' '$5 == "org.kde.kwalletd5" && $8 == "writePassword"' <<<"$calls" | wc -l)
[ "$kwallet_writes" -gt 0 ] || fail "the monitor saw no write to KWallet"
to_secrets=$(awk -F'\t' -v k="$keyring" '$5 == "org.freedesktop.secrets" || $5 == k' <<<"$calls")
[ -z "$to_secrets" ] || fail "calls went to the Secret Service:"$'\n'"$to_secrets"
echo "bus: $(wc -l <<<"$calls") method calls, $kwallet_writes writes to KWallet, none to the Secret Service ($keyring)"

# Asked only now, after the watch: gnome-keyring, still the Secret Service (kwalletd5
# offers one too), holds nothing of the program's.
[ "$(bus GetNameOwner org.freedesktop.secrets | awk -F'"' '/string/{print $2}')" = "$keyring" ] ||
  fail "gnome-keyring no longer owns the Secret Service's name"
if secret-tool search --all server Ostrevin 2>/dev/null | grep -q '^\['; then fail "gnome-keyring holds entries"; fi
echo "PASS: $mode kwalletd5"
