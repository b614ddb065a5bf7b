#!/usr/bin/env bash
# The form checks CI runs: clang-format must change nothing in the C++ sources, and
# clang-tidy (.clang-tidy) must find nothing in the product folders. Installs its
# tools and configures build/debug for the compile database when it is missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh"

# C++ only; QML keeps its own look.
mapfile -t sources < <(git ls-files -- 'app/*.cpp' 'app/*.h' 'embedding/*.cpp' 'embedding/*.h' 'host/*.cpp' \
  'host/*.h' 'plugins/*.cpp' 'plugins/*.h' 'plugins/*.mm' 'tools/*.cpp' 'tools/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
echo "lint: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# Every path docs/architecture.md names in backticks exists.
missing=0
while read -r path; do
  [ -e "$path" ] || { echo "lint: docs/architecture.md names $path, which does not exist"; missing=1; }
done < <(grep -oE '`(app|embedding|host|plugins|tools|tests|scripts|docs|bench|fuzz)/[^` ]*`' docs/architecture.md | tr -d '`' | sort -u)
[ "$missing" -eq 0 ]

# clang-tidy reads the generated sources (moc, QML type registration) of the build.
if [ ! -f build/debug/compile_commands.json ]; then
  cmake --preset debug >/dev/null
fi
cmake --build build/debug -j"$(nproc)" --target App ostrevin_host pelmark_frontend ostrevin_device_facts \
  ostrevin_secure_store ostrevin_dev_backend >/dev/null
# The macOS keychain file (.mm) is not in a Linux compile database: it is checked on a Mac only.
echo "lint: clang-tidy on app/ embedding/ host/ plugins/ tools/"
run-clang-tidy -p build/debug -j"$(nproc)" -quiet "$root/(app|embedding|host|plugins|tools)/.*\.cpp\$" >build/debug/clang-tidy.log 2>&1 || {
  grep -E '(warning|error):' build/debug/clang-tidy.log | sort -u
  echo "lint: clang-tidy found the above"
  exit 1
}
echo "lint: clean"
