# The folders of the public headers that bound the ABI of the module and of
# libkxbounds, for the ABI check and the dump script (which source this
# file).  Types defined anywhere else (the C library's FILE, va_list) are
# not ours: abidw leaves them out of a dump and abidiff out of a
# comparison.  Only the types that an exported function or variable
# reaches are compared, so the library's internal headers beside the public
# ones add nothing.
#   abi_header_options TREE OPTION: "OPTION TREE/folder" for each folder.
abi_header_options() {
  local tree=$1 option=$2 folder
  for folder in bounds display platform/hardware/include; do
    printf '%s %s ' "$option" "$tree/$folder"
  done
}
