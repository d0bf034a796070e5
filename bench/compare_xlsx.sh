#!/bin/sh
# Builds korvo_bench_xlsx (and lxw_write_job, when libxlsxwriter is installed) in Release, runs
# the same .xlsx job with korvo, libxlsxwriter (writing only) and openpyxl (write_only writing,
# read_only reading, under Debian's /usr/bin/python3), and prints the figures side by side.
#
#   bench/compare_xlsx.sh [ROWS]       (run from anywhere; ROWS defaults to 100000)
#
# Targets: korvo writing no slower than libxlsxwriter, reading at least 20x faster than openpyxl
# read-only, and under 100 bytes of resident memory per loaded numeric cell. Figures measured on
# the development machine are in bench/README.md.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
rows=${1:-100000}
case $rows in ''|*[!0-9]*) echo "ROWS must be a number" >&2; exit 2;; esac
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/korvo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$here/build-bench.sh"
build_bench korvo_bench_xlsx
lxw=
if cmake --build "$root/build-bench" --target lxw_write_job >/dev/null 2>&1; then
  lxw="$root/build-bench/bench/lxw_write_job"
fi

bench="$root/build-bench/bench/korvo_bench_xlsx"
"$bench" --rows "$rows" --file "$work/korvo.xlsx" both >"$work/korvo.txt"
"$bench" --rows "$rows" --file "$work/numbers.xlsx" --numbers both >"$work/numbers.txt"
"$python" "$here/openpyxl_job.py" write "$work/python.xlsx" "$rows" >"$work/python.txt"
"$python" "$here/openpyxl_job.py" read "$work/python.xlsx" "$rows" >>"$work/python.txt"
if [ -n "$lxw" ]; then
  "$lxw" "$work/lxw.xlsx" "$rows" >"$work/lxw.txt"
else
  echo "libxlsxwriter not found: its column stays empty" >&2
  : >"$work/lxw.txt"
fi

# The value of KEY in FILE (the last one, if it repeats).
value() { awk -v k="$2" '$1 == k { v = $2 } END { print v }' "$1"; }
# A / B with one decimal, or "-" when either is missing.
ratio() { echo "$1 $2" | awk '{ print ($1 != "" && $2 > 0) ? sprintf("%.1fx", $1 / $2) : "-" }'; }
mib() { echo "$1" | awk '{ print ($1 != "") ? sprintf("%.1f", $1 / 1048576) : "-" }'; }

printf '%s rows x 10 columns (half numbers, half distinct strings)\n\n' "$rows"
printf '%-24s %10s %14s %10s %14s %10s\n' "" "korvo" "libxlsxwriter" "lxw/korvo" "openpyxl" \
  "opx/korvo"
for key in write_s read_s; do
  k=$(value "$work/korvo.txt" $key)
  l=$(value "$work/lxw.txt" $key)
  p=$(value "$work/python.txt" $key)
  printf '%-24s %10s %14s %10s %14s %10s\n' "$key (seconds)" "$k" "${l:--}" "$(ratio "$l" "$k")" \
    "$p" "$(ratio "$p" "$k")"
done
for key in write_peak_rss_bytes read_peak_rss_bytes; do
  printf '%-24s %10s %14s %10s %14s\n' "${key%_bytes} (MiB)" "$(mib "$(value "$work/korvo.txt" $key)")" \
    "$(mib "$(value "$work/lxw.txt" $key)")" "" "$(mib "$(value "$work/python.txt" $key)")"
done
size() { if [ -f "$1" ]; then wc -c <"$1"; else echo -; fi; }
printf '%-24s %10s %14s %10s %14s\n' "file size (bytes)" "$(size "$work/korvo.xlsx")" \
  "$(size "$work/lxw.xlsx")" "" "$(size "$work/python.xlsx")"
printf '\nkorvo bytes per loaded cell: %s (mixed), %s (numbers only)\n' \
  "$(value "$work/korvo.txt" read_bytes_per_cell)" "$(value "$work/numbers.txt" read_bytes_per_cell)"
printf '\nkorvo detail (mixed):\n'
sed 's/^/  /' "$work/korvo.txt"
printf '\nkorvo detail (numbers only):\n'
sed 's/^/  /' "$work/numbers.txt"
