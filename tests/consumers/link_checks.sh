# Checks of a consumer program's links, for the consumer test scripts (which
# source this file and define fail).  The C library is the host's (glibc).

# runtime_of COMPILER WORK: the libraries that a program of this compiler
# needs for its language alone (the C library; for C++ also the C++ runtime,
# which a throw brings in), one a line.
runtime_of() {
  local compiler=$1 work=$2
  if [[ $compiler == *++* ]]; then
    echo 'int main(int argc, char **) { try { if (argc > 9) throw 1; } catch (int) {} }' >"$work/plain.cpp"
  else
    echo 'int main(void) { return 0; }' >"$work/plain.c"
  fi
  "$compiler" -o "$work/plain" "$work"/plain.c*
  readelf -d "$work/plain" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u
  rm -f "$work"/plain*
}

# needs_only PROGRAM RUNTIME LIBRARIES...: the program needs these libraries
# and nothing beyond them and its compiler's runtime, and its wctomb is the
# C library's, both as linked (the symbol's version) and as loaded.
needs_only() {
  local program=$1 runtime=$2 name needed wanted extra libc bound
  shift 2
  name=$(basename "$program")
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
  wanted=$(printf '%s\n' "$@" | sort -u)
  extra=$(comm -23 <(echo "$needed") <(printf '%s\n' "$runtime" "$wanted" | sort -u))
  [ -z "$extra" ] || fail "$name also needs $(echo $extra)"
  [ -z "$wanted" ] || [ -z "$(comm -13 <(echo "$needed") <(echo "$wanted"))" ] ||
    fail "$name does not need $(echo $wanted)"
  readelf --dyn-syms -W "$program" | awk '$7 == "UND" {print $8}' | grep -q '^wctomb@GLIBC_' ||
    fail "$name links wctomb from elsewhere than the C library"
  libc=$(grep '^libc\.so' <<<"$runtime")
  bound=$(LD_DEBUG=bindings "$program" 2>&1 >/dev/null | grep "symbol \`wctomb'" || true)
  grep -q "to [^ ]*/$libc " <<<"$bound" || fail "$name binds wctomb elsewhere: ${bound:-not at all}"
}
