# Checks that every shared library of the tree passes, for the ELF check
# scripts (which source this file and define fail).

# check_binding LIBRARY PREEMPTIBLE_LIST EXPORTS: the library's references to
# its own exports (EXPORTS, one name a line) bind at link time, except to the
# few that the linker's preemptible list names: no dynamic relocation may
# name any other symbol that the library defines.
check_binding() {
  local lib=$1 list=$2 exports=$3 preemptible relocated bound_outside
  preemptible=$(sed 's|/\*.*\*/||; /^ *\/\*/,/\*\//d' "$list" | grep -o '^ *[A-Za-z_][A-Za-z0-9_]* *;' | tr -d ' ;' | sort -u)
  relocated=$(readelf -r -W "$lib" | awk 'NF >= 5 && $1 ~ /^[0-9a-f]+$/ && $5 != "" {sub(/@.*/, "", $5); print $5}' | sort -u)
  bound_outside=$(comm -12 <(echo "$relocated") <(echo "$exports") | comm -23 - <(echo "$preemptible"))
  [ -n "$preemptible" ] || fail "no symbol read from $list"
  [ -z "$bound_outside" ] || fail "internal references bound through the symbol table: $(echo $bound_outside)"
}

# check_load_flags LIBRARY: bound at load, no text relocations, relocations
# read-only once applied.
check_load_flags() {
  local dynamic
  dynamic=$(readelf -d -W "$1")
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "no BIND_NOW: symbols would bind lazily"
  grep -q 'TEXTREL' <<<"$dynamic" && fail "text relocations present"
  readelf -l -W "$1" | grep -q GNU_RELRO || fail "no GNU_RELRO segment"
}

# check_code_segments LIBRARY: code apart from data.  An executable load
# segment maps nothing but code, so no constant table, symbol table or ELF
# header of the library is mapped executable.  Besides .init, .plt, .text
# and .fini the x86-64 linker puts its further stubs there, in .plt.got
# (calls through a GOT slot filled at load) and .plt.sec (the second half of
# a PLT for indirect branch tracking): they hold only jumps that it writes
# itself.
check_code_segments() {
  local extra
  extra=$(readelf -l -W "$1" | awk '
    BEGIN { count = 0; split(".init .plt .plt.got .plt.sec .text .fini", names, " "); for (i in names) code[names[i]] = 1 }
    /^ *Type / { headers = 1; next }
    /Section to Segment mapping/ { headers = 0; mapping = 1; next }
    headers && /^ +[A-Z_]+ +0x/ {
      flags = ""; for (i = 7; i < NF; i++) flags = flags $i
      executable[count] = $1 == "LOAD" && flags ~ /E/
      atStart[count] = $2 ~ /^0x0+$/
      count++
    }
    mapping && /^ +[0-9]+/ {
      segment = $1 + 0
      if (!executable[segment]) next
      if (atStart[segment]) printf "(ELF headers) "
      for (i = 2; i <= NF; i++) if (!($i in code)) printf "%s ", $i
    }')
  [ -z "$extra" ] || fail "executable segment also maps: ${extra% }"
}
