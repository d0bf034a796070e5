#!/usr/bin/env bash
# Writes workbooks of independent writers into a folder, for survey.py:
#   make_corpus.sh OUTDIR [MAKE_LXW_PACKAGE]
# The fixtures the tests own (tests/biff/book/fixtures, tests/xlsx), and for the occasion: a
# book of several sheets, formats, formulas, merges, a picture, a chart and comments written by
# openpyxl and xlsxwriter, then converted by LibreOffice (.xls, .xlsx) and gnumeric (BIFF8,
# BIFF7, .xlsx, .xlsx 2010); xlwt books with formulas, dates and styles; feature-rich books
# (make_rich_corpus.py, SurveyRichHssf.java) and their conversions by both applications; and,
# when its program is given (built with the tests as make_lxw_package), a libxlsxwriter
# package. A writer that is not installed is skipped.
set -u
out=${1:?usage: make_corpus.sh OUTDIR [MAKE_LXW_PACKAGE]}
lxw=${2:-}
python=${KORVO_PYTHON:-/usr/bin/python3}
here=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$here/.." && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fixtures of the tests.
bash "$tests/biff/book/fixtures/make_compound_fixtures.sh" "$out" >/dev/null 2>&1
for script in biff/book/fixtures/long_records.py biff/book/fixtures/biff5_books.py \
              biff/book/fixtures/unusual_compound.py xlsx/make_packages.py \
              xlsx/fixtures/lenient_packages.py; do
  "$python" "$tests/$script" "$out" >/dev/null 2>&1
done
"$python" "$tests/biff/book/fixtures/make_picture_book.py" "$work" >/dev/null 2>&1
rm -f "$out"/*.json "$out"/*.csv "$out"/image.png
[ -n "$lxw" ] && [ -x "$lxw" ] && "$lxw" "$out/libxlsxwriter.xlsx" >/dev/null 2>&1

# Richer books for the occasion.
"$python" - "$out" <<'PY'
import datetime, os, sys
out = sys.argv[1]
try:
    import xlsxwriter
    wb = xlsxwriter.Workbook(os.path.join(out, "xlsxwriter-rich.xlsx"))
    bold = wb.add_format({"bold": True, "bg_color": "#FFEEAA", "border": 1})
    date = wb.add_format({"num_format": "yyyy-mm-dd"})
    for n in range(3):
        ws = wb.add_worksheet("Sheet %d" % (n + 1))
        ws.write_row(0, 0, ["name", "value", "when", "text \u2026 \u6f22\u5b57"], bold)
        for r in range(1, 200):
            ws.write_string(r, 0, "item %d %s" % (r, "\u00e9\u00df" * (r % 5)))
            ws.write_number(r, 1, r * 0.75 - 40)
            ws.write_datetime(r, 2, datetime.datetime(2024, 1, 1) + datetime.timedelta(days=r), date)
            ws.write_boolean(r, 3, r % 2 == 0)
        ws.write_formula(200, 1, "=SUM(B2:B200)", None, sum(r * 0.75 - 40 for r in range(1, 200)))
        ws.merge_range("F1:H2", "merged", bold)
        ws.write_comment("A2", "a comment")
        ws.set_column(0, 0, 24)
    chart = wb.add_chart({"type": "column"})
    chart.add_series({"values": "='Sheet 1'!$B$2:$B$20"})
    wb.worksheets()[0].insert_chart("J2", chart)
    wb.define_name("Total", "='Sheet 1'!$B$201")
    wb.close()
except ImportError:
    pass
try:
    import openpyxl
    from openpyxl.styles import Alignment, Font
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for r in range(1, 300):
        ws.cell(r, 1, "row %d" % r).font = Font(italic=r % 3 == 0)
        ws.cell(r, 2, r / 7)
        ws.cell(r, 3, "=B%d*2" % r)
    ws["E1"] = "wrapped text " * 10
    ws["E1"].alignment = Alignment(wrap_text=True)
    ws.freeze_panes = "B2"
    wb.create_sheet("Empty")
    wb.save(os.path.join(out, "openpyxl-rich.xlsx"))
except ImportError:
    pass
try:
    import xlwt
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Formulas")
    style = xlwt.easyxf("font: bold on; pattern: pattern solid, fore_colour yellow")
    dates = xlwt.easyxf(num_format_str="DD-MM-YYYY")
    for r in range(500):
        ws.write(r, 0, "label %d \u2026" % r, style if r % 10 == 0 else xlwt.Style.default_style)
        ws.write(r, 1, r * 3.25)
        ws.write(r, 2, datetime.date(2020, 1, 1) + datetime.timedelta(days=r), dates)
        ws.write(r, 3, xlwt.Formula("B%d*2+1" % (r + 1)))
    ws.write_merge(0, 1, 5, 6, "merged")
    wb.add_sheet("Second").write(0, 0, "x" * 5000)
    wb.save(os.path.join(out, "xlwt-rich.xls"))
except ImportError:
    pass
PY

# Feature-rich books (rich text, names, validation, conditional formats, links, comments,
# pictures, charts, filters, panes, protection, outlines, page setup, array formulas...): by
# xlsxwriter, openpyxl, xlwt and POI HSSF, and a flat OpenDocument file for the applications to
# convert. KORVO_SURVEY_HEAVY=1 adds books of many sheets and cells.
"$python" "$here/make_rich_corpus.py" "$work/rich" ${KORVO_SURVEY_HEAVY:+--heavy} >/dev/null 2>&1
for made in "$work"/rich/*.xls "$work"/rich/*.xlsx; do
  [ -f "$made" ] && cp "$made" "$out/"
done

# Conversions by the applications: one LibreOffice run per filter for all sources.
convert_lo() {  # FILTER EXT PREFIX SOURCE...
  command -v soffice >/dev/null 2>&1 || return
  local filter=$1 ext=$2 prefix=$3 src
  shift 3
  rm -rf "$work/lo" && mkdir -p "$work/lo"
  (cd "$work/lo" && timeout 600 soffice "-env:UserInstallation=file://$work/profile" --headless \
     --convert-to "$filter" --outdir "$work/lo" "$@" >/dev/null 2>&1)
  for src in "$@"; do
    local made
    made="$work/lo/$(basename "${src%.*}").$ext"
    [ -f "$made" ] && mv "$made" "$out/$prefix$(basename "${src%.*}").$ext"
  done
}
convert_gnumeric() {  # EXPORTER SOURCE NAME
  command -v ssconvert >/dev/null 2>&1 || return
  timeout 300 ssconvert --export-type="$1" "$2" "$out/$3" >/dev/null 2>&1
}
sources=()
for src in "$out"/xlsxwriter-rich.xlsx "$out"/openpyxl-rich.xlsx "$out"/xlwt-rich.xls \
           "$work"/rich/xlsxwriter-features.xlsx "$work"/rich/openpyxl-features.xlsx \
           "$work"/rich/xlwt-features.xls "$work"/rich/xlwt-strings.xls "$work"/rich/features.fods \
           "$work"/rich/poi-hssf-features.xls; do
  [ -f "$src" ] && sources+=("$src")
done
convert_lo 'xls:MS Excel 97' xls libreoffice-from- "${sources[@]}"
convert_lo 'xlsx:Calc MS Excel 2007 XML' xlsx libreoffice-from- "${sources[@]}"
for src in "${sources[@]}"; do
  stem=$(basename "${src%.*}")
  convert_gnumeric Gnumeric_Excel:excel_biff8 "$src" "gnumeric-from-$stem.xls"
  convert_gnumeric Gnumeric_Excel:excel_biff7 "$src" "gnumeric-biff7-from-$stem.xls"
  convert_gnumeric Gnumeric_Excel:xlsx "$src" "gnumeric-from-$stem.xlsx"
  convert_gnumeric Gnumeric_Excel:xlsx2 "$src" "gnumeric-2010-from-$stem.xlsx"
done
[ -f "$work/pictures.xlsx" ] && convert_lo 'xls:MS Excel 97' xls libreoffice- "$work/pictures.xlsx"
ls "$out"
