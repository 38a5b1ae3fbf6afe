#!/usr/bin/env bash
# Checks libkxbounds as a program that links it sees it: the soname of the
# project's major version, exactly the module's exports but the descriptor
# and the C library's wctomb and mbtowc (in the shared library, under its
# version node, and in the static archive), only the C library needed, and
# the same binding and hardening as the module.
#   check_bounds_library.sh --exports FILE --preemptible FILE --archive FILE
#                           --version X.Y.Z [--arch NAME] [--hardened]
#                           [--sanitized] LIBRARY
#     --exports FILE      the module's exports, one a line
#     --preemptible FILE  the linker's list of symbols left preemptible
#     --archive FILE      the static archive libkxbounds.a
#     --version X.Y.Z     the project's version
#     --arch NAME         the target processor (x86_64 or aarch64)
#     --hardened          the library was built with the hardening flags
#     --sanitized         the library was built with a sanitizer
set -u
module_exports='' preemptible_list='' archive='' version='' arch='' hardened='' sanitized=''
while [ $# -gt 1 ]; do
  case $1 in
    --exports) module_exports=$2; shift 2 ;;
    --preemptible) preemptible_list=$2; shift 2 ;;
    --archive) archive=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --arch) arch=$2; shift 2 ;;
    --hardened) hardened=1; shift ;;
    --sanitized) sanitized=1; shift ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done
lib=$1
major=${version%%.*}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=elf_checks.sh
source "$(dirname "$0")/elf_checks.sh"

dynamic=$(readelf -d -W "$lib")
soname=$(sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p' <<<"$dynamic")
[ "$soname" = "libkxbounds.so.$major" ] || fail "soname is '$soname', not libkxbounds.so.$major"

wanted=$(grep -v '^#' "$module_exports" | grep -v '^$' | grep -vxE 'HMI|wctomb|mbtowc' | sort -u)
defined=$(readelf --dyn-syms -W "$lib" | awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $8 !~ /^KXBOUNDS_/ {print $8}')
same_names "$(basename "$lib")" "$(sed 's/@.*//' <<<"$defined" | sort -u)" "$wanted"
unversioned=$(grep -v "@@KXBOUNDS_$major\$" <<<"$defined")
[ -z "$unversioned" ] || fail "exports outside the version node KXBOUNDS_$major: $(echo $unversioned)"

# The archive's objects keep their internal symbols hidden; the default
# visibility ones are those that a program may call.  A sanitizer adds
# type information (_ZT names) for its own checks.
archive_defined=$(readelf -s -W "$archive" |
  awk '$7 != "UND" && ($5 == "GLOBAL" || $5 == "WEAK") && $6 == "DEFAULT" {print $8}' | sort -u)
[ -z "$sanitized" ] || archive_defined=$(grep -v '^_ZT' <<<"$archive_defined")
same_names "$(basename "$archive")" "$archive_defined" "$wanted"

# The C library, and on some machines its dynamic loader, which provides
# the stack guard's value.
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | sort -u)
if [ -z "$sanitized" ]; then
  grep -qx 'libc\.so\.[0-9]*' <<<"$needed" || fail "the C library is not a needed library"
  others=$(grep -vxE 'libc\.so\.[0-9]+|ld-linux[-a-z0-9_]*\.so\.[0-9]+' <<<"$needed")
  [ -z "$others" ] || fail "needs more than the C library: $(echo $others)"
fi

check_binding "$lib" "$preemptible_list" "$wanted"
check_load_flags "$lib"
check_code_segments "$lib"
hardening_note=''
[ -z "$hardened" ] || check_hardening "$lib" "$arch" "$archive"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed for $lib"
  exit 1
fi
echo "libkxbounds checks passed: soname $soname, $(echo "$wanted" | wc -l) exports under KXBOUNDS_$major in the library and the archive, no wctomb or mbtowc, code apart from data${hardened:+, stack guards, ${hardening_note:-no} property note on every object}, ${sanitized:+sanitized, }needs $(echo $needed)"
