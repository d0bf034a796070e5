#!/usr/bin/env bash
# Makes the small seed corpus of a fuzz target in the folder given:
#   make-seeds.sh TARGET OUTDIR
# xml_fuzzer: parts written by openpyxl and xlsxwriter.
# xlsx_fuzzer: whole packages written by openpyxl and xlsxwriter, a strict one, and the packages
# with details other readers tolerate (tests/xlsx/fixtures/lenient_packages.py).
# xls_fuzzer: the .xls files of the compound-file test fixtures (xlwt, LibreOffice, gnumeric;
# whichever writers are installed), a LibreOffice book with pictures, the books with records
# longer than their layout and of BIFF5 writers (tests/biff/book/fixtures), and books with sheet
# drawings (tests/biff/drawing/fixtures).
# Any of them may be missing when its writer is not installed.
# Every target also gets the inputs of fuzz/found/TARGET.hex (what long campaigns found) and of
# fuzz/regressions/TARGET.
# formula_fuzzer: formula texts and parsed-expression bytes, each behind its selector byte.
# chart_fuzzer: the chart substreams of tests/biff/chart/fixtures/make_charts.py (LibreOffice,
# gnumeric, and POI when its jars are installed), each behind a zero byte (BIFF8), and once
# more behind a one (read as BIFF5); and the new chart sheet unpatched (a two, a three).
set -euo pipefail
target=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
case "$target" in
  xls_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      bash "$here/../tests/biff/book/fixtures/make_compound_fixtures.sh" "$out"
      for script in long_records.py biff5_books.py; do
        /usr/bin/python3 "$here/../tests/biff/book/fixtures/$script" "$out" >/dev/null 2>&1 || true
      done
      rm -f "$out"/*.json "$out"/*.csv
      # A drawing group with a picture store that runs on into Continue records.
      if command -v soffice >/dev/null 2>&1; then
        work=$(mktemp -d)
        if /usr/bin/python3 "$here/../tests/biff/book/fixtures/make_picture_book.py" "$work" >/dev/null 2>&1; then
          (cd "$work" && timeout 300 soffice -env:UserInstallation="file://$work/profile" --headless \
             --convert-to 'xls:MS Excel 97' --outdir . pictures.xlsx >/dev/null 2>&1) || true
          [ -f "$work/pictures.xls" ] && cp "$work/pictures.xls" "$out/libreoffice-pictures.xls"
        fi
        rm -rf "$work"
      fi
      # Sheet drawings with pictures, comments, a chart, a text box and a button; and with a
      # connector's rules.
      work=$(mktemp -d)
      bash "$here/../tests/biff/drawing/fixtures/make_drawing_books.sh" "$work" >/dev/null 2>&1 || true
      bash "$here/../tests/biff/drawing/fixtures/make_solver_book.sh" "$work" >/dev/null 2>&1 || true
      for f in libreoffice-drawings.xls xlwt-bitmap.xls libreoffice-connector.xls; do
        [ -f "$work/$f" ] && cp "$work/$f" "$out/$f"
      done
      rm -rf "$work"
    fi
    ;;
  xml_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      /usr/bin/python3 "$here/../tests/xml/core/make_fuzz_seeds.py" "$out"
    fi
    ;;
  xlsx_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      /usr/bin/python3 "$here/../tests/xlsx/make_packages.py" "$out"
      /usr/bin/python3 "$here/../tests/xlsx/fixtures/lenient_packages.py" "$out" >/dev/null 2>&1 || true
      rm -f "$out/image.png"
    fi
    ;;
  formula_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      n=0
      seed() { n=$((n + 1)); printf "$1" > "$out/seed-$n"; }
      # Even first byte: formula text.
      seed '\x00SUM(A1:B2)*2-Sheet2!$C$3'
      seed "\\x00IF(A1>0,\"yes\",\"no\")&'My Sheet'!B2:C3"
      seed '\x00VLOOKUP(A1,Sheet2:A1!A:B,2,FALSE)+{1,2;3,4}'
      seed '\x00-(1.5E+3+Tax)%%^2<>#N/A'
      seed '\x00INDEX((A1:B2,C3),1,1) A1:C3 R1C1'
      # Odd first byte: token count, then ptgInt 1, ptgInt 2, ptgAdd; and a ptgArray with its data.
      seed '\x01\x07\x1e\x01\x00\x1e\x02\x00\x03'
      seed '\x01\x08\x20\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\xf0\x3f'
    fi
    ;;
  chart_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      work=$(mktemp -d)
      poi=""
      [ -f /usr/share/java/poi.jar ] && poi=/usr/share/java/poi.jar:/usr/share/java/poi-scratchpad.jar:/usr/share/java/commons-collections4.jar:/usr/share/java/commons-math3.jar:/usr/share/java/commons-codec.jar
      /usr/bin/python3 "$here/../tests/biff/chart/fixtures/make_charts.py" "$work" "$poi" >/dev/null 2>&1 || true
      for f in "$work"/*.bin; do
        [ -f "$f" ] || continue
        name=$(basename "$f" .bin)
        { printf '\x00'; cat "$f"; } > "$out/$name"
        { printf '\x01'; cat "$f"; } > "$out/$name-biff5"
      done
      rm -rf "$work"
      printf '\x02' > "$out/new-chart-sheet"
      printf '\x03' > "$out/new-chart-sheet-biff5"
    fi
    ;;
esac

# Inputs that earlier campaigns found to reach new code, one per line in hex: every run starts
# from where the last long one ended.
if [ -f "$here/found/$target.hex" ]; then
  /usr/bin/python3 - "$here/found/$target.hex" "$out" <<'PY'
import os, sys
with open(sys.argv[1]) as lines:
    for n, line in enumerate(lines):
        with open(os.path.join(sys.argv[2], "found-%d" % n), "wb") as f:
            f.write(bytes.fromhex(line.strip()))
PY
fi

# Inputs that once made the target fail, kept so that every run replays them.
if [ -d "$here/regressions/$target" ]; then
  cp "$here/regressions/$target"/* "$out/"
fi
