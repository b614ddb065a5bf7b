#!/usr/bin/env bash
# What another program of the user could read out of the running program: a keyboard
# registration and sign-in against the local backend, then the program's whole memory
# read from outside (/proc/PID/mem, by the program's parent: memory_reader.py). Once the
# registration is answered, and once home is shown, the typed password must be in no
# readable page, in UTF-8 or UTF-16LE; once the sign-out has reached the sign-in screen
# again, neither the password nor the token. Each reading follows the event it is about
# (the focus on the next screen, and the token gone from the keychain), never a guessed
# wait.
# Usage: memory_e2e.sh BIN_DIR BASE_URL [RUNS]   (BASE_URL: the backend address the
# program is built with, which must be this machine; RUNS: sign-in rounds, each in a
# fresh process, 1 unless told)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$here/e2e_session.sh" "$@"
runs="${3:-1}"

start_local_backend --auto-confirm --users-file "$work/users.json"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state"
mkdir -p "$HOME"

# read_memory NAME=SECRET...: reads the program's memory; leaves the copies found in
# $found (secret, encoding, address, mapping, what surrounds it) and the megabytes read
# in $read_mib.
read_memory() {
  local line
  found=()
  echo "scan $*" >&"${reader[1]}"
  while read -r -u "${reader[0]}" line; do
    case "$line" in
      hit\ *) found+=("${line#hit }") ;;
      done\ *) read_mib="${line##* }"; return 0 ;;
      *) fail "the program's memory could not be read ($line)" ;;
    esac
  done
  fail "the memory reader ended"
}
# scan LABEL NAME=SECRET...: fails, listing every copy found, when one of the secrets is
# in the program's memory.
scan() {
  local label="$1"
  shift
  read_memory "$@"
  if ((${#found[@]})); then
    printf '  %s\n' "${found[@]}"
    fail "$label: ${#found[@]} copies of a secret in the program's memory (listed above: secret, encoding, address, mapping, what surrounds it)"
  fi
  echo "$label: no copy in $read_mib MiB of readable memory"
}

for run in $(seq "$runs"); do
  # A password of this run only, found nowhere else. ASCII: xdotool types other
  # characters by changing the keyboard map, which a program may read late.
  password="Mem-$(od -An -N9 -tx1 /dev/urandom | tr -d ' \n')-Q1"
  email="memoria$run@pelda.hu"

  coproc reader {
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec /usr/bin/python3 -u "$here/memory_reader.py" \
      --out "$work/app.out" --err "$work/app.err" -- "$bin/pelmark_frontend"
  }
  reader_pid=$reader_PID
  read -r -u "${reader[0]}" app_pid || fail "the program did not start"
  wid=
  wait_for 'wid=$(xdotool search --pid "$app_pid" --name "^Ostrevin$" 2>/dev/null | head -1); [ -n "$wid" ]' ||
    fail "the window did not appear; the program's last words: $(tail -8 "$work/app.err")"
  xdotool windowfocus --sync "$wid"

  # Registration; the backend confirms the account at once.
  register_with_form 'Memória Anna' "$email" "$password"
  # The verification screen holds the focus once the registration is answered.
  focus "Tovább a bejelentkezéshez"
  scan "run $run, registered" password="$password"
  keys Return

  focus Email --beside Bejelentkezés
  type_text "$email"; keys Return
  focus Jelszó --beside Bejelentkezés
  type_text "$password"
  # The field holds what was typed, as UTF-16: the reader sees the program's memory (a
  # clean reading later proves something).
  wait_for 'read_memory password="$password"; [[ "${found[*]}" == *"password utf-16le "* ]]' ||
    fail "run $run: the reader did not find the typed password in the field"
  keys Return
  # Home holds the focus once the sign-in is answered and stored.
  focus "Szia, .+"
  token=$(stored access_token)
  [ -n "$token" ] || fail "no token in the keychain on the home screen"
  scan "run $run, home" password="$password"

  keys Tab
  focus Kijelentkezés
  keys Return
  focus Email --beside Bejelentkezés
  wait_for '[ -z "$(stored access_token)" ]' || fail "sign-out left the token in the keychain"
  scan "run $run, signed out" password="$password" token="$token"

  exec {reader[1]}>&-
  wait "$reader_pid" 2>/dev/null || true
  reader_pid= app_pid=
done
echo "PASS: $runs registrations and sign-ins; no copy of the password after registering, none on home, none of the password or the token after sign-out"
