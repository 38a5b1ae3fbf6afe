#!/usr/bin/env bash
# Writes a file that holds only a little-endian ELF header, for the probe's
# refusals of files that this host cannot load.
#   elf_header.sh OUT 32|64 MACHINE TYPE
# MACHINE and TYPE are the numeric e_machine and e_type values.
set -eu
out=$1 bits=$2 machine=$3 type=$4
case $bits in 32) class=1 size=52 ;; 64) class=2 size=64 ;; *) echo "bits: 32 or 64" >&2; exit 2 ;; esac

bytes=(0x7f 0x45 0x4c 0x46 "$class" 1 1 0 0 0 0 0 0 0 0 0
       $((type & 255)) $((type >> 8)) $((machine & 255)) $((machine >> 8)) 1 0 0 0)
while [ ${#bytes[@]} -lt "$size" ]; do bytes+=(0); done
for byte in "${bytes[@]}"; do printf "\\x$(printf %02x "$byte")"; done >"$out"
