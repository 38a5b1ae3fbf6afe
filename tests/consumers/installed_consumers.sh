#!/usr/bin/env bash
# shellcheck disable=SC2046 # pkg-config's flags are meant to split into words
# Installs the build into a temporary prefix and uses it as a consumer would:
# a C11 program through pkg-config, a C++ project through find_package, and
# the installed probe on the installed module; then libkxbounds alone, from
# C11 through pkg-config (shared and static) and from C++ through
# find_package, each program needing nothing but it and the C library.  No
# installed file may keep a run path into the build or source tree.
#   installed_consumers.sh BUILD_DIR SOURCE_DIR C_COMPILER CXX_COMPILER GENERATOR
set -euo pipefail
build=$1 source=$2 cc=$3 cxx=$4 generator=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=link_checks.sh
source "$here/link_checks.sh"
c_runtime=$(runtime_of "$cc" "$work")
cxx_runtime=$(runtime_of "$cxx" "$work")
# prints_line PATTERN COMMAND...: the command succeeds and prints a line
# that matches.
prints_line() {
  local pattern=$1 output
  shift
  if output=$("$@" 2>&1) && grep -qE "$pattern" <<<"$output"; then
    return 0
  fi
  echo "$output"
  return 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

module=$(find "$prefix" -path '*/hw/libkxdisplay.default.so')
[ -n "$module" ] || { echo "FAIL: no hw/libkxdisplay.default.so under the prefix"; exit 1; }
for vendor in libkx_display_test.so libkx_display_effect.so; do
  [ -f "$(dirname "$module")/$vendor" ] || fail "$vendor is not installed beside the module"
done
[ -z "$(find "$prefix/include" -maxdepth 2 -name hardware.h)" ] ||
  fail "the host stand-in hardware.h is on the default include path"

while read -r elf; do
  runpath=$(readelf -d "$elf" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]/\1/p')
  case "$runpath" in
    *"$build"* | *"$source"*) fail "$elf keeps a run path into the tree: $runpath" ;;
  esac
done < <(find "$prefix" -type f \( -name '*.so' -o -name '*.so.*' -o -path '*/bin/*' \))

prints_line '28 slots filled, 7 empty' "$prefix/bin/kxprobe" "$module" || fail "the installed probe on the installed module"

export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kxdisplay.pc)")
"$cc" -std=c11 -pedantic -Wall -Wextra -Werror -o "$work/c_consumer" "$here/bounded_calls.c" \
  $(pkg-config --cflags --libs kxdisplay)
# The header's release number is the package's version.
IFS=. read -r major minor patch <<<"$(pkg-config --modversion kxdisplay)"
prints_line "^ok $((major * 10000 + minor * 100 + patch))\$" "$work/c_consumer" ||
  fail "the C11 program built through pkg-config, against the header of version $major.$minor.$patch"
echo '#include <kx_display_device.h>' |
  "$cc" -std=c11 -fsyntax-only -x c - $(pkg-config --cflags kxdisplay) \
    -I"$(pkg-config --variable=hostincludedir kxdisplay)" || fail "the device header with the host stand-in"

cmake -S "$here/package" -B "$work/package" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/package" >/dev/null
prints_line '^ok$' "$work/package/bounded_calls" || fail "the C++ program built through find_package"

# libkxbounds, from the default library folder of the prefix.
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name kxbounds.pc)")
libdir=$(pkg-config --variable=libdir kxbounds)
for file in libkxbounds.so libkxbounds.a "libkxbounds.so.$major"; do
  [ -e "$libdir/$file" ] || fail "$file is not installed in $libdir"
done
[ -f "$prefix/include/kxbounds.h" ] || fail "kxbounds.h is not installed in $prefix/include"
flags=$(pkg-config --cflags --libs kxbounds)
[ "$(xargs <<<"$flags")" = "-I$prefix/include -L$libdir -lkxbounds" ] || fail "pkg-config --cflags --libs kxbounds gives: $flags"
"$cc" -std=c11 -pedantic -Wall -Wextra -Werror -o "$work/bounds_shared" "$here/bounded_calls.c" \
  $(pkg-config --cflags --libs kxbounds)
LD_LIBRARY_PATH=$libdir prints_line '^ok ' "$work/bounds_shared" || fail "the C11 program linked with -lkxbounds"
LD_LIBRARY_PATH=$libdir needs_only "$work/bounds_shared" "$c_runtime" "libkxbounds.so.$major"
# Static: the archive is taken in place of the shared library beside it.
"$cc" -std=c11 -pedantic -Wall -Wextra -Werror -o "$work/bounds_static" "$here/bounded_calls.c" \
  $(pkg-config --cflags kxbounds) -Wl,-Bstatic $(pkg-config --static --libs kxbounds) -Wl,-Bdynamic
prints_line '^ok ' "$work/bounds_static" || fail "the C11 program linked with libkxbounds.a"
needs_only "$work/bounds_static" "$c_runtime"

# Installed for the prefix /usr, the flags are the plain -lkxbounds.
DESTDIR=$work/root cmake --install "$build" --prefix /usr >/dev/null
flags=$(PKG_CONFIG_PATH=$(dirname "$(find "$work/root" -name kxbounds.pc)") pkg-config --cflags --libs kxbounds)
[ "$(xargs <<<"$flags")" = -lkxbounds ] || fail "for the prefix /usr, pkg-config --cflags --libs kxbounds gives: $flags"

cmake -S "$here/package" -B "$work/bounds_package" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DKX_PACKAGE=kxbounds >/dev/null
cmake --build "$work/bounds_package" >/dev/null
prints_line '^ok$' "$work/bounds_package/bounded_calls" || fail "the C++ program built through find_package(kxbounds)"
needs_only "$work/bounds_package/bounded_calls" "$cxx_runtime" "libkxbounds.so.$major"

[ "$failures" -eq 0 ] || exit 1
echo "installed packages: pkg-config and find_package consumers of the module and of libkxbounds built and ran"
