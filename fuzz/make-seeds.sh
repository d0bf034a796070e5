#!/usr/bin/env bash
# Makes the small seed corpus of a fuzz target in the folder given:
#   make-seeds.sh TARGET OUTDIR
# xml_fuzzer: parts written by openpyxl and xlsxwriter.
# xlsx_fuzzer: whole packages written by openpyxl and xlsxwriter, and a strict one.
# xls_fuzzer: the .xls files of the compound-file test fixtures (xlwt, LibreOffice, gnumeric;
# whichever writers are installed), and a LibreOffice book with pictures.
set -euo pipefail
target=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
case "$target" in
  xls_fuzzer)
    if [ -z "$(ls -A "$out")" ]; then
      bash "$here/../tests/biff/book/fixtures/make_compound_fixtures.sh" "$out"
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
