#!/usr/bin/env bash
# Signs the macOS application bundle with the hardened runtime, has Apple notarise it
# and staples the ticket to it, so that Gatekeeper opens it on another Mac and the
# data-protection keychain lets it in (host/macos/ostrevin.entitlements).
#
# The entitlements are written as Xcode writes them, and kept as plain XML without
# comments, as codesign and the notary want them; codesign expands nothing, so this
# script puts the team id in place of $(AppIdentifierPrefix) ("TEAMID.") and
# $(TeamIdentifier). What each one is for:
#   keychain-access-groups            the data-protection keychain (kSecUseDataProtectionKeychain)
#                                     answers errSecMissingEntitlement without one; on macOS
#                                     it is restricted: the provisioning profile below must
#                                     allow it, with the application and team identifiers
#   com.apple.security.network.client outgoing connections to the backend; it counts only
#                                     in the App Sandbox, which the program does not use
# The hardened runtime is codesign's "runtime" option, not an entitlement; the program
# asks for none of its exceptions (Qt's QML engine uses its interpreter where no JIT is
# allowed).
#
#   scripts/macos-sign.sh path/to/pelmark_frontend.app
#
# Everything secret or personal comes from the environment, none of it is kept here:
#   OSTREVIN_SIGN_IDENTITY          the "Developer ID Application: …" identity (or its
#                                   SHA-1) in the keychain codesign searches
#   OSTREVIN_TEAM_ID                the Apple team id (ten letters and digits), put into
#                                   the entitlements' keychain access group
#   OSTREVIN_PROVISIONING_PROFILE   the Developer ID provisioning profile of the App ID
#                                   hu.ostrevin.desktop that allows the keychain access
#                                   group (a restricted entitlement on macOS)
# Notarisation, one of:
#   OSTREVIN_NOTARY_PROFILE         a profile saved with `xcrun notarytool store-credentials`
#                                   (preferred: the password stays in the keychain)
#   OSTREVIN_NOTARY_KEY, OSTREVIN_NOTARY_KEY_ID, OSTREVIN_NOTARY_ISSUER
#                                   an App Store Connect API key (.p8 file), its id, its issuer
#   OSTREVIN_NOTARY_APPLE_ID, OSTREVIN_NOTARY_PASSWORD
#                                   an Apple ID and its app-specific password (with
#                                   OSTREVIN_TEAM_ID); notarytool takes the password as an
#                                   argument, so use this only on a machine of your own
#   OSTREVIN_SKIP_NOTARISATION=1    sign only (a local check of the signature)
set -euo pipefail

if [ "$(uname -s)" != Darwin ]; then
  echo "macos-sign: refused: this signs and notarises a macOS application bundle with Apple's codesign, notarytool and stapler, which exist only on macOS; this machine runs $(uname -s). Run it on a Mac (or the macOS CI job)." >&2
  exit 2
fi

fail() { echo "macos-sign: $*" >&2; exit 1; }
need() { [ -n "${!1:-}" ] || fail "the environment variable $1 is not set: $2"; }

[ $# -eq 1 ] || fail "usage: $0 path/to/pelmark_frontend.app"
app="${1%/}"
if [ ! -f "$app/Contents/Info.plist" ] || [[ "$app" != *.app ]]; then
  fail "$app is not an application bundle"
fi

need OSTREVIN_SIGN_IDENTITY "the Developer ID Application identity to sign with"
need OSTREVIN_TEAM_ID "the Apple team id of the keychain access group"
[[ "$OSTREVIN_TEAM_ID" =~ ^[A-Z0-9]{10}$ ]] || fail "OSTREVIN_TEAM_ID must be ten capital letters and digits"
need OSTREVIN_PROVISIONING_PROFILE "the Developer ID provisioning profile that allows the keychain access group"
[ -f "$OSTREVIN_PROVISIONING_PROFILE" ] || fail "OSTREVIN_PROVISIONING_PROFILE names no file: $OSTREVIN_PROVISIONING_PROFILE"

# The notary's credentials, checked before anything is signed.
notary=()
if [ "${OSTREVIN_SKIP_NOTARISATION:-}" != 1 ]; then
  if [ -n "${OSTREVIN_NOTARY_PROFILE:-}" ]; then
    notary=(--keychain-profile "$OSTREVIN_NOTARY_PROFILE")
  elif [ -n "${OSTREVIN_NOTARY_KEY:-}" ]; then
    need OSTREVIN_NOTARY_KEY_ID "the id of the App Store Connect API key"
    need OSTREVIN_NOTARY_ISSUER "the issuer of the App Store Connect API key"
    notary=(--key "$OSTREVIN_NOTARY_KEY" --key-id "$OSTREVIN_NOTARY_KEY_ID" --issuer "$OSTREVIN_NOTARY_ISSUER")
  elif [ -n "${OSTREVIN_NOTARY_APPLE_ID:-}" ]; then
    need OSTREVIN_NOTARY_PASSWORD "the app-specific password of OSTREVIN_NOTARY_APPLE_ID"
    notary=(--apple-id "$OSTREVIN_NOTARY_APPLE_ID" --team-id "$OSTREVIN_TEAM_ID" --password "$OSTREVIN_NOTARY_PASSWORD")
  else
    fail "the environment variable OSTREVIN_NOTARY_PROFILE is not set (nor OSTREVIN_NOTARY_KEY or OSTREVIN_NOTARY_APPLE_ID): the notary's credentials; OSTREVIN_SKIP_NOTARISATION=1 signs only"
  fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The entitlements as Xcode would expand them for this team.
entitlements="$work/ostrevin.entitlements"
sed -e "s/\$(AppIdentifierPrefix)/$OSTREVIN_TEAM_ID./g" -e "s/\$(TeamIdentifier)/$OSTREVIN_TEAM_ID/g" \
  "$(dirname "$0")/../host/macos/ostrevin.entitlements" > "$entitlements"
# shellcheck disable=SC2016 # the text $( itself is looked for
if grep -qF '$(' "$entitlements"; then
  fail "an Xcode variable is left in the entitlements"
fi
plutil -lint "$entitlements" >/dev/null
# Written again by plutil as plain XML, so that nothing but the property list reaches codesign.
plutil -convert xml1 "$entitlements"

cp "$OSTREVIN_PROVISIONING_PROFILE" "$app/Contents/embedded.provisionprofile"

sign() { codesign --force --timestamp --options runtime --sign "$OSTREVIN_SIGN_IDENTITY" "$@"; }

# Inside out: every library and plug-in first, each framework as a whole, then the
# program with the entitlements (never --deep, which would give every part the program's
# entitlements).
while IFS= read -r -d '' file; do
  case "$file" in *.framework/*) continue ;; esac
  if file -b "$file" | grep -q Mach-O; then
    sign "$file"
  fi
done < <(find "$app/Contents" -type f ! -path "$app/Contents/MacOS/*" -print0)
while IFS= read -r -d '' framework; do
  sign "$framework"
done < <(find "$app/Contents" -type d -name '*.framework' -print0)
sign --entitlements "$entitlements" "$app"

codesign --verify --strict --deep --verbose=2 "$app"
codesign --display --entitlements - "$app"

if [ "${OSTREVIN_SKIP_NOTARISATION:-}" = 1 ]; then
  echo "macos-sign: $app signed; not notarised (OSTREVIN_SKIP_NOTARISATION=1)"
  exit 0
fi

# Notarised as a zip of the bundle; the ticket is then stapled to the bundle itself.
zip="$work/$(basename "$app" .app).zip"
ditto -c -k --keepParent "$app" "$zip"
xcrun notarytool submit "$zip" "${notary[@]}" --wait --output-format json > "$work/notary.json"
status="$(plutil -extract status raw -o - "$work/notary.json")"
if [ "$status" != Accepted ]; then
  id="$(plutil -extract id raw -o - "$work/notary.json")"
  xcrun notarytool log "$id" "${notary[@]}" >&2 || true
  fail "the notary answered $status"
fi
xcrun stapler staple "$app"
xcrun stapler validate "$app"
spctl --assess --type execute --verbose=2 "$app"
echo "macos-sign: $app signed, notarised and stapled"
