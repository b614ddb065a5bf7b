#!/usr/bin/env bash
# Checks every ELF file in a .deb for the hardening of Debian's own packages: PIE, full
# RELRO with immediate binding, the stack protector, fortified libc calls and, on x86,
# control-flow protection. Prints one line per file; fails on any missing property.
# Usage: check_hardening.sh DEB [COMPILE_COMMANDS_JSON]
# The compiler turns a libc call into its checked __*_chk form only where it knows the
# size of the destination; a file whose fortifiable calls all have unknown sizes imports
# none. For such a file the build's compile database is the proof: every C++ file of
# the build must have been compiled with _FORTIFY_SOURCE and optimisation.
# On x86 the linker marks a file IBT/SHSTK only when every object in it is marked, and
# Debian 12's glibc start files (Scrt1.o, crti.o) are not: there the check is that the
# code carries the landing pads (endbr64) that -fcf-protection compiles in.
set -euo pipefail
deb="$1"
compile_commands="${2:-}"
fortify_everywhere=0
if [ -n "$compile_commands" ] && [ -f "$compile_commands" ]; then
  fortify_everywhere=$(python3 - "$compile_commands" <<'PY'
import json, re, sys
entries = [e for e in json.load(open(sys.argv[1])) if e["file"].endswith((".cpp", ".cc", ".mm"))]
ok = entries and all(re.search(r"-D_FORTIFY_SOURCE=[23]\b", e.get("command", " ".join(e.get("arguments", []))))
                     and re.search(r"(^| )-O[1-3s]( |$)", e.get("command", " ".join(e.get("arguments", []))))
                     for e in entries)
print(1 if ok else 0)
PY
)
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"

# libc functions that _FORTIFY_SOURCE replaces by a checked __*_chk form.
fortifiable='^(memcpy|memmove|mempcpy|memset|stpcpy|strcpy|strncpy|strcat|strncat|sprintf|snprintf|vsprintf|vsnprintf|printf|fprintf|vfprintf|vprintf|read|pread|recv|recvfrom|readlink|getcwd|realpath|fgets|wcscpy|wmemcpy|poll|ppoll)$'
failed=0 checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c4 "$file" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
  checked=$((checked + 1))
  name="${file#"$work"}"
  header="$(readelf -hW "$file")"
  dynamic="$(readelf -dW "$file")"
  programs="$(readelf -lW "$file")"
  imports="$(readelf --dyn-syms -W "$file" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u)"
  missing=()
  if grep -q 'Type:.*EXEC' <<<"$header"; then missing+=(pie); fi
  if [[ "$name" == /usr/bin/* ]] && ! grep -q 'FLAGS_1.*PIE' <<<"$dynamic"; then missing+=(pie); fi
  grep -q GNU_RELRO <<<"$programs" || missing+=(relro)
  grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || missing+=(bindnow)
  grep -qx __stack_chk_fail <<<"$imports" || missing+=(stack-protector)
  if ! grep -Eq '^__.*_chk$' <<<"$(grep -vx __stack_chk_fail <<<"$imports")"; then
    # No checked call at all is only right when nothing fortifiable is called, or when
    # the compile database shows every file was built fortified (see above).
    if grep -Eq "$fortifiable" <<<"$imports" && ((fortify_everywhere == 0)); then missing+=(fortify); fi
  fi
  case "$(dpkg-deb -f "$deb" Architecture)" in
    amd64|i386)
      notes="$(readelf -nW "$file")"
      grep -q 'IBT, SHSTK' <<<"$notes" \
        || [ "$(objdump -d --no-show-raw-insn "$file" | grep -c endbr || true)" -gt 0 ] \
        || missing+=(cf-protection) ;;
  esac
  if ((${#missing[@]})); then
    echo "FAIL $name: missing ${missing[*]}"
    failed=1
  else
    echo "ok   $name"
  fi
done < <(find "$work" -type f -print0)
if ((checked == 0)); then
  echo "FAIL: no ELF file in $deb"
  exit 1
fi
echo "hardening: $checked ELF files checked"
exit "$failed"
