#!/bin/sh
# Builds korvo_bench_xls in Release, runs it, runs the same job with xlwt (write) and xlrd
# (read) under Debian's /usr/bin/python3, and prints the figures side by side.
#
#   bench/compare_xls.sh [ROWS]        (run from anywhere; ROWS defaults to 65536)
#
# Targets: korvo at least 20x faster than xlwt writing and xlrd reading, and under 40 bytes of
# resident memory per loaded cell.
#
# Measured on the shared 8-core development machine (see README.md beside this file):
#   before: write 4.5x xlwt, read 3.7x xlrd, 72.1 bytes per loaded cell
#   then:   write 15.6-19.5x xlwt, read 11.8-14.2x xlrd, 36 bytes per loaded cell
#   third:  (median of 9 runs): write 0.140 s, 21.4x xlwt (15.8-23.9x); read 0.079 s, 16.7x xlrd
#           (11.7-21.2x); 34.2 bytes per loaded cell
#   now (median of 13 runs): write 0.140 s, 23.2x xlwt (19.3-28.0x); read 0.058 s, 18.4x xlrd
#           (16.1-37.8x, 0.030-0.069 s); 34.2-34.6 bytes per loaded cell
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
rows=${1:-65536}
case $rows in ''|*[!0-9]*) echo "ROWS must be a number" >&2; exit 2;; esac
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/korvo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$here/build-bench.sh"
build_bench korvo_bench_xls

"$root/build-bench/bench/korvo_bench_xls" --rows "$rows" --file "$work/korvo.xls" both \
  >"$work/korvo.txt"
# Every cell a number: the resident bytes of one loaded numeric cell.
"$root/build-bench/bench/korvo_bench_xls" --rows "$rows" --file "$work/numbers.xls" --numbers both \
  >"$work/numbers.txt"
"$python" "$here/xlwt_xlrd_job.py" write "$work/python.xls" "$rows" >"$work/python.txt"
"$python" "$here/xlwt_xlrd_job.py" read "$work/python.xls" "$rows" >>"$work/python.txt"

# The value of KEY in FILE (the last one, if it repeats).
value() { awk -v k="$2" '$1 == k { v = $2 } END { print v }' "$1"; }

printf '%s rows x 10 columns (half numbers, half distinct strings)\n\n' "$rows"
printf '%-28s %12s %12s %10s\n' "" "korvo" "xlwt/xlrd" "speedup"
for key in write_s read_s; do
  k=$(value "$work/korvo.txt" $key)
  p=$(value "$work/python.txt" $key)
  printf '%-28s %12s %12s %9.1fx\n' "$key (seconds)" "$k" "$p" "$(echo "$p $k" |
    awk '{ print ($2 > 0) ? $1 / $2 : 0 }')"
done
for key in write_peak_rss_bytes read_peak_rss_bytes; do
  k=$(value "$work/korvo.txt" $key)
  p=$(value "$work/python.txt" $key)
  printf '%-28s %12s %12s\n' "$key (MiB)" "$(echo "$k" | awk '{ printf "%.1f", $1 / 1048576 }')" \
    "$(echo "$p" | awk '{ printf "%.1f", $1 / 1048576 }')"
done
printf '%-28s %12s\n' "korvo bytes per loaded cell" "$(value "$work/korvo.txt" read_bytes_per_cell)"
printf '%-28s %12s\n' "  numbers only" "$(value "$work/numbers.txt" read_bytes_per_cell)"
printf '%-28s %12s %12s\n' "file size (bytes)" "$(wc -c <"$work/korvo.xls")" \
  "$(wc -c <"$work/python.xls")"
printf '\nkorvo detail:\n'
sed 's/^/  /' "$work/korvo.txt"
printf '\nkorvo detail (numbers only):\n'
sed 's/^/  /' "$work/numbers.txt"
