"""Fixture packages for the .xlsx round-trip tests, made by independent writers.

usage: make_packages.py OUTDIR
Writes openpyxl.xlsx and xlsxwriter.xlsx (several sheets, shared strings, styles, defined
names, merged cells, a hyperlink, an image, a chart, a comment), and strict.xlsx, an openpyxl
package without comments converted to the strict conformance class by rewriting its namespaces.
"""
import os
import struct
import sys
import zipfile
import zlib


def png(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + b"\xff\x00\x00" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def with_openpyxl(path, image, legacy=True):
    import openpyxl
    from openpyxl.comments import Comment
    from openpyxl.styles import Font, PatternFill
    from openpyxl.workbook.defined_name import DefinedName
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = "text"
    ws["B1"] = 1.5
    ws["C1"] = "=B1*2"
    ws["A2"] = " padded "
    ws["A1"].font = Font(bold=True, color="FF0000")
    ws["B1"].fill = PatternFill("solid", fgColor="00FF00")
    ws.merge_cells("A4:B5")
    ws["A6"].hyperlink = "https://example.com/"
    if legacy:  # comments need a VML drawing, which the strict class does not have
        ws["A7"].comment = Comment("a note", "me")
    ws.column_dimensions["B"].width = 17.25
    other = wb.create_sheet("Second sheet")
    other["A1"] = "text"
    name = DefinedName("Region", attr_text="Data!$A$1:$B$2")
    if hasattr(wb.defined_names, "add"):
        wb.defined_names.add(name)
    else:
        wb.defined_names.append(name)
    try:
        from openpyxl.drawing.image import Image
        ws.add_image(Image(image), "D2")
    except ImportError:
        pass  # images need Pillow; the xlsxwriter package carries one
    wb.save(path)


def with_xlsxwriter(path, image):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Numbers")
    bold = wb.add_format({"bold": True, "num_format": "0.000"})
    for r in range(10):
        ws.write_number(r, 0, r * 1.25, bold)
        ws.write_string(r, 1, "row %d" % r)
    ws.write_formula(0, 2, "=SUM(A1:A10)", None, 56.25)
    ws.merge_range("D1:E2", "merged")
    ws.insert_image("G2", image)
    chart = wb.add_chart({"type": "line"})
    chart.add_series({"values": "=Numbers!$A$1:$A$10"})
    ws.insert_chart("G10", chart)
    ws.write_comment("B2", "comment")
    ws.add_table("I1:J4", {"name": "Table1"})
    wb.define_name("Total", "=Numbers!$C$1")
    wb.add_worksheet("Empty")
    wb.close()


TRANSITIONAL_TO_STRICT = [
    (b"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
     b"http://purl.oclc.org/ooxml/spreadsheetml/main"),
    (b"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
     b"http://purl.oclc.org/ooxml/officeDocument/relationships"),
    (b"http://schemas.openxmlformats.org/drawingml/2006/main",
     b"http://purl.oclc.org/ooxml/drawingml/main"),
    (b"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
     b"http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing"),
    (b"http://schemas.openxmlformats.org/drawingml/2006/chart",
     b"http://purl.oclc.org/ooxml/drawingml/chart"),
]


def to_strict(source, target):
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for info in zin.infolist():
            data = zin.read(info.filename)
            if info.filename.endswith((".xml", ".rels")):
                for old, new in TRANSITIONAL_TO_STRICT:
                    data = data.replace(old, new)
                if info.filename == "xl/styles.xml":  # strict borders name their edges start and end
                    for old, new in ((b"<left", b"<start"), (b"</left>", b"</start>"),
                                     (b"<right", b"<end"), (b"</right>", b"</end>")):
                        data = data.replace(old, new)
                if info.filename == "xl/workbook.xml":
                    data = data.replace(b"<workbook ", b'<workbook conformance="strict" ', 1)
            zout.writestr(info, data)


def main():
    out = sys.argv[1]
    image = os.path.join(out, "image.png")
    with open(image, "wb") as f:
        f.write(png(3, 2))
    with_openpyxl(os.path.join(out, "openpyxl.xlsx"), image)
    with_xlsxwriter(os.path.join(out, "xlsxwriter.xlsx"), image)
    with_openpyxl(os.path.join(out, "plain.xlsx"), image, legacy=False)
    to_strict(os.path.join(out, "plain.xlsx"), os.path.join(out, "strict.xlsx"))


if __name__ == "__main__":
    main()
