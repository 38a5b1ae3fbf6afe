#!/usr/bin/env bash
# Checks the built module file as the platform sees it: the exact set of
# exported symbols, the hardening flags, code mapped apart from data, the
# needed libraries and where the descriptor lives.
#   check_library.sh [options] LIBRARY
#     --exports FILE      the names that must be exported, one a line
#     --preemptible FILE  the linker's list of symbols left preemptible
#     --objects FILES     the library's object files, ':' between them
#     --arch NAME         the target processor (x86_64 or aarch64)
#     --hardened          the library was built with the hardening flags
#     --sanitized         the library was built with a sanitizer
set -u
expected='' preemptible_list='' objects='' arch='' hardened='' sanitized=''
while [ $# -gt 1 ]; do
  case $1 in
    --exports) expected=$2; shift 2 ;;
    --preemptible) preemptible_list=$2; shift 2 ;;
    --objects) objects=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --hardened) hardened=1; shift ;;
    --sanitized) sanitized=1; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done
lib=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=elf_checks.sh
source "$(dirname "$0")/elf_checks.sh"

[ "$(basename "$lib")" = libkxdisplay.default.so ] || fail "library file is named $(basename "$lib")"

# Defined global and weak dynamic symbols, one name a line.
actual=$(readelf --dyn-syms -W "$lib" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {sub(/@.*/, "", $8); print $8}' | sort -u)
wanted=$(grep -v '^#' "$expected" | grep -v '^$' | sort -u)
same_names "$(basename "$lib")" "$actual" "$wanted"

check_binding "$lib" "$preemptible_list" "$actual"
check_load_flags "$lib"
dynamic=$(readelf -d -W "$lib")
for needed in liblog.so.0 libkx_display_test.so libkx_display_effect.so; do
  grep -q "Shared library: \[$needed\]" <<<"$dynamic" || fail "$needed is not a needed library"
done

# The descriptor is writable data of exactly 248 bytes (the loader writes
# its dso field); the sanitizer pads it, so its size is checked only then.
read -r hmi_size hmi_section < <(readelf -s -W "$lib" | awk '$8 == "HMI" && $4 == "OBJECT" {print $3, $7; exit}')
section_name=$(readelf -S -W "$lib" | sed -n "s/^ *\[ *${hmi_section:-x}\] \([^ ]*\).*/\1/p")
[ "$section_name" = .data ] || fail "HMI is in section '${section_name}', not .data"
if [ -z "$sanitized" ]; then
  [ "${hmi_size:-0}" = 248 ] || fail "HMI is ${hmi_size:-missing} bytes, not 248"
fi

check_code_segments "$lib"

hardening_note=''
[ -z "$hardened" ] || check_hardening "$lib" "$arch" "$objects"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $lib"
  exit 1
fi
echo "library checks passed: $(echo "$actual" | wc -l) exports, internal calls bound inside, BIND_NOW, GNU_RELRO, no TEXTREL, code apart from data, stack not executable${hardened:+, stack guards, ${hardening_note:-no} property note on every object}"
