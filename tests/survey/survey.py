"""Load -> read -> save over a folder of workbooks, with independent readers as the judge.

usage: survey.py --tool KORVO_ROUNDTRIP [--out DIR] [--json FILE] [--no-edit | --rewrite] [--wide] PATH...
PATH is a workbook (.xls, .xlsx, .xlsm, .xltx, .xltm) or a folder searched for them. Each goes
through korvo_roundtrip (tests/survey/fixtures, built with the tests), which loads it, reads
every cell, writes one number cell again with its own value and format (not with --no-edit;
with --rewrite every number, string and boolean cell that is not a formula, so that all of them
take the writer's own path: a rewritten cell's rich text runs go by design) and saves it into DIR (a new temporary folder by default), through the narrow-text interface
(UTF-8) or, with --wide, the wide one (wchar_t). Then, per file:
  loaded, saved     what the library said (its message when it refused);
  read              the library reads every cell of the original as the independent reader
                    does (value and kind; a date as its serial number);
  cells             an independent reader (xlrd for .xls, openpyxl for the rest) reads the same
                    values from the saved file as from the original ("reader refuses original"
                    when it cannot read the original either, which is no finding of ours); a
                    book that reader refuses (many BIFF5 books) is read by gnumeric instead,
                    when its ssconvert is installed ("same (gnumeric)");
  features          the same reader, with what it exposes besides values: .xls (xlrd with
                    formatting_info): the format each cell shows, merged ranges, names, columns
                    (width, hidden, outline), rows (height, hidden, outline), panes, hyperlinks,
                    comments, rich text runs; .xlsx (openpyxl): the format each cell shows
                    (number format, font, fill, border, alignment, protection), merged ranges,
                    names, data validations, conditional formats, hyperlinks, comments, pictures
                    and charts, tables, sheet view, columns, rows, panes, print titles and area, autofilter,
                    protection, page setup, header and footer;
  records           .xls (BIFF8): every record the library does not write from its model
                    (REWRITTEN lists those it does) comes back byte for byte;
  elements          .xlsx: the parts the library writes anew hold no fewer elements of any
                    name than before (what it does not model inside them travels too);
  kept              .xls: every stream other than the workbook is byte-identical (olefile);
                    .xlsx: every part the library does not model is byte-identical, and none is
                    lost (the calculation chain is dropped on purpose);
  chains            .xls: no sector of the saved file belongs to two chains, no mini sector to
                    two streams;
  poi               .xls: Apache POI's HSSF opens the saved file and reads every sheet's drawing
                    and every cell (tests/common/PoiOpens.java, one JVM for all the files, after
                    the others' lines); a refusal that POI makes of the original too, in the
                    same words, is no finding of ours. Skipped, with a line saying so, when
                    java or POI's jars are missing.
Prints one line per file and a summary; --json writes the per-file results. Exits 1 when a
file that loaded did not save, or a saved file fails a check.
"""
import argparse
import datetime
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "biff", "book", "fixtures"))
sys.path.insert(0, os.path.join(HERE, "..", "xlsx"))

EXCEL = (".xls", ".xlsx", ".xlsm", ".xltx", ".xltm")
# Parts the library parses and writes anew: equivalent, not byte-identical, after a save.
MODELLED = ("[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml",
            "docProps/app.xml")
MODELLED_PREFIXES = ("xl/worksheets/sheet", "xl/drawings/drawing", "xl/tables/table", "xl/chartsheets/")
DROPPED = ("xl/calcChain.xml",)
CHECKS = ("read", "cells", "features", "records", "elements", "kept", "chains", "poi")
POI_JARS = ["/usr/share/java/%s.jar" % n for n in ("poi", "poi-scratchpad", "commons-collections4", "commons-math3",
                                                   "commons-codec")]
POI_OPENS = os.path.join(HERE, "..", "common", "PoiOpens.java")


def workbooks(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, _, names in sorted(os.walk(path)):
                for name in sorted(names):
                    if name.lower().endswith(EXCEL):
                        yield os.path.join(root, name)
        elif path.lower().endswith(EXCEL):
            yield path


def norm(v):
    """Cell values as the readers give them, numbers compared as floats, booleans apart from
    numbers."""
    if isinstance(v, bool):
        return "bool:%d" % v
    if isinstance(v, (int, float)):
        return float(v)
    if v is None:
        return ""
    return str(v)


def xls_cells(path):
    import xlrd
    with open(os.devnull, "w") as quiet:  # xlrd's warnings about the original
        book = xlrd.open_workbook(path, logfile=quiet)
    out = []
    for s in book.sheets():
        rows = [[xls_value(v, t) for v, t in zip(s.row_values(r), s.row_types(r))] for r in range(s.nrows)]
        out.append((s.name, trim(rows)))
    return out


def xls_value(v, ctype):
    """xlrd gives booleans and error codes as integers: their type keeps them apart from numbers."""
    import xlrd
    if ctype == xlrd.XL_CELL_BOOLEAN:
        return "bool:%d" % v
    if ctype == xlrd.XL_CELL_ERROR:
        return "error:%d" % v
    return norm(v)


def transitional_copy(path):
    """openpyxl knows only the transitional namespaces: a strict package is read through a copy
    whose namespaces (and border edge names) are rewritten, nothing else changed."""
    from make_packages import TRANSITIONAL_TO_STRICT
    with zipfile.ZipFile(path) as z:
        if b"purl.oclc.org/ooxml/spreadsheetml" not in z.read("xl/workbook.xml"):
            return None
        fd, copy = tempfile.mkstemp(suffix=".xlsx")
        os.close(fd)
        with zipfile.ZipFile(copy, "w") as out:
            for info in z.infolist():
                data = z.read(info)
                for old, new in TRANSITIONAL_TO_STRICT:
                    data = data.replace(new, old)
                if info.filename == "xl/styles.xml":
                    for old, new in ((b"<start", b"<left"), (b"</start>", b"</left>"), (b"<end", b"<right"),
                                     (b"</end>", b"</right>")):
                        data = data.replace(old, new)
                out.writestr(info, data)
    return copy


def transitional(read):
    """`read` of a package through its transitional copy when it is strict."""
    def through_copy(path):
        warnings.simplefilter("ignore")  # openpyxl's remarks on what it drops
        try:
            copy = transitional_copy(path)
        except (KeyError, zipfile.BadZipFile):
            copy = None
        try:
            return read(copy or path)
        finally:
            if copy:
                os.remove(copy)
    return through_copy


@transitional
def xlsx_cells(path):
    import openpyxl
    from openpyxl.utils.datetime import to_excel
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    out = []
    for ws in book.worksheets:
        # openpyxl turns a number with a date format into a date: its serial number is the cell.
        rows = [[norm(to_excel(v, book.epoch) if isinstance(v, DATES) else v) for v in row]
                for row in ws.iter_rows(values_only=True)]
        out.append((ws.title, trim(rows)))
    book.close()
    return out


DATES = (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)
# The library's error codes as openpyxl gives the errors of a package: by their text.
ERROR_TEXTS = {0: "#NULL!", 7: "#DIV/0!", 15: "#VALUE!", 23: "#REF!", 29: "#NAME?", 36: "#NUM!", 42: "#N/A"}


def korvo_cells(path, xls):
    """The cells korvo_roundtrip --cells wrote, in the form of xls_cells or xlsx_cells, and the
    (sheet, row, column) of its formulas."""
    sheets, formulas = [], set()
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t", 4)
            if fields[0] == "sheet":
                sheets.append((unescape(fields[2]), {}))
                continue
            sheet, row, col, kind, value = int(fields[0]), int(fields[1]), int(fields[2]), fields[3], fields[4]
            if kind.endswith("f"):
                formulas.add((sheet, row, col))
                kind = kind[:-1]
            if kind == "n":
                cell = float(value)
            elif kind == "s":
                cell = unescape(value)
            elif kind == "b":
                cell = "bool:%s" % value
            elif kind == "e":
                cell = "error:%s" % value if xls else ERROR_TEXTS.get(int(value), "error:%s" % value)
            else:
                cell = ""
            sheets[sheet][1][(row, col)] = cell
    out = []
    for name, cells in sheets:
        width = 1 + max((c for (r, c) in cells), default=0)
        rows = [[""] * width for _ in range(1 + max((r for (r, c) in cells), default=-1))]
        for (r, c), v in cells.items():
            rows[r][c] = v
        out.append((name, trim(rows)))
    return out, formulas


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), text)


def compare_read(read, original, cells, xls):
    """The library's reading of the original against the reader's, cell by cell."""
    try:
        theirs = read(original)
    except Exception as e:  # noqa: BLE001 - any refusal of the original is the reader's
        return "reader refuses original (%s)" % type(e).__name__
    ours, formulas = korvo_cells(cells, xls)
    # The readers list worksheets only: the library's other sheets (chart sheets) have no cells.
    chartless = [(n, (name, rows)) for n, (name, rows) in enumerate(ours) if rows or name in dict(theirs)]
    if [name for name, _ in theirs] != [name for _, (name, _) in chartless]:
        return "FAIL sheets %r read as %r" % ([name for name, _ in theirs], [name for name, _ in ours])
    for (name_a, rows_a), (sheet, (_, rows_b)) in zip(theirs, chartless):
        for r in range(max(len(rows_a), len(rows_b))):
            a = rows_a[r] if r < len(rows_a) else []
            b = rows_b[r] if r < len(rows_b) else []
            for c in range(max(len(a), len(b))):
                x, y = (a[c] if c < len(a) else ""), (b[c] if c < len(b) else "")
                if x == "" and (sheet, r, c) in formulas:
                    continue  # a formula the writer stored without a result: the reader has none
                if y == "error:255" and not xls and str(x).startswith("#"):
                    continue  # an error text not among the seven, which the library reads as none
                if xls and isinstance(x, str) and isinstance(y, str) and len(x) < len(y) and y.startswith(x):
                    continue  # xlrd reads a label continued over Continue records only to the first
                if x != y and not (isinstance(x, float) and isinstance(y, float) and abs(x - y) <= 1e-9 * abs(x)):
                    return "FAIL sheet %r %s: %s read as %s" % (name_a, cell_name(r, c), repr(x)[:80], repr(y)[:80])
    return "same"


def cell_name(row, col):
    letters = ""
    col += 1
    while col:
        col, rest = divmod(col - 1, 26)
        letters = chr(65 + rest) + letters
    return "%s%d" % (letters, row + 1)


def gnumeric_cells(path, formulas=()):
    """The values of every sheet as gnumeric's ssconvert exports them, one text per cell; the
    cells at `formulas` ((sheet, row, column)) left out, since gnumeric computes a formula
    again when its record asks for it, while the original may hold another result."""
    import csv
    work = tempfile.mkdtemp(prefix="korvo-survey-gnumeric-")
    try:
        run = subprocess.run(["ssconvert", "-S", "-O", "format=raw quoting-mode=always",
                              "--export-type=Gnumeric_stf:stf_assistant", path, os.path.join(work, "s.csv")],
                             capture_output=True, timeout=300)
        sheets = sorted((n for n in os.listdir(work) if n.startswith("s.csv.")), key=lambda n: int(n[6:]))
        if run.returncode or not sheets:
            raise ValueError("ssconvert refuses the file")
        out = []
        for name in sheets:
            with open(os.path.join(work, name), encoding="utf-8", errors="surrogateescape", newline="") as f:
                rows = list(csv.reader(f))
            for sheet, r, c in formulas:
                if sheet == int(name[6:]) and r < len(rows) and c < len(rows[r]):
                    rows[r][c] = ""
            out.append((name[6:], trim(rows)))
        return out
    finally:
        shutil.rmtree(work, ignore_errors=True)


def trim(rows):
    rows = [list(r) for r in rows]
    for r in rows:
        while r and r[-1] == "":
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def read_both(read, original, saved):
    """(what `read` gives for the original, for the saved file, None), or (None, None, the
    verdict) when the reader refuses one of them."""
    try:
        before = read(original)
    except Exception as e:  # noqa: BLE001 - any refusal of the original is the reader's
        return None, None, "reader refuses original (%s)" % type(e).__name__
    try:
        return before, read(saved), None
    except Exception as e:  # noqa: BLE001
        return None, None, "FAIL reader refuses saved: %s" % e


def compare_cells(read, original, saved):
    before, after, verdict = read_both(read, original, saved)
    if verdict:
        return verdict
    if before != after:
        for (name_a, rows_a), (name_b, rows_b) in zip(before, after):
            if name_a != name_b:
                return "FAIL sheet %r became %r" % (name_a, name_b)
            if rows_a != rows_b:
                r, c = first_difference(rows_a, rows_b)
                return "FAIL sheet %r %s: %s became %s" % (name_a, cell_name(r, c), repr(cell(rows_a, r, c))[:80],
                                                           repr(cell(rows_b, r, c))[:80])
        return "FAIL other sheets: %d against %d" % (len(before), len(after))
    return "same"


def cell(rows, r, c):
    return rows[r][c] if r < len(rows) and c < len(rows[r]) else ""


def first_difference(rows_a, rows_b):
    for r in range(max(len(rows_a), len(rows_b))):
        for c in range(max(len(rows_a[r]) if r < len(rows_a) else 0, len(rows_b[r]) if r < len(rows_b) else 0)):
            if cell(rows_a, r, c) != cell(rows_b, r, c):
                return r, c
    return 0, 0


# What the independent readers expose besides values: compared before and after the save by kind,
# each kind a value that equality can judge (formats by what they show, not by index, since a
# writer may number its formats afresh).
def attrs(obj, names):
    return tuple(getattr(obj, n, None) for n in names)


FONT = ("name", "height", "bold", "italic", "underline_type", "struck_out", "colour_index", "escapement")
ALIGN = ("hor_align", "vert_align", "text_wrapped", "rotation", "indent_level", "shrink_to_fit")
BORDER = ("left_line_style", "right_line_style", "top_line_style", "bottom_line_style", "left_colour_index",
          "right_colour_index", "top_colour_index", "bottom_colour_index", "diag_line_style", "diag_up", "diag_down")
FILL = ("fill_pattern", "pattern_colour_index", "background_colour_index")


def xls_features(path):
    import xlrd
    with open(os.devnull, "w") as quiet:
        book = xlrd.open_workbook(path, logfile=quiet, formatting_info=True)

    def font(i):
        return attrs(book.font_list[i], FONT) if i < len(book.font_list) else ("font", i)

    def xf(i):
        x = book.xf_list[i]
        fmt = book.format_map.get(x.format_key)
        return (font(x.font_index), fmt.format_str if fmt else x.format_key, attrs(x.alignment, ALIGN),
                attrs(x.border, BORDER), attrs(x.background, FILL), attrs(x.protection, ("cell_locked", "formula_hidden")))

    # A name by what its formula refers to: a BIFF5 book saved as BIFF8 stores it in other bytes.
    out = {"names": sorted((n.name, n.scope, n.hidden, n.builtin, n.result.text if n.result else n.raw_formula)
                           for n in book.name_obj_list)}
    for s in book.sheets():
        key = lambda kind: "%s %r" % (kind, s.name)  # noqa: E731
        out[key("formats")] = {(r, c): xf(s.cell_xf_index(r, c)) for r in range(s.nrows) for c in range(s.row_len(r))}
        out[key("merged")] = sorted(s.merged_cells)
        out[key("columns")] = {c: attrs(i, ("width", "hidden", "outline_level", "collapsed")) + (xf(i.xf_index),)
                               for c, i in s.colinfo_map.items()}
        # A row record that shows the row as a sheet without one does (default height, shown, no
        # outline) is no row property: some writers leave those records out, others write them.
        plain = (s.default_row_height if s.default_row_height is not None else 255, 0, 0)
        out[key("rows")] = {r: attrs(i, ("height", "hidden", "outline_level", "has_default_height"))
                            for r, i in s.rowinfo_map.items()
                            if attrs(i, ("height", "hidden", "outline_level")) != plain}
        # A missing default column width or row height is read as the value a writer stores.
        out[key("sheet")] = (s.visibility, s.defcolwidth if s.defcolwidth is not None else 8, s.standardwidth,
                             s.default_row_height if s.default_row_height is not None else 255) + attrs(
            s, ("panes_are_frozen", "horz_split_pos", "vert_split_pos", "show_grid_lines"))
        out[key("hyperlinks")] = sorted(attrs(h, ("frowx", "lrowx", "fcolx", "lcolx", "type", "url_or_path", "desc",
                                                  "textmark")) for h in s.hyperlink_list)
        out[key("comments")] = {k: attrs(n, ("author", "text", "show")) for k, n in s.cell_note_map.items()}
        out[key("rich text")] = {k: [(at, font(f)) for at, f in runs] for k, runs in s.rich_text_runlist_map.items()}
    return out


def colour(c):
    return None if c is None else (c.type, c.value, c.tint)


def cell_style(c):
    f, fill, b, a = c.font, c.fill, c.border, c.alignment
    return (c.number_format, (f.name, f.sz, f.b, f.i, f.u, f.strike, f.vertAlign, colour(f.color)),
            (getattr(fill, "patternType", None), colour(getattr(fill, "fgColor", None)),
             colour(getattr(fill, "bgColor", None))),
            tuple(side and (side.style, colour(side.color)) for side in (b.left, b.right, b.top, b.bottom)),
            (a.horizontal, a.vertical, a.wrap_text, a.textRotation, a.indent, a.shrink_to_fit),
            (c.protection.locked, c.protection.hidden))


def dimensions(dims, expand):
    out = {}
    for k, d in dims.items():
        shown = (d.width if d.customWidth else None) if expand else (d.ht if d.customHeight else None)
        value = (shown, d.hidden, d.outlineLevel, d.collapsed)
        if value == (None, False, 0, False):
            continue
        for i in (range(d.min or 0, (d.max or 0) + 1) if expand else [k]):
            out[i] = value
    return out


@transitional
def xlsx_features(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    # A book-level name has no sheet index: -1 keeps it apart and sortable among the local ones.
    out = {"names": sorted((n.name, -1 if n.localSheetId is None else n.localSheetId, n.value, bool(n.hidden))
                           for n in book.defined_names.definedName),
           "book protection": attrs(book.security, ("lockStructure", "lockWindows")) if book.security else None}
    for ws in book.worksheets:
        key = lambda kind: "%s %r" % (kind, ws.title)  # noqa: E731
        cells = ws._cells.values()
        out[key("formats")] = {c.coordinate: cell_style(c) for c in cells}
        out[key("merged")] = sorted(str(r) for r in ws.merged_cells.ranges)
        out[key("validations")] = sorted((str(v.sqref), v.type, v.operator, v.formula1, v.formula2, v.allow_blank,
                                          v.showErrorMessage, v.error, v.prompt) for v in ws.data_validations.dataValidation)
        out[key("conditional formats")] = sorted((str(cf.sqref), len(cf.rules), tuple(r.type for r in cf.rules))
                                                 for cf in ws.conditional_formatting)
        out[key("hyperlinks")] = sorted((c.coordinate, c.hyperlink.target, c.hyperlink.location)
                                        for c in cells if c.hyperlink)
        out[key("comments")] = sorted((c.coordinate, c.comment.text, c.comment.author) for c in cells if c.comment)
        out[key("pictures and charts")] = (len(ws._images), len(ws._charts))
        out[key("tables")] = sorted((t.displayName, t.ref, len(t.tableColumns)) for t in ws.tables.values())
        view = ws.sheet_view
        out[key("view")] = (view.zoomScale, view.showGridLines, view.rightToLeft, view.tabSelected)
        out[key("columns")] = dimensions(ws.column_dimensions, True)
        out[key("rows")] = dimensions(ws.row_dimensions, False)
        out[key("sheet")] = (ws.sheet_state, ws.freeze_panes, ws.print_title_rows, ws.print_title_cols,
                             str(ws.print_area), ws.auto_filter.ref, ws.protection.sheet,
                             (ws.protection.password or "").upper(),  # a hash in hexadecimal digits
                             ws.page_setup.orientation, ws.page_setup.paperSize, ws.page_margins.left,
                             ws.sheet_properties.tabColor and colour(ws.sheet_properties.tabColor))
        out[key("header and footer")] = tuple(
            (part.text, part.font, part.size) for hf in (ws.oddHeader, ws.oddFooter)
            for part in (hf.left, hf.center, hf.right))
    return out


def compare_features(read, original, saved, rewritten=False):
    """Kinds of what the reader exposes that differ, each with its first difference; with
    `rewritten` (every value cell written anew) the rich text runs, which go by design."""
    before, after, verdict = read_both(read, original, saved)
    if verdict:
        return verdict
    differ = []
    for kind in before:
        a, b = before[kind], after.get(kind)
        if a == b or (rewritten and kind.startswith("rich text")):
            continue
        if isinstance(a, dict) and isinstance(b, dict):
            first = next((k for k in sorted(set(a) | set(b), key=str) if a.get(k) != b.get(k)))
            differ.append("%s at %s: %r -> %r" % (kind, first, a.get(first), b.get(first)))
        else:
            differ.append("%s: %r -> %r" % (kind, a, b))
    if differ:
        return "FAIL " + "; ".join(d[:300] for d in differ)
    return "same (%d kinds)" % len(before)


# BIFF8 records the library writes from what it models, so that their bytes may change on a
# save: cells and their index, rows, dimensions, strings, fonts, formats, XFs, names and links,
# the substreams' heads. Every other record of a BIFF8 book must come back byte for byte.
REWRITTEN = {0x0006, 0x0017, 0x0018, 0x0031, 0x003C, 0x005C, 0x0085, 0x008C, 0x00BD, 0x00BE, 0x00D7, 0x00E0,
             0x00FC, 0x00FD, 0x00FF, 0x013D, 0x0200, 0x0201, 0x0203, 0x0204, 0x0205, 0x0207, 0x0208, 0x020B,
             0x0221, 0x0225, 0x027E, 0x041E, 0x04BC, 0x0809}


def xls_records(path):
    """The records of a BIFF8 workbook stream that are not REWRITTEN, counted by id and bytes;
    None for a BIFF5 book (saved as BIFF8, every record may change)."""
    import olefile
    ole = olefile.OleFileIO(path)
    try:
        if not ole.exists("Workbook"):
            return None
        data = ole.openstream("Workbook").read()
    finally:
        ole.close()
    out, at = {}, 0
    while at + 4 <= len(data):
        rid, size = struct.unpack_from("<HH", data, at)
        if rid and rid not in REWRITTEN:  # id 0: the padding some writers leave after the last EOF
            key = (rid, data[at + 4:at + 4 + size])
            out[key] = out.get(key, 0) + 1
        at += 4 + size
    return out


def compare_records(original, saved):
    try:
        before = xls_records(original)
    except Exception as e:  # noqa: BLE001 - olefile's refusal of the original
        return "reader refuses original (%s)" % type(e).__name__
    if before is None:
        return "BIFF5 book"
    try:
        after = xls_records(saved) or {}
    except Exception as e:  # noqa: BLE001
        return "FAIL olefile: %s" % e
    changed = sorted({rid for (rid, body), n in before.items() if after.get((rid, body), 0) < n})
    if changed:
        return "FAIL changed or lost: " + ", ".join("0x%04X" % rid for rid in changed)
    return "identical (%d records)" % sum(before.values())


def xls_checks(original, saved):
    import check_compound
    problems = check_compound.chain_problems(saved)
    chains = "FAIL " + "; ".join(problems[:3]) if problems else "disjoint"
    try:
        before, after = check_compound.streams(original), check_compound.streams(saved)
    except Exception as e:  # noqa: BLE001
        return "FAIL olefile: %s" % e, chains
    changed = [n for n in before if before[n] != after.get(n)]
    lost = [n for n in before if n not in after]
    if lost:
        kept = "FAIL lost " + ", ".join(lost)
    elif changed:
        kept = "FAIL changed " + ", ".join(changed)
    else:
        kept = "identical (%d streams)" % len(before)
    return kept, chains


def modelled(name):
    return name in MODELLED or name.endswith(".rels") or name.startswith(MODELLED_PREFIXES)


def xlsx_kept(original, saved):
    with zipfile.ZipFile(original) as a, zipfile.ZipFile(saved) as b:
        after = {i.filename.lstrip("/"): i for i in b.infolist()}
        lost, changed, count = [], [], 0
        for info in a.infolist():
            name = info.filename.lstrip("/")
            if modelled(name) or name in DROPPED or name.endswith("/"):
                continue
            count += 1
            if name not in after:
                lost.append(name)
            elif a.read(info) != b.read(after[name]):
                changed.append(name)
    if lost:
        return "FAIL lost " + ", ".join(lost)
    if changed:
        return "FAIL changed " + ", ".join(changed)
    return "identical (%d parts)" % count


ELEMENT = re.compile(rb"<(?:[A-Za-z_][\w.-]*:)?([A-Za-z_][\w.-]*)[\s/>]")


def xlsx_elements(path):
    """The elements of the parts the library writes anew, counted by part (numbers left out
    of its name, as a saved package may number its parts afresh) and local name."""
    out = {}
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            name = info.filename.lstrip("/")
            if not modelled(name) or not name.endswith(".xml"):
                continue
            part = re.sub(r"\d+", "N", name)
            for m in ELEMENT.finditer(z.read(info)):
                key = (part, m.group(1).decode())
                out[key] = out.get(key, 0) + 1
    return out


# The elements of a cell's value: a cell written anew holds a shared string where it held an
# inline one, its runs gone by design.
CELL_VALUE = ("is", "t", "r", "rPr", "rPh", "phoneticPr", "b", "i", "u", "strike", "color", "sz", "rFont", "family",
              "scheme", "vertAlign", "charset", "outline", "shadow", "condense", "extend")


def compare_elements(original, saved, rewritten=False):
    try:
        before = xlsx_elements(original)
    except (zipfile.BadZipFile, OSError, KeyError) as e:
        return "reader refuses original (%s)" % type(e).__name__
    after = xlsx_elements(saved)
    fewer = sorted("%s %s %d -> %d" % (part, tag, n, after.get((part, tag), 0))
                   for (part, tag), n in before.items() if after.get((part, tag), 0) < n and
                   not (rewritten and part.startswith("xl/worksheets/") and tag in CELL_VALUE))
    if fewer:
        return "FAIL fewer: " + "; ".join(fewer[:5])
    return "none lost (%d)" % sum(before.values())


def survey(path, tool, outdir, edit="--edit", wide=False):
    base = os.path.basename(path)
    # Numbered, so that files of one name from several folders do not meet.
    survey.count = getattr(survey, "count", 0) + 1
    saved = os.path.join(outdir, "%04d-%s" % (survey.count, base))
    cells = saved + ".cells"
    r = {"file": path, "saved_file": saved}
    try:
        run = subprocess.run([tool] + ([edit] if edit else []) + (["--wide"] if wide else []) +
                             ["--cells", cells, path, saved],
                             capture_output=True, text=True, timeout=600)
        lines = run.stdout.splitlines()
        if run.returncode not in (0, 1):
            lines.append("crashed status %d %s" % (run.returncode, run.stderr.strip()[-200:]))
    except subprocess.TimeoutExpired:
        lines = ["timed out"]
    r["loaded"] = next((l for l in lines if l.startswith(("loaded", "load-failed", "crashed", "timed"))), "no output")
    r["saved"] = next((l for l in lines if l.startswith(("saved", "save-failed", "read-failed", "edit-failed"))), "")
    if not r["loaded"].startswith("loaded") or r["saved"] != "saved":
        return r
    xls = base.lower().endswith(".xls")
    r["read"] = compare_read(xls_cells if xls else xlsx_cells, path, cells, xls)
    r["cells"] = compare_cells(xls_cells if xls else xlsx_cells, path, saved)
    if r["cells"].startswith("reader refuses original") and shutil.which("ssconvert"):
        formulas = korvo_cells(cells, xls)[1]
        judged = compare_cells(lambda p: gnumeric_cells(p, formulas), path, saved)
        r["cells"] = "same (gnumeric)" if judged == "same" else judged
    r["features"] = compare_features(xls_features if xls else xlsx_features, path, saved, edit == "--rewrite")
    if xls:
        r["records"] = compare_records(path, saved)
        r["kept"], r["chains"] = xls_checks(path, saved)
    else:
        try:
            r["elements"] = compare_elements(path, saved, edit == "--rewrite")
            r["kept"] = xlsx_kept(path, saved)
        except (zipfile.BadZipFile, OSError) as e:
            r["kept"] = "FAIL %s" % e
    return r


def poi_verdicts(paths):
    """path -> what POI says of it ("ok" or what it threw), for every path, in one JVM; None
    when java or POI's jars are missing."""
    if not shutil.which("java") or not all(os.path.exists(j) for j in POI_JARS):
        return None
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("".join(p + "\n" for p in paths))
    try:
        run = subprocess.run(["java", "-cp", ":".join(POI_JARS), POI_OPENS, "@" + f.name],
                             capture_output=True, text=True, timeout=1800)
    finally:
        os.remove(f.name)
    out = {}
    for line in run.stdout.splitlines():
        fields = line.split("\t")
        if fields[0] == "ok" and len(fields) == 2:
            out[fields[1]] = "ok"
        elif fields[0] == "refused" and len(fields) >= 3:
            out[fields[1]] = fields[2]
    return {p: out.get(p, "no verdict (%s)" % (run.stderr.strip()[-200:] or "POI stopped")) for p in paths}


def judge_by_poi(results):
    """Sets r["poi"] of every .xls book saved; prints what it found. False when POI is missing."""
    books = [r for r in results if r["saved"] == "saved" and r["file"].lower().endswith(".xls")]
    if not books:
        return True
    verdicts = poi_verdicts([p for r in books for p in (r["file"], r["saved_file"])])
    if verdicts is None:
        return False
    for r in books:
        before, after = verdicts[r["file"]], verdicts[r["saved_file"]]
        if after == "ok":
            r["poi"] = "opens"
        elif before == after:
            r["poi"] = "POI refuses original too (%s)" % after[:120]
        else:
            r["poi"] = "FAIL POI refuses saved: %s" % after[:200]
            print("FAIL %s: %s" % (r["file"], r["poi"][len("FAIL "):]), flush=True)
    return True


def failed(r):
    if r["loaded"].startswith(("crashed", "timed", "no output")):
        return True
    if r["loaded"].startswith("loaded") and r["saved"] != "saved":
        return True
    return any(str(r.get(k, "")).startswith("FAIL") for k in CHECKS)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", required=True, help="the korvo_roundtrip program")
    ap.add_argument("--out", help="folder for the saved files (default: a new temporary one)")
    ap.add_argument("--json", help="file for the per-file results")
    ap.add_argument("--no-edit", action="store_true", help="save without writing a cell first")
    ap.add_argument("--rewrite", action="store_true", help="write every value cell again before the save")
    ap.add_argument("--wide", action="store_true", help="go through the wide-text interface")
    ap.add_argument("--must-load", action="store_true",
                    help="every file must load, and there must be files (for books made to load)")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    outdir = args.out or tempfile.mkdtemp(prefix="korvo-survey-")
    os.makedirs(outdir, exist_ok=True)
    results = []
    for path in workbooks(args.paths):
        edit = None if args.no_edit else "--rewrite" if args.rewrite else "--edit"
        r = survey(path, args.tool, outdir, edit, args.wide)
        results.append(r)
        fields = [r["loaded"], r["saved"]] + [r[k] for k in CHECKS if k in r]
        print("%s%s: %s" % ("FAIL " if failed(r) else "", path, " | ".join(f for f in fields if f)), flush=True)
    if not judge_by_poi(results):
        print("poi: skipped, java or POI's jars (%s) are missing" % ", ".join(POI_JARS), flush=True)
    total = len(results)
    loaded = sum(r["loaded"].startswith("loaded") for r in results)
    saved = sum(r["saved"] == "saved" for r in results)
    same = sum(str(r.get("cells", "")).startswith("same") for r in results)
    alike = sum(str(r.get("features", "")).startswith("same") for r in results)
    foreign = sum(str(r.get("cells", "")).startswith("reader refuses original") for r in results)
    poi = sum(r.get("poi") == "opens" for r in results)
    poi_judged = sum("poi" in r for r in results)
    bad = sum(failed(r) for r in results)
    if args.must_load:
        bad += sum(not r["loaded"].startswith("loaded") and not failed(r) for r in results) + (0 if results else 1)
    print("summary: %d files, %d loaded, %d saved, %d same cells in the reader (%d the reader refuses), "
          "%d same formats and features, %d of %d saved .xls open in POI, %d failing" %
          (total, loaded, saved, same, foreign, alike, poi, poi_judged, bad))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
