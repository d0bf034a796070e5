#!/usr/bin/env bash
# Makes the small seed corpus of a fuzz target in the folder given:
#   make-seeds.sh TARGET OUTDIR
# xml_fuzzer: parts written by openpyxl and xlsxwriter.
# xlsx_fuzzer: whole packages written by openpyxl and xlsxwriter, and a strict one.
# xls_fuzzer: the .xls files of the compound-file test fixtures (xlwt, LibreOffice, gnumeric;
# whichever writers are installed).
set -euo pipefail
target=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
case "$target" in
  xls_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      bash "$here/../tests/biff/book/fixtures/make_compound_fixtures.sh" "$out"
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
      rm -f "$out/image.png"
    fi
    ;;
esac
