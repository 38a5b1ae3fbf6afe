#!/usr/bin/env bash
# Checks the reference pages: mandoc's lint, that each renders within 80
# columns, and the example program of every section-3 page, compiled as strict C11 with every warning an error,
# and run where the build can run what it links.
#   check_pages.sh PAGES WORK CC compile|run MODULE INCLUDE...
set -uo pipefail
pages=$1 work=$2 cc=$3 mode=$4 module=$5
shift 5
includes=()
for dir in "$@"; do includes+=(-I "$dir"); done

if ! command -v mandoc >/dev/null; then
  echo "mandoc is not installed (Debian package mandoc): the pages are not checked"
  exit 77
fi

status=0
# Errors and warnings fail; mandoc's style notes also report pages of other
# packages that this machine lacks, so they cannot decide.
# Run beside the pages, so that their references to each other resolve.
(cd "$pages" && mandoc -T lint -W warning ./*.[0-9]) || status=1

# Every page fits an 80-column terminal: no rendered line is longer (the
# overstrikes of bold and underlined text removed, characters counted).
for page in "$pages"/*.[0-9]; do
  mandoc -T utf8 -O width=80 "$page" |
    perl -CSD -ne 's/.\x08//g; chomp;
                   if (length > 80) { print "'"$(basename "$page")"': line $. is " . length . " columns: $_\n"; $long = 1 }
                   END { exit($long ? 1 : 0) }' || status=1
done

mkdir -p "$work"
flags=(-std=c11 -Wall -Wextra -Werror -pedantic "${includes[@]}")
for page in "$pages"/*.3; do
  name=$(basename "$page" .3)
  source=$work/$name.c
  # The literal displays of the EXAMPLES section, mdoc's escapes undone.
  awk '/^\.Sh / { inside = ($2 == "EXAMPLES") }
       inside && /^\.Ed/ { shown = 0 }
       inside && shown { print }
       inside && /^\.Bd -literal/ { shown = 1 }' "$page" |
    sed -e 's/\\&//g' -e 's/\\e/\\/g' >"$source"
  if ! grep -q 'int main' "$source"; then
    echo "$name.3: no example program"
    status=1
  elif [ "$mode" = run ]; then
    if ! "$cc" "${flags[@]}" "$source" "$module" -Wl,-rpath,"$(dirname "$module")" -o "$work/$name" ||
       ! "$work/$name" </dev/null >"$work/$name.out"; then
      echo "$name.3: the example does not build or run"
      status=1
    fi
  elif ! "$cc" "${flags[@]}" -c "$source" -o "$work/$name.o"; then
    echo "$name.3: the example does not compile"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "pages checked: $(ls "$pages"/*.[0-9] | wc -l)"
exit "$status"
