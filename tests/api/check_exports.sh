#!/bin/sh
# Checks that the shared library's dynamic symbol table defines exactly the C functions that
# korvo.h declares (271 per character type and the 8 factories), and nothing else.
# Usage: check_exports.sh <nm> <library> <C compiler> <include dir>
set -eu
nm="$1"; library="$2"; cc="$3"; include="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Linker-made symbols that a dynamic table may carry whatever the version script says.
"$nm" -D --defined-only "$library" | awk '{print $NF}' \
  | grep -v -x -E '_init|_fini|_edata|_end|__bss_start' | sed 's/@.*//' | sort > "$work/exported"
printf '#include "korvo.h"\n' | "$cc" -std=c99 -E -P -I "$include" - \
  | grep -o -E '\bkv[A-Za-z0-9_]*[[:space:]]*\(' | sed 's/[[:space:]]*($//' | sort -u > "$work/declared"

status=0
if ! diff -u "$work/declared" "$work/exported"; then
  echo "exported symbols differ from the functions declared in korvo.h (- declared, + exported)"
  status=1
fi
count=$(wc -l < "$work/exported")
if [ "$count" -ne 550 ]; then
  echo "expected 550 exported functions, found $count"
  status=1
fi
exit $status
