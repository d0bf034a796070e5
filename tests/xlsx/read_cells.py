"""What openpyxl reads of the first worksheet of a package, in the words of its styles.

usage: read_cells.py dump FILE.xlsx
    one line per cell holding a value or a style that is not the default:
      "A1 <type> <value> numfmt=... font=... border=... fill=... align=... prot=..."
    then "merge B10:D11", "row 2 height 30.0 hidden 0 level 0" and
    "col E-E width 20.7109375 hidden 0 level 0" for the rows and columns with dimensions.
    A strict package is read through a copy whose namespaces (and the names of the left and
    right border edges) are rewritten to the transitional ones: openpyxl knows only those, and
    nothing else of the package changes.
usage: read_cells.py part FILE.xlsx PART OUT
    copies one part of the package (for example xl/styles.xml) to OUT.
"""
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_packages import TRANSITIONAL_TO_STRICT  # noqa: E402

STRICT_MAIN = b"http://purl.oclc.org/ooxml/spreadsheetml/main"


def transitional_copy(path):
    """The path of a transitional reading of the package (the package itself when it is one)."""
    with zipfile.ZipFile(path) as z:
        if STRICT_MAIN not in z.read("xl/workbook.xml"):
            return path
        fd, copy = tempfile.mkstemp(suffix=".xlsx")
        os.close(fd)
        with zipfile.ZipFile(copy, "w", zipfile.ZIP_DEFLATED) as out:
            for info in z.infolist():
                data = z.read(info.filename)
                if info.filename.endswith((".xml", ".rels")):
                    for transitional, strict in TRANSITIONAL_TO_STRICT:
                        data = data.replace(strict, transitional)
                    if info.filename == "xl/styles.xml":
                        for old, new in ((b"<start", b"<left"), (b"</start>", b"</left>"),
                                         (b"<end", b"<right"), (b"</end>", b"</right>")):
                            data = data.replace(old, new)
                    data = data.replace(b' conformance="strict"', b"")
                out.writestr(info, data)
        return copy


def colour(c):
    if c is None:
        return "none"
    if c.type == "rgb":
        return "rgb:" + c.rgb
    if c.type == "indexed":
        return "indexed:%d" % c.indexed
    if c.type == "theme":
        return "theme:%d" % c.theme
    return c.type


def side(s):
    if s is None or s.style is None:
        return "-"
    return "%s/%s" % (s.style, colour(s.color))


def describe(c):
    f, b, a, p, fl = c.font, c.border, c.alignment, c.protection, c.fill
    value = c.value
    kind = type(value).__name__
    if isinstance(value, float):
        value = repr(value)
    return " ".join([
        c.coordinate, kind, str(value),
        "numfmt=%s" % c.number_format,
        "font=%s,%s,%d%d%d,%s,%s,%s" % (f.name, f.sz if f.sz is None else int(f.sz), bool(f.b), bool(f.i),
                                        bool(f.strike), f.u, f.vertAlign, colour(f.color)),
        "border=%s,%s,%s,%s,%s,%d%d" % (side(b.left), side(b.right), side(b.top), side(b.bottom),
                                        side(b.diagonal), bool(b.diagonalUp), bool(b.diagonalDown)),
        "fill=%s,%s,%s" % (fl.patternType, colour(fl.fgColor) if fl.patternType else "-",
                           colour(fl.bgColor) if fl.patternType else "-"),
        "align=%s,%s,%d,%d,%d,%d" % (a.horizontal, a.vertical, bool(a.wrap_text), int(a.text_rotation or 0),
                                     int(a.indent or 0), bool(a.shrink_to_fit)),
        "prot=%d%d" % (bool(p.locked), bool(p.hidden)),
    ])


def dump(path):
    import openpyxl
    readable = transitional_copy(path)
    try:
        wb = openpyxl.load_workbook(readable)
    finally:
        if readable != path:
            os.remove(readable)
    ws = wb.worksheets[0]
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None or c.has_style:
                print(describe(c))
    for m in sorted(str(r) for r in ws.merged_cells.ranges):
        print("merge %s" % m)
    for i in sorted(ws.row_dimensions):
        d = ws.row_dimensions[i]
        if d.height is not None or d.hidden or d.outlineLevel:
            print("row %d height %s hidden %d level %d" % (i, d.height, int(bool(d.hidden)), d.outlineLevel or 0))
    for k in sorted(ws.column_dimensions, key=lambda k: ws.column_dimensions[k].min or 0):
        d = ws.column_dimensions[k]
        if d.customWidth or d.hidden or d.outlineLevel:
            print("col %s-%s width %s hidden %d level %d" % (
                openpyxl.utils.get_column_letter(d.min), openpyxl.utils.get_column_letter(d.max),
                d.width, int(bool(d.hidden)), d.outlineLevel or 0))


def part(path, name, out):
    with zipfile.ZipFile(path) as z, open(out, "wb") as f:
        f.write(z.read(name))


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        part(sys.argv[2], sys.argv[3], sys.argv[4])
