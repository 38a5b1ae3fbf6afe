# Checks that every shared library of the tree passes, for the ELF check
# scripts (which source this file and define fail).

# same_names WHAT ACTUAL WANTED: WHAT exports exactly the names WANTED
# (both lists one name a line, sorted).
same_names() {
  local extra missing
  extra=$(comm -23 <(echo "$2") <(echo "$3"))
  missing=$(comm -13 <(echo "$2") <(echo "$3"))
  [ -z "$extra" ] || fail "$1 exports but should not: $(echo $extra)"
  [ -z "$missing" ] || fail "$1 should export but does not: $(echo $missing)"
}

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
# read-only once applied, and a stack that is never executable.
check_load_flags() {
  local dynamic segments
  dynamic=$(readelf -d -W "$1")
  segments=$(readelf -l -W "$1")
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "no BIND_NOW: symbols would bind lazily"
  grep -q 'TEXTREL' <<<"$dynamic" && fail "text relocations present"
  grep -q GNU_RELRO <<<"$segments" || fail "no GNU_RELRO segment"
  awk '$1 == "GNU_STACK" {print $7}' <<<"$segments" | grep -qx 'RW' || fail "GNU_STACK is missing or executable"
}

# check_hardening LIBRARY ARCH OBJECTS: the hardening flags took.  Stack
# guards: the engines' frames hold arrays, so the compiler placed guards,
# and a failed guard calls the C library's handler.  Control-flow
# protection is recorded in each object's property note; the linker keeps
# a feature in the library only when every input has it, and the host's C
# start files carry none, so the library here shows none (the device
# toolchain's start files carry them, and so does its library).  OBJECTS:
# the library's object files and static archives, ':' between them; every
# object in them must carry the note.
check_hardening() {
  local lib=$1 arch=$2 wanted file members notes
  readelf --dyn-syms -W "$lib" | awk '$7 == "UND" {print $8}' | grep -q '^__stack_chk_fail@' \
    || fail "__stack_chk_fail is not imported: no stack guards"
  case $arch in
    x86_64) wanted='x86 feature: IBT, SHSTK' ;;
    aarch64) wanted='AArch64 feature: BTI, PAC' ;;
    *) return ;;
  esac
  hardening_note=$wanted
  local -a files
  IFS=':' read -r -a files <<<"$3"
  [ "${#files[@]}" -gt 0 ] || fail "no object files to read the property notes from"
  for file in "${files[@]}"; do
    if [[ $file == *.a ]]; then
      members=$(ar t "$file" | wc -l)
    else
      members=1
    fi
    notes=$(readelf -n -W "$file" | grep -c "Properties: $wanted")
    [ "$notes" -eq "$members" ] || fail "$(basename "$file"): $notes of $members objects carry '$wanted'"
  done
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
      seenExecutable = 1
      if (atStart[segment]) printf "(ELF headers) "
      for (i = 2; i <= NF; i++) if (!($i in code)) printf "%s ", $i
    }
    END { if (!seenExecutable) printf "(no executable segment read) " }')
  [ -z "$extra" ] || fail "executable segment also maps: ${extra% }"
}
