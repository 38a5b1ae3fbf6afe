#!/usr/bin/env bash
# Checks the built module file as the platform sees it: the exact set of
# exported symbols, the hardening flags, code mapped apart from data, the
# needed libraries and where the descriptor lives.
#   check_library.sh [options] LIBRARY
#     --exports FILE      the names that must be exported, one a line
#     --preemptible FILE  the linker's list of symbols left preemptible
#     --object FILE       one object file of the library
#     --arch NAME         the target processor (x86_64 or aarch64)
#     --hardened          the library was built with the hardening flags
#     --sanitized         the library was built with a sanitizer
set -u
expected='' preemptible_list='' object='' arch='' hardened='' sanitized=''
while [ $# -gt 1 ]; do
  case $1 in
    --exports) expected=$2; shift 2 ;;
    --preemptible) preemptible_list=$2; shift 2 ;;
    --object) object=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --hardened) hardened=1; shift ;;
    --sanitized) sanitized=1; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done
lib=$1
object=${object%%;*} # the first, when the build names several
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=elf_checks.sh
source "$(dirname "$0")/elf_checks.sh"

[ "$(basename "$lib")" = libkxdisplay.default.so ] || fail "library file is named $(basename "$lib")"

# Defined global and weak dynamic symbols, one name a line.
actual=$(readelf --dyn-syms -W "$lib" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") {sub(/@.*/, "", $8); print $8}' | sort -u)
wanted=$(grep -v '^#' "$expected" | grep -v '^$' | sort -u)
extra=$(comm -23 <(echo "$actual") <(echo "$wanted"))
missing=$(comm -13 <(echo "$actual") <(echo "$wanted"))
[ -z "$extra" ] || fail "exported but should not be: $(echo $extra)"
[ -z "$missing" ] || fail "should be exported but is not: $(echo $missing)"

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

# Hardening.  The stack is never executable.
readelf -l -W "$lib" | awk '$1 == "GNU_STACK" {print $7}' | grep -qx 'RW' || fail "GNU_STACK is missing or executable"
if [ -n "$hardened" ]; then
  # Stack guards: the engines' frames hold arrays, so the compiler placed
  # guards, and a failed guard calls the C library's handler.
  readelf --dyn-syms -W "$lib" | awk '$7 == "UND" {print $8}' | grep -q '^__stack_chk_fail@' \
    || fail "__stack_chk_fail is not imported: no stack guards"
  # Control-flow protection is recorded in each object's property note.  The
  # linker keeps a feature in the library only when every input has it, and
  # the host's C start files carry none, so the library here shows none; the
  # device toolchain's start files carry them, and so does its library.
  case $arch in
    x86_64) wanted_features='x86 feature: IBT, SHSTK' ;;
    aarch64) wanted_features='AArch64 feature: BTI, PAC' ;;
    *) wanted_features='' ;;
  esac
  if [ -n "$wanted_features" ]; then
    readelf -n -W "$object" | grep -q "Properties: $wanted_features" \
      || fail "$(basename "$object") has no property note '$wanted_features'"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $lib"
  exit 1
fi
echo "library checks passed: $(echo "$actual" | wc -l) exports, internal calls bound inside, BIND_NOW, GNU_RELRO, no TEXTREL, code apart from data, stack not executable${hardened:+, stack guards, ${wanted_features:-no} property note on the objects}"
