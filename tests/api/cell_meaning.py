"""Fixtures and independent readings for CellMeaningTest.cpp.

make DIR      writes DIR/groups.xlsx (a shared formula and an array formula, as Excel saves them,
              without cached values), DIR/cached.xlsx (the same with them), DIR/groups.xls
              (gnumeric's .xls of it, where ssconvert is installed) and DIR/rich.xlsx (a shared
              string with bold red runs), made by openpyxl and given the markup it does not write.
values FILE   prints "ADDRESS TYPE VALUE" for every cell of the first sheet with its cached
              value (openpyxl, data_only), texts as repr so that control characters show.
formulas FILE prints "ADDRESS FORMULA" for every formula cell of the first sheet (openpyxl).
decoded FILE  prints "ADDRESS FORMULA CACHED" for every formula cell of the first sheet as openpyxl
              reads them, with the format's _xHHHH_ escapes decoded, as repr.
runs FILE     prints "ADDRESS rich|plain TEXT" for every shared-string cell of the first sheet,
              from the package's own markup: whether the item the cell names has runs.
recalc OUTDIR FILE...  converts every file in one LibreOffice run (it recalculates on load)
              and prints "FILE ADDRESS VALUE" for every cell of each result.
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'common'))

NS = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'

# Column A holds 1, 2, 3; D5:D7 is one shared formula (A1*10 moved down), E5:E7 one array
# formula (A1:A3*2); columns B and C and row 4 are empty, so that edits there move the groups
# without touching the numbers they read. No formula has a cached value: what LibreOffice shows
# it has computed.
GROUPS = (
    '<sheetData>'
    '<row r="1"><c r="A1"><v>1</v></c></row>'
    '<row r="2"><c r="A2"><v>2</v></c></row>'
    '<row r="3"><c r="A3"><v>3</v></c></row>'
    '<row r="5"><c r="D5"><f t="shared" ref="D5:D7" si="0">A1*10</f></c>'
    '<c r="E5"><f t="array" ref="E5:E7">A1:A3*2</f></c></row>'
    '<row r="6"><c r="D6"><f t="shared" si="0"/></c><c r="E6"/></row>'
    '<row r="7"><c r="D7"><f t="shared" si="0"/></c><c r="E7"/></row>'
    '</sheetData>')

RICH_SST = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">'
            '<si><r><rPr><b/><color rgb="FFFF0000"/></rPr><t>Total</t></r></si></sst>')


def rewrite(path, changes, added=None):
    """Replaces parts of the package at `path` (changes maps a part name to a function of its
    text) and adds the parts of `added` (name to text)."""
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for info, data in parts:
            if info.filename in changes:
                data = changes[info.filename](data.decode('utf-8')).encode('utf-8')
            z.writestr(info.filename, data)
        for name, text in (added or {}).items():
            z.writestr(name, text.encode('utf-8'))


# The same cells with the values Excel would have cached.
CACHED = (GROUPS.replace('A1*10</f>', 'A1*10</f><v>10</v>').replace('A1:A3*2</f>', 'A1:A3*2</f><v>2</v>')
          .replace('<c r="D6"><f t="shared" si="0"/>', '<c r="D6"><f t="shared" si="0"/><v>20</v>')
          .replace('<c r="D7"><f t="shared" si="0"/>', '<c r="D7"><f t="shared" si="0"/><v>30</v>')
          .replace('<c r="E6"/>', '<c r="E6"><v>4</v></c>').replace('<c r="E7"/>', '<c r="E7"><v>6</v></c>'))


def make(folder):
    import openpyxl
    for name, cells in (('groups.xlsx', GROUPS), ('cached.xlsx', CACHED)):
        book = openpyxl.Workbook()
        book.active['A1'] = 1
        path = os.path.join(folder, name)
        book.save(path)
        rewrite(path, {'xl/worksheets/sheet1.xml':
                       lambda t, cells=cells: re.sub(r'<sheetData>.*</sheetData>|<sheetData\s*/>', cells, t, flags=re.S)})
    # gnumeric saves the array formula as .xls Array and PtgExp records (and the shared one as
    # plain formulas).
    if shutil.which('ssconvert'):
        subprocess.run(['ssconvert', os.path.join(folder, 'cached.xlsx'), os.path.join(folder, 'groups.xls')],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)

    # openpyxl writes its texts inline: the shared strings part is added here.
    book = openpyxl.Workbook()
    book.active['A1'] = 'Total'
    path = os.path.join(folder, 'rich.xlsx')
    book.save(path)
    sst_type = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml'
    sst_rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings'
    rewrite(path, {
        'xl/worksheets/sheet1.xml':
            lambda t: re.sub(r'<sheetData>.*</sheetData>',
                             '<sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData>', t, flags=re.S),
        '[Content_Types].xml':
            lambda t: t.replace('</Types>', '<Override PartName="/xl/sharedStrings.xml" ContentType="%s"/></Types>'
                                % sst_type),
        'xl/_rels/workbook.xml.rels':
            lambda t: t.replace('</Relationships>', '<Relationship Id="rIdSst" Type="%s" Target="sharedStrings.xml"/>'
                                '</Relationships>' % sst_rel),
    }, {'xl/sharedStrings.xml': RICH_SST})


def values(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                print(cell.coordinate, type(cell.value).__name__, repr(cell.value))


def formulas(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.data_type == 'f':
                print(cell.coordinate, cell.value)


def unescape(text):
    """The text an ST_Xstring stands for: every _xHHHH_ is the character HHHH (ECMA-376 Part 1,
    22.9.2.19). openpyxl and gnumeric hand the escaped form over as it is; Excel decodes it."""
    return re.sub(r'_x([0-9A-Fa-f]{4})_', lambda m: chr(int(m.group(1), 16)), text)


def decoded(path):
    import openpyxl
    cached = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    for row in openpyxl.load_workbook(path).worksheets[0].iter_rows():
        for cell in row:
            if cell.data_type == 'f':
                value = cached[cell.coordinate].value
                print(cell.coordinate, repr(unescape(cell.value)),
                      repr(unescape(value)) if isinstance(value, str) else repr(value))


def runs(path):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        sst = ET.fromstring(z.read('xl/sharedStrings.xml'))
        sheet = ET.fromstring(z.read('xl/worksheets/sheet1.xml'))
    items = sst.findall(NS + 'si')
    for c in sheet.iter(NS + 'c'):
        if c.get('t') != 's':
            continue
        item = items[int(c.find(NS + 'v').text)]
        rich = bool(item.findall(NS + 'r'))
        text = ''.join(t.text or '' for t in item.iter(NS + 't'))
        print(c.get('r'), 'rich' if rich else 'plain', text)


def recalc(outdir, files):
    import converters
    import openpyxl
    converters.with_libreoffice(files, outdir)
    for f in files:
        made = os.path.join(outdir, 'lo', os.path.basename(f))
        if not os.path.exists(made):
            print(os.path.basename(f), 'missing')
            continue
        sheet = openpyxl.load_workbook(made, data_only=True).worksheets[0]
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    print(os.path.basename(f), cell.coordinate, repr(cell.value))


if __name__ == '__main__':
    mode = sys.argv[1]
    if mode == 'make':
        make(sys.argv[2])
    elif mode == 'values':
        values(sys.argv[2])
    elif mode == 'formulas':
        formulas(sys.argv[2])
    elif mode == 'decoded':
        decoded(sys.argv[2])
    elif mode == 'runs':
        runs(sys.argv[2])
    elif mode == 'recalc':
        recalc(sys.argv[2], sys.argv[3:])
