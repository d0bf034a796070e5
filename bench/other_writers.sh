#!/bin/sh
# Resident bytes per loaded numeric cell of .xls books that other programs wrote: the numbers
# job of korvo_bench_xls (65,536 rows x 16 columns, 1,048,576 numbers, value row * 10 + col +
# 0.25) written by korvo itself, by xlwt (MulRk runs), by LibreOffice (headless, from a CSV)
# and by gnumeric (ssconvert, from the same CSV), each read by korvo_bench_xls in Release.
#
#   bench/other_writers.sh [ROWS] [COLS]      (run from anywhere)
#
# Writers that are not installed are skipped. Figures are in README.md beside this file.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
rows=${1:-65536}
cols=${2:-16}
case $rows$cols in ''|*[!0-9]*) echo "ROWS and COLS must be numbers" >&2; exit 2;; esac
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/korvo-writers.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$here/build-bench.sh"
build_bench korvo_bench_xls
bench="$root/build-bench/bench/korvo_bench_xls"

# The numbers as CSV (for LibreOffice and gnumeric) and as an xlwt book.
"$python" - "$work" "$rows" "$cols" <<'EOF'
import sys
work, rows, cols = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(work + "/numbers.csv", "w") as out:
    for row in range(rows):
        out.write(",".join(repr(row * 10.0 + col + 0.25) for col in range(cols)) + "\n")
try:
    import xlwt
except ImportError:
    sys.exit(0)
book = xlwt.Workbook()
sheet = book.add_sheet("Data")
for row in range(rows):
    line = sheet.row(row)
    for col in range(cols):
        line.write(col, row * 10.0 + col + 0.25)
book.save(work + "/xlwt.xls")
EOF

"$bench" --rows "$rows" --cols "$cols" --numbers --file "$work/korvo.xls" write >/dev/null
if command -v soffice >/dev/null 2>&1; then
  # A profile of its own, so that a LibreOffice already running elsewhere is not disturbed.
  mkdir -p "$work/lo" "$work/profile"
  soffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to 'xls:MS Excel 97' --outdir "$work/lo" "$work/numbers.csv" >/dev/null 2>&1 || true
  [ -f "$work/lo/numbers.xls" ] && mv "$work/lo/numbers.xls" "$work/libreoffice.xls"
fi
if command -v ssconvert >/dev/null 2>&1; then
  ssconvert --export-type=Gnumeric_Excel:excel_biff8 "$work/numbers.csv" "$work/gnumeric.xls" \
    >/dev/null 2>&1 || true
fi

printf '%s rows x %s columns of numbers\n\n' "$rows" "$cols"
printf '%-12s %12s %14s %10s %14s\n' writer "file bytes" "bytes per cell" "load (s)" "peak RSS (MiB)"
for writer in korvo xlwt libreoffice gnumeric; do
  file="$work/$writer.xls"
  if [ ! -f "$file" ]; then
    printf '%-12s %12s\n' "$writer" "(not made)"
    continue
  fi
  if ! "$bench" --rows "$rows" --cols "$cols" --numbers --file "$file" read >"$work/$writer.txt" 2>&1; then
    printf '%-12s %12s  read failed: %s\n' "$writer" "$(wc -c <"$file")" "$(tail -1 "$work/$writer.txt")"
    continue
  fi
  awk -v w="$writer" -v size="$(wc -c <"$file")" '
    { v[$1] = $2 }
    END { printf "%-12s %12s %14s %10s %14.1f\n", w, size, v["read_bytes_per_cell"], v["read_load_s"],
          v["read_peak_rss_bytes"] / 1048576 }' "$work/$writer.txt"
done
