#!/usr/bin/env python3
"""check_plists.py INFO_PLIST ENTITLEMENTS VERSION BUILD MINIMUM_MACOS

The bundle's Info.plist and the signing entitlements, as macOS and codesign read them:
property lists with the application id, the versions the app version service reports,
the oldest macOS, the icon, and the keychain access group the data-protection keychain
asks for."""
import plistlib
import sys

info_path, entitlements_path, version, build, minimum = sys.argv[1:]
with open(info_path, "rb") as f:
    info = plistlib.load(f)
with open(entitlements_path, "rb") as f:
    entitlements_text = f.read()
entitlements = plistlib.loads(entitlements_text)

expected = {
    "CFBundleIdentifier": "hu.ostrevin.desktop",
    "CFBundleExecutable": "pelmark_frontend",
    "CFBundlePackageType": "APPL",
    "CFBundleShortVersionString": version,
    "CFBundleVersion": build,
    "LSMinimumSystemVersion": minimum,
    "LSApplicationCategoryType": "public.app-category.business",
    "CFBundleIconFile": "Ostrevin.icns",
    "NSHighResolutionCapable": True,
}
faults = [f"Info.plist {key}: {info.get(key)!r}, expected {value!r}"
          for key, value in expected.items() if info.get(key) != value]
if tuple(int(p) for p in minimum.split(".")) < (10, 15):
    faults.append(f"the oldest macOS {minimum} has no data-protection keychain (10.15)")

group = "$(AppIdentifierPrefix)hu.ostrevin.desktop"
if entitlements.get("keychain-access-groups") != [group]:
    faults.append(f"keychain-access-groups: {entitlements.get('keychain-access-groups')!r}, expected [{group!r}]")
if entitlements.get("com.apple.application-identifier") != group:
    faults.append("the application identifier does not match the keychain access group")
# Apple's signing wants the entitlements as plain XML: no comment, no byte-order mark,
# LF line ends.
if b"<!--" in entitlements_text or entitlements_text.startswith(b"\xef\xbb\xbf") or b"\r" in entitlements_text:
    faults.append("the entitlements are not plain XML (a comment, a byte-order mark or CR line ends)")
# The hardened runtime's exceptions weaken it; the program needs none.
exceptions = [key for key in entitlements if key.startswith("com.apple.security.cs.")]
if exceptions:
    faults.append(f"hardened runtime exceptions: {exceptions}")

print("\n".join(faults) if faults else f"Info.plist and entitlements as expected ({version}, build {build}, macOS {minimum}+)")
sys.exit(1 if faults else 0)
