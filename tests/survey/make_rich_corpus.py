"""Writes feature-rich workbooks of independent writers into a folder, for survey.py:
    make_rich_corpus.py OUTDIR [--heavy] [--lxw MAKE_LXW_PACKAGE]
Each writer that is installed writes one book with what it can of: rich text, merged cells,
defined names (print areas and titles too), data validation, conditional formats, hyperlinks,
comments, a picture, a chart, an autofilter, frozen panes, protection, hidden rows and columns,
outline levels, page setup with header and footer, shared and array formulas, a reference to
another book, dates, errors, booleans, long strings with non-Latin characters and several
sheets. Writers: xlsxwriter, openpyxl, xlwt (.xls), Apache POI HSSF (.xls, through
SurveyRichHssf.java) and a flat OpenDocument file (features.fods) for LibreOffice and gnumeric to
convert (make_corpus.sh converts them).
--heavy adds books of many sheets and many cells. --lxw names the libxlsxwriter program built
with the tests (make_lxw_package), whose package joins the others. Writes the files it could
make; prints their names."""
import datetime
import os
import shutil
import struct
import subprocess
import sys
import zlib

OUT = sys.argv[1]
HEAVY = "--heavy" in sys.argv[2:]
LXW = sys.argv[sys.argv.index("--lxw") + 1] if "--lxw" in sys.argv[2:-1] else None
os.makedirs(OUT, exist_ok=True)

# Texts that cross the Latin-1 range at the start, the middle and the end.
TEXTS = [
    "Ol\u00e1, mundo \u2026 a\u00e7\u00e3o",
    "\u6f22\u5b57\u3068\u304b\u306a\u3001\u30ab\u30bf\u30ab\u30ca",
    "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439, \u043c\u0438\u0440",
    "\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 \u03b3\u03b5\u03b9\u03ac",
    "emoji \U0001F600 and \u20ac sign",
]
LONG = ("Relat\u00f3rio anual de actividades \u2014 " * 300)[:8000] + "\u2026"
made = []


def png(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + bytes((30 * x + 50 * y) % 256 for x in range(width) for _ in range(3))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PICTURE = os.path.join(OUT, "picture.png")
with open(PICTURE, "wb") as f:
    f.write(png(16, 12))


def xlsxwriter_book():
    import xlsxwriter
    name = "xlsxwriter-features.xlsx"
    wb = xlsxwriter.Workbook(os.path.join(OUT, name))
    bold = wb.add_format({"bold": True, "font_color": "#C00000"})
    italic = wb.add_format({"italic": True, "font_name": "Arial"})
    head = wb.add_format({"bold": True, "bg_color": "#DDEEFF", "border": 2, "align": "center"})
    date = wb.add_format({"num_format": "dd/mm/yyyy hh:mm"})
    money = wb.add_format({"num_format": "#,##0.00 [$\u20ac-x-euro2]", "fg_color": "#FFF2CC",
                           "pattern": 1})
    ws = wb.add_worksheet("Data")
    ws.write_row(0, 0, ["Item", "Qty", "Price", "When", "Total", "Flag"], head)
    for r in range(1, 41):
        ws.write_string(r, 0, TEXTS[r % len(TEXTS)] + " %d" % r)
        ws.write_number(r, 1, r)
        ws.write_number(r, 2, r * 1.25, money)
        ws.write_datetime(r, 3, datetime.datetime(2024, 2, 28, 13, 30) + datetime.timedelta(days=r), date)
        # Same relative formula down a column: Excel would share it; xlsxwriter writes each.
        ws.write_formula(r, 4, "=B%d*C%d" % (r + 1, r + 1), money, r * r * 1.25)
        ws.write_boolean(r, 5, r % 3 == 0)
    ws.write_rich_string(42, 0, "plain ", bold, "bold red ", italic, "italic \u00e9\u6f22", " end")
    ws.write_formula(43, 0, "=1/0", None, "#DIV/0!")
    ws.write_formula(44, 0, "=NA()", None, "#N/A")
    ws.write_array_formula("B43:B45", "{=B2:B4*2}", None, 2)
    ws.write_formula(45, 1, "=[other.xlsx]Sheet1!$A$1", None, 7)
    ws.write_string(46, 0, LONG)
    ws.merge_range("H1:J3", "merged \u2026", head)
    ws.merge_range("H5:H9", 12.5)
    ws.data_validation("B2:B41", {"validate": "integer", "criteria": "between", "minimum": 0,
                                  "maximum": 100, "input_title": "Qty", "input_message": "0 to 100"})
    ws.data_validation("L2", {"validate": "list", "source": ["red", "green", "blue"]})
    ws.conditional_format("B2:B41", {"type": "cell", "criteria": ">", "value": 20, "format": bold})
    ws.conditional_format("C2:C41", {"type": "3_color_scale"})
    ws.conditional_format("E2:E41", {"type": "data_bar"})
    ws.write_url("L5", "https://example.com/a?b=c&d=\u00e9", string="a link")
    ws.write_url("L6", "internal:'Second sheet'!A1", string="inside")
    ws.write_comment("A2", "a comment \u2026 \u6f22", {"author": "Survey"})
    ws.write_comment("C5", "second comment", {"visible": True})
    ws.insert_image("N2", PICTURE)
    ws.autofilter("A1:F41")
    ws.filter_column("B", "x > 5")
    ws.freeze_panes(1, 1)
    ws.set_row(20, None, None, {"hidden": True})
    ws.set_column("G:G", None, None, {"hidden": True})
    ws.set_column("A:A", 30)
    ws.set_row(2, 30)
    for r in range(30, 36):
        ws.set_row(r, None, None, {"level": 1})
    ws.set_header("&L&\"Arial,Bold\"Left &C\u00e9 &P of &N&R&D")
    ws.set_footer("&CFooter \u2026")
    ws.set_landscape()
    ws.set_paper(9)
    ws.set_margins(0.5, 0.5, 0.7, 0.7)
    ws.repeat_rows(0)
    ws.repeat_columns(0)
    ws.print_area("A1:F45")
    ws.fit_to_pages(1, 0)
    chart = wb.add_chart({"type": "line"})
    chart.add_series({"name": "Qty", "categories": "=Data!$A$2:$A$10", "values": "=Data!$B$2:$B$10"})
    chart.set_title({"name": "Quantities"})
    ws.insert_chart("N10", chart)

    second = wb.add_worksheet("Second sheet")
    second.write("A1", "protected")
    second.write_number("A2", 3.5)
    second.protect("pw", {"format_cells": True})
    second.set_tab_color("#FF0000")
    second.hide_gridlines(2)
    second.outline_settings(True, False, False, True)
    for c in range(1, 4):
        second.set_column(c, c, 12, None, {"level": 1, "hidden": True})
    second.add_table("F2:H6", {"name": "Prices", "total_row": True,
                               "columns": [{"header": "Name"}, {"header": "Qty"},
                                           {"header": "Sum", "formula": "=[@Qty]*2", "total_function": "sum"}]})
    second.add_sparkline("J2", {"range": "'Second sheet'!G3:G5", "type": "column"})
    second.conditional_format("G3:G5", {"type": "data_bar", "data_bar_2010": True})
    second.write_dynamic_array_formula("L2", "=LEN(A1:A2)")
    second.ignore_errors({"number_stored_as_text": "A1:A5"})
    hidden = wb.add_worksheet("Hidden")
    hidden.write("A1", "hidden sheet")
    hidden.hide()
    for n in range(12 if HEAVY else 4):
        extra = wb.add_worksheet("S%02d \u00e9" % n)
        extra.write_row(0, 0, [n, "x%d" % n, n % 2 == 0])
    chartsheet = wb.add_chartsheet("Chart")
    pie = wb.add_chart({"type": "pie"})
    pie.add_series({"values": "=Data!$B$2:$B$6"})
    chartsheet.set_chart(pie)
    wb.define_name("PriceList", "=Data!$C$2:$C$41")
    wb.define_name("Data!Local", "=Data!$A$1")
    wb.define_name("Rate", "=0.21")
    wb.set_properties({"title": "Survey \u2026", "author": "korvo survey"})
    wb.close()
    return name


def openpyxl_book():
    import openpyxl
    from openpyxl.comments import Comment
    from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
    from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation
    name = "openpyxl-features.xlsx"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Main"
    thin = Side(style="thin", color="FF0000")
    for r in range(1, 61):
        ws.cell(r, 1, TEXTS[r % len(TEXTS)]).font = Font(bold=r % 2 == 0, color="1F4E79", size=9 + r % 5)
        c = ws.cell(r, 2, r / 8)
        c.number_format = "0.000%"
        c.fill = PatternFill("solid", fgColor="E2EFDA")
        c.border = Border(left=thin, bottom=thin)
        ws.cell(r, 3, datetime.date(1999, 12, 31) + datetime.timedelta(days=r)).number_format = "yyyy-mm-dd"
        ws.cell(r, 4, "=B%d*2" % r)
        ws.cell(r, 5, r % 2 == 1)
    ws["F1"] = "=SUM(B1:B3*2)"
    ws.formula_attributes["F1"] = {"t": "array", "ref": "F1"}
    ws["F2"] = "#N/A"
    ws["F3"] = "=Sheet3!A1+'[ext.xlsx]Data'!B2"
    ws["G1"] = LONG
    ws["G1"].alignment = Alignment(wrap_text=True, vertical="top", text_rotation=45)
    ws.merge_cells("H1:I4")
    ws.merge_cells("H6:K6")
    ws["H1"] = "merged"
    dv = DataValidation(type="whole", operator="between", formula1="1", formula2="10", showErrorMessage=True,
                        error="1 to 10", errorTitle="Out of range")
    ws.add_data_validation(dv)
    dv.add("B1:B60")
    dv2 = DataValidation(type="list", formula1='"a,b,c"')
    ws.add_data_validation(dv2)
    dv2.add("K1:K5")
    ws.conditional_formatting.add("B1:B60", CellIsRule(operator="greaterThan", formula=["5"],
                                                        font=Font(color="9C0006")))
    ws.conditional_formatting.add("A1:A60", ColorScaleRule(start_type="min", start_color="F8696B",
                                                           end_type="max", end_color="63BE7B"))
    ws["J10"].hyperlink = "https://example.org/\u00e9"
    ws["J10"] = "link"
    ws["J11"].hyperlink = "#Other!A1"
    ws["J11"] = "internal"
    ws["A5"].comment = Comment("note \u2026 \u6f22", "Author")
    ws["C7"].comment = Comment("another", "Someone")
    ws.auto_filter.ref = "A1:E60"
    ws.freeze_panes = "C3"
    ws.row_dimensions[12].hidden = True
    ws.row_dimensions[4].height = 33
    ws.column_dimensions["L"].hidden = True
    ws.column_dimensions["A"].width = 40
    ws.row_dimensions.group(20, 25, outline_level=1, hidden=False)
    ws.column_dimensions.group("M", "N", outline_level=1, hidden=True)
    ws.oddHeader.center.text = "Header \u00e9 &P"
    ws.oddFooter.right.text = "&D"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_margins.left = 0.4
    ws.print_title_rows = "1:2"
    ws.print_title_cols = "A:A"
    ws.print_area = "A1:F60"
    other = wb.create_sheet("Other")
    other["A1"] = "protected sheet"
    other.protection.sheet = True
    other.protection.password = "secret"
    other.sheet_properties.tabColor = "00B050"
    hidden = wb.create_sheet("Sheet3")
    hidden["A1"] = 5
    hidden.sheet_state = "hidden"
    for n in range(10 if HEAVY else 3):
        wb.create_sheet("P%d" % n)["B2"] = "\u00fcber %d" % n
    wb.defined_names.append(DefinedName("Rates", attr_text="Main!$B$1:$B$60"))
    wb.defined_names.append(DefinedName("Const", attr_text="3.14"))
    # Names of one spelling in two sheets' scopes and the book's, and a hidden one.
    wb.defined_names.append(DefinedName("Span", localSheetId=0, attr_text="Main!$A$1:$A$5"))
    wb.defined_names.append(DefinedName("Span", localSheetId=1, attr_text="Other!$A$1"))
    wb.defined_names.append(DefinedName("Span", attr_text="Main!$C$1"))
    wb.defined_names.append(DefinedName("Quiet", localSheetId=2, hidden=True, attr_text="Sheet3!$A$1"))
    wb.security.lockStructure = True
    wb.save(os.path.join(OUT, name))
    return name


def xlwt_book():
    import xlwt
    name = "xlwt-features.xls"
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Styled")
    head = xlwt.easyxf("font: bold on, colour red; pattern: pattern solid, fore_colour light_yellow; "
                       "borders: bottom thick; align: horiz center")
    dates = xlwt.easyxf(num_format_str="YYYY-MM-DD hh:mm")
    money = xlwt.easyxf(num_format_str="#,##0.00;[Red]-#,##0.00")
    ws.write(0, 0, "Item", head)
    ws.write(0, 1, "Value", head)
    for r in range(1, 80):
        ws.write(r, 0, TEXTS[r % len(TEXTS)] + " %d" % r)
        ws.write(r, 1, (r - 40) * 3.3, money)
        ws.write(r, 2, datetime.datetime(2001, 1, 1, 8, 0) + datetime.timedelta(hours=7 * r), dates)
        ws.write(r, 3, xlwt.Formula("B%d*2+C%d" % (r + 1, r + 1)))
        ws.write(r, 4, r % 2 == 0)
    ws.write(81, 0, xlwt.Formula('HYPERLINK("https://example.com/x";"link")'))
    ws.write(82, 0, xlwt.Formula("1/0"))
    ws.write(83, 0, LONG[:5000])
    ws.write_rich_text(84, 0, ("plain ", ("bold", xlwt.easyfont("bold true")),
                               (" red \u2026", xlwt.easyfont("color_index red"))))
    ws.write_merge(0, 2, 6, 8, "merged", head)
    ws.write_merge(5, 9, 6, 6, 4.5)
    ws.col(0).width = 9000
    ws.col(5).hidden = True
    ws.row(3).height_mismatch = True
    ws.row(3).height = 600
    ws.row(10).hidden = True
    for r in range(20, 26):
        ws.row(r).level = 1
    ws.col(9).level = 1
    ws.panes_frozen = True
    ws.horz_split_pos = 1
    ws.vert_split_pos = 1
    ws.header_str = b"&LLeft&CPage &P&RRight"
    ws.footer_str = b"&CFooter"
    ws.portrait = False
    ws.paper_size_code = 9
    ws.fit_num_pages = 1
    ws.print_grid = True
    second = wb.add_sheet("Protected")
    second.write(0, 0, "locked")
    second.protect = True
    second.password = "pw"
    third = wb.add_sheet("Ref")
    third.write(0, 0, xlwt.Formula("Styled!B2+Styled!B3"))
    third.write(1, 0, xlwt.Formula("SUM(Styled!B2:B80)"))
    for n in range(20 if HEAVY else 5):
        wb.add_sheet("x%02d" % n).write(0, 0, "sheet %d \u00e9" % n)
    wb.save(os.path.join(OUT, name))
    return name


def xlwt_strings_book():
    """Long shared strings whose characters above U+00FF fall at many places relative to the
    Continue records the string table is split over (first, last, either side of a boundary),
    and 8-bit strings between them, so that a boundary meets each kind of neighbour."""
    import xlwt
    name = "xlwt-strings.xls"
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Strings")
    for i in range(48):
        length = 1500 + 397 * i
        text = [chr(97 + (k % 26)) for k in range(length)]
        if i % 3:
            for at in ((i * 131) % length, (i * 977) % length, length - 1 - i % 4):
                text[at] = "\u2026\u6f22\u00e9\u0416"[(at + i) % 4]
        if i % 4 == 1:
            text[0] = "\u20ac"
        ws.write(i, 0, "".join(text))
        ws.write(i, 1, "short %d \u00e9" % i)
    wb.save(os.path.join(OUT, name))
    return name


FODS_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:styles>
 <number:date-style style:name="N37"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <style:style style:name="Default" style:family="table-cell"/>
</office:styles>
<office:automatic-styles>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="3.5cm"/></style:style>
 <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="1.2cm"/></style:style>
 <style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:row-height="0.9cm" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="ce1" style:family="table-cell" style:parent-style-name="Default">
  <style:table-cell-properties fo:background-color="#ffcc99" fo:border="0.5pt solid #000000"/>
  <style:text-properties fo:font-weight="bold" fo:color="#2a6099"/></style:style>
 <style:style style:name="ce2" style:family="table-cell" style:parent-style-name="Default" style:data-style-name="N37"/>
 <style:style style:name="ce3" style:family="table-cell" style:parent-style-name="Default">
  <style:table-cell-properties style:cell-protect="none" fo:wrap-option="wrap"/></style:style>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold" fo:color="#c9211e"/></style:style>
 <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
 <style:style style:name="ta1" style:family="table"><style:table-properties table:display="true"/></style:style>
 <style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:content-validations>
  <table:content-validation table:name="val1" table:condition="of:cell-content-is-whole-number() and of:cell-content-is-between(0;50)"
   table:allow-empty-cell="true" table:base-cell-address="Data.B2">
   <table:error-message table:message-type="stop" table:display="true" table:title="Range"><text:p>0 to 50</text:p></table:error-message>
  </table:content-validation>
 </table:content-validations>
"""

FODS_TAIL = """ <table:named-expressions>
  <table:named-range table:name="Amounts" table:base-cell-address="$Data.$A$1" table:cell-range-address="$Data.$B$2:.$B$31"/>
  <table:named-expression table:name="Twice" table:base-cell-address="$Data.$A$1" table:expression="of:=2*[$Data.$B$2]"/>
 </table:named-expressions>
 <table:database-ranges>
  <table:database-range table:name="__Anonymous_Sheet_DB__0" table:target-range-address="Data.A1:Data.D31" table:display-filter-buttons="true"/>
 </table:database-ranges>
</office:spreadsheet></office:body></office:document>
"""


def fods_book():
    from xml.sax.saxutils import escape
    name = "features.fods"

    def cell(value, style=None, extra=""):
        s = ' table:style-name="%s"' % style if style else ""
        if isinstance(value, bool):
            return '<table:table-cell%s office:value-type="boolean" office:boolean-value="%s"%s><text:p>%s</text:p></table:table-cell>' % (
                s, str(value).lower(), extra, str(value).upper())
        if isinstance(value, (int, float)):
            return '<table:table-cell%s office:value-type="float" office:value="%r"%s><text:p>%r</text:p></table:table-cell>' % (
                s, value, extra, value)
        if isinstance(value, datetime.date):
            return '<table:table-cell%s office:value-type="date" office:date-value="%s"%s><text:p>%s</text:p></table:table-cell>' % (
                s, value.isoformat(), extra, value.isoformat())
        return '<table:table-cell%s office:value-type="string"%s><text:p>%s</text:p></table:table-cell>' % (s, extra, escape(value))

    rows = ['<table:table table:name="Data" table:style-name="ta1" table:print-ranges="Data.A1:Data.E40">',
            '<table:table-column table:style-name="co1"/>',
            '<table:table-column table:style-name="co2" table:number-columns-repeated="3"/>',
            '<table:table-column table:style-name="co2" table:visibility="collapse"/>',
            '<table:table-column table:style-name="co1" table:number-columns-repeated="3"/>',
            '<table:table-header-rows><table:table-row table:style-name="ro1">' +
            "".join(cell(h, "ce1") for h in ["Name", "Amount", "Day", "Twice", "Hidden", "Note"]) +
            '</table:table-row></table:table-header-rows>']
    for r in range(2, 32):
        visibility = ' table:visibility="collapse"' if r == 7 else ""
        group_open = "<table:table-row-group>" if r == 20 else ""
        group_close = "</table:table-row-group>" if r == 25 else ""
        note = ""
        if r == 3:
            note = ('<office:annotation><dc:creator>Survey</dc:creator><text:p>annotation \u2026 '
                    '\u6f22</text:p></office:annotation>')
        rows.append(group_open + "<table:table-row%s>" % visibility +
                    cell(TEXTS[r % len(TEXTS)], None).replace("<text:p>", note + "<text:p>") +
                    cell(r * 1.5, None, ' table:content-validation-name="val1"') +
                    cell(datetime.date(2010, 5, 1) + datetime.timedelta(days=r), "ce2") +
                    '<table:table-cell table:formula="of:=[.B%d]*2" office:value-type="float" office:value="%r"><text:p/></table:table-cell>' % (r, r * 3.0) +
                    cell(r % 2 == 0) +
                    "</table:table-row>" + group_close)
    rows.append('<table:table-row>'
                '<table:table-cell office:value-type="string"><text:p>rich <text:span text:style-name="T1">bold red</text:span>'
                ' and <text:span text:style-name="T2">italic \u00e9</text:span></text:p></table:table-cell>'
                '<table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="2" office:value-type="string"><text:p>merged</text:p></table:table-cell>'
                '<table:covered-table-cell/>'
                '<table:table-cell table:formula="of:=SUM([.B2:.B4]*2)" table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1" office:value-type="float" office:value="18"><text:p>18</text:p></table:table-cell>'
                '<table:table-cell office:value-type="string"><text:p><text:a xlink:href="https://example.net/p?q=1" xlink:type="simple">a link</text:a></text:p></table:table-cell>'
                '<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0"><text:p>#DIV/0!</text:p></table:table-cell>'
                '<table:table-cell table:formula="of:=[$\'file:///tmp/other.ods\'#$Sheet1.A1]" office:value-type="float" office:value="4"><text:p>4</text:p></table:table-cell>'
                '</table:table-row>')
    rows.append('<table:table-row><table:table-cell/><table:covered-table-cell table:number-columns-repeated="2"/>'
                + cell(LONG, "ce3") + '</table:table-row>')
    rows.append("</table:table>")
    rows.append('<table:table table:name="Protected" table:protected="true"><table:table-column/>'
                '<table:table-row>' + cell("locked \u2026") + '</table:table-row></table:table>')
    rows.append('<table:table table:name="Hidden" table:style-name="ta2"><table:table-column/>'
                '<table:table-row>' + cell(7) + '</table:table-row></table:table>')
    for n in range(15 if HEAVY else 3):
        rows.append('<table:table table:name="T%d"><table:table-column/><table:table-row>%s%s</table:table-row></table:table>' % (
            n, cell("\u0442\u0430\u0431\u043b\u0438\u0446\u0430 %d" % n), cell(n)))
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        f.write(FODS_HEAD + "\n".join(rows) + FODS_TAIL)
    return name


def heavy_book():
    import xlsxwriter
    name = "xlsxwriter-heavy.xlsx"
    wb = xlsxwriter.Workbook(os.path.join(OUT, name), {"constant_memory": True})
    for n in range(60):
        ws = wb.add_worksheet("H%d" % n)
        for r in range(2000):
            ws.write_number(r, 0, r * n)
            ws.write_string(r, 1, TEXTS[(r + n) % len(TEXTS)])
    wb.close()
    return name


def heavy_xls_book():
    """A BIFF8 book of about 14 MB: its compound file needs more FAT sectors than the header
    lists, so that the saved one has to chain DIFAT sectors."""
    import xlwt
    name = "xlwt-heavy.xls"
    wb = xlwt.Workbook()
    for n in range(3):
        ws = wb.add_sheet("Big%d" % n)
        for r in range(60000):
            row = ws.row(r)
            for c in range(6):
                row.set_cell_number(c, r * 7.25 + c + n)
            row.set_cell_text(6, "t%d" % (r % 5000))
    wb.save(os.path.join(OUT, name))
    return name


POI_JARS = ("poi", "poi-scratchpad", "commons-collections4", "commons-math3", "commons-codec")


def poi_book():
    """SurveyRichHssf.java, run as a single-file program with POI's HSSF on the class path."""
    jars = ["/usr/share/java/%s.jar" % j for j in POI_JARS]
    if not shutil.which("java") or not os.path.exists(jars[0]):
        raise ImportError("no POI")
    program = os.path.join(os.path.dirname(os.path.abspath(__file__)), "SurveyRichHssf.java")
    subprocess.run(["java", "-cp", ":".join(jars), program, OUT], check=True, timeout=300,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return "poi-hssf-features.xls"


def lxw_book():
    if not LXW or not os.access(LXW, os.X_OK):
        raise ImportError("no libxlsxwriter program")
    name = "libxlsxwriter.xlsx"
    subprocess.run([LXW, os.path.join(OUT, name)], check=True, timeout=60, stdout=subprocess.DEVNULL)
    return name


writers = [xlsxwriter_book, openpyxl_book, xlwt_book, xlwt_strings_book, fods_book, poi_book, lxw_book] + ([heavy_book, heavy_xls_book] if HEAVY else [])
for writer in writers:
    try:
        made.append(writer())
    except (ImportError, subprocess.SubprocessError):
        pass
os.remove(PICTURE)
print("\n".join(made))
