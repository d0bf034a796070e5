"""View, print and protection settings of .xlsx sheets between korvo and other programs.

  settings_interop.py make OUTDIR       settings.xlsx made by openpyxl carrying every setting
                                        (with ignoredErrors and a SHA-512 sheetProtection added
                                        to its part), and lo/settings.xlsx when LibreOffice is
                                        present (the same workbook written by it)
  settings_interop.py dump FILE         one line per setting as openpyxl reads it, and the
                                        ignoredErrors and sheetProtection elements as the parts
                                        hold them
  settings_interop.py verify FILE PW    for each sheet whose sheetProtection has a SHA-512
                                        hashValue: "verified SHEET" when hashlib recomputes it
                                        from saltValue, spinCount and PW, else "wrong SHEET"
  settings_interop.py hash PW           the 16-bit verifier of PW as openpyxl computes it, an int
  settings_interop.py validate FILE XSD every worksheet part and workbook.xml checked with
                                        xmllint; prints "valid PART" or "invalid PART: reason"
  settings_interop.py lo FILE OUTDIR    FILE converted by LibreOffice; prints the new path
  settings_interop.py pdf FILE OUTDIR   FILE printed to PDF by LibreOffice; prints the page
                                        count and the first page's width and height
"""
import base64
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.utils.protection import hash_password
from openpyxl.worksheet.pagebreak import Break

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
import converters  # noqa: E402

PROTECTION_FLAGS = ['sheet', 'objects', 'scenarios', 'formatCells', 'formatColumns', 'formatRows',
                    'insertColumns', 'insertRows', 'insertHyperlinks', 'deleteColumns', 'deleteRows',
                    'selectLockedCells', 'sort', 'autoFilter', 'pivotTables', 'selectUnlockedCells']
IGNORED = ['evalError', 'twoDigitTextYear', 'numberStoredAsText', 'formula', 'formulaRange',
           'unlockedFormula', 'emptyCellReference', 'listDataValidation', 'calculatedColumn']


def norm(value):
    return str(value).replace('$', '').replace("'", '')


def truth(value):
    return 1 if value in (True, '1', 'true') else 0


def sheet_parts(path):
    """(sheet name, part name) of every worksheet, in tab order."""
    with zipfile.ZipFile(path) as z:
        wb = ET.fromstring(z.read('xl/workbook.xml'))
        rels = ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))
    targets = {r.get('Id'): r.get('Target') for r in rels}
    out = []
    for el in wb.iter():
        if el.tag.endswith('}sheet'):
            rid = [v for k, v in el.attrib.items() if k.endswith('}id')][0]
            target = targets[rid]
            target = target[1:] if target.startswith('/') else 'xl/' + target
            out.append((el.get('name'), target))
    return out


def raw_elements(path, local):
    """The elements named `local` of each worksheet part: (sheet, element)."""
    out = []
    with zipfile.ZipFile(path) as z:
        for name, part in sheet_parts(path):
            root = ET.fromstring(z.read(part))
            for el in root:
                if el.tag.endswith('}' + local):
                    out.append((name, el))
    return out


def make(outdir):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Settings'
    for r in range(1, 30):
        ws.cell(r, 1, r)
    ws.freeze_panes = 'B3'
    ws.sheet_view.zoomScale = 150
    ws.sheet_view.showGridLines = False
    ws.sheet_properties.tabColor = 'FF336699'
    ws.sheet_properties.outlinePr.summaryBelow = False
    ws.print_options.gridLines = True
    ws.print_options.horizontalCentered = True
    ws.page_margins.left = 1.25
    ws.page_margins.header = 0.4
    ws.page_setup.orientation = 'landscape'
    ws.page_setup.paperSize = 9
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.row_breaks.append(Break(id=10))
    ws.col_breaks.append(Break(id=2))
    ws.oddHeader.center.text = 'Page &P'
    ws.oddFooter.right.text = 'Footer'
    ws.print_area = 'A1:C20'
    ws.print_title_rows = '1:2'
    ws.protection.sheet = True
    ws.protection.formatCells = False
    ws.protection.algorithmName = 'SHA-512'
    salt = bytes(range(16))
    ws.protection.saltValue = base64.b64encode(salt).decode()
    ws.protection.spinCount = 1000
    ws.protection.hashValue = base64.b64encode(sha512_verifier(salt, 'secret', 1000)).decode()
    other = wb.create_sheet('Other')
    other.sheet_view.rightToLeft = True
    other.protection.sheet = True
    other.protection.password = 'abc'
    other.sheet_state = 'hidden'
    path = os.path.join(outdir, 'settings.xlsx')
    wb.save(path)
    add_ignored_errors(path)
    converters.with_libreoffice(path, outdir)


def add_ignored_errors(path):
    """openpyxl writes no ignoredErrors: they go into the first sheet's part at their place."""
    tmp = path + '.tmp'
    with zipfile.ZipFile(path) as zin, zipfile.ZipFile(tmp, 'w', zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = zin.read(item.filename)
            if item.filename == 'xl/worksheets/sheet1.xml':
                text = data.decode()
                extra = ('<ignoredErrors><ignoredError sqref="A1:A5 C3" numberStoredAsText="1"/>'
                         '<ignoredError sqref="B2" evalError="1" formula="1"/></ignoredErrors>')
                text = text.replace('</colBreaks>', '</colBreaks>' + extra, 1)
                data = text.encode()
            zout.writestr(item, data)
    os.replace(tmp, path)


def sha512_verifier(salt, password, spin):
    h = hashlib.sha512(salt + password.encode('utf-16-le')).digest()
    for i in range(spin):
        h = hashlib.sha512(h + i.to_bytes(4, 'little')).digest()
    return h


def dump(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        t = ws.title
        print('sheet', t, ws.sheet_state)
        sv = ws.sheet_view
        print('freeze', t, ws.freeze_panes)
        print('zoom', t, sv.zoomScale or 100)
        print('grid', t, 0 if sv.showGridLines is False else 1)
        print('rtl', t, truth(sv.rightToLeft))
        tab = ws.sheet_properties.tabColor
        if tab is not None:
            print('tab', t, tab.rgb if tab.type == 'rgb' else tab.type + str(tab.value))
        outline = ws.sheet_properties.outlinePr
        if outline is not None:
            print('summary', t, 0 if outline.summaryBelow is False else 1, 0 if outline.summaryRight is False else 1)
        po = ws.print_options
        print('options', t, truth(po.gridLines), truth(po.headings), truth(po.horizontalCentered),
              truth(po.verticalCentered))
        pm = ws.page_margins
        print('margins', t, pm.left, pm.right, pm.top, pm.bottom, pm.header, pm.footer)
        ps = ws.page_setup
        fit = ws.sheet_properties.pageSetUpPr
        print('setup', t, ps.orientation, ps.paperSize, ps.scale, ps.fitToWidth, ps.fitToHeight,
              truth(fit.fitToPage) if fit is not None else 0)
        print('rowbreaks', t, [(b.id, truth(b.man)) for b in ws.row_breaks.brk])
        print('colbreaks', t, [(b.id, truth(b.man)) for b in ws.col_breaks.brk])
        for which in ('oddHeader', 'oddFooter'):
            hf = getattr(ws, which)
            parts = [hf.left.text, hf.center.text, hf.right.text]
            if any(parts):
                print(which, t, parts)
        p = ws.protection
        flags = ''.join(str(truth(getattr(p, f))) for f in PROTECTION_FLAGS)
        print('protection', t, flags, int(p.password, 16) if p.password else '-',
              p.algorithmName or '-', p.spinCount or '-')
        if ws.print_area:
            area = ws.print_area
            print('area', t, norm(area[0] if isinstance(area, list) else area))
        if ws.print_title_rows:
            print('rows', t, norm(ws.print_title_rows))
        if ws.print_title_cols:
            print('cols', t, norm(ws.print_title_cols))
    for dn in wb.defined_names.definedName:
        scope = '-' if dn.localSheetId is None else str(dn.localSheetId)
        print('name', dn.name, scope, norm(dn.attr_text), 1 if dn.hidden else 0)
    for sheet, el in raw_elements(path, 'ignoredErrors'):
        for item in el:
            flags = ','.join(a for a in IGNORED if truth(item.get(a)))
            print('ignored', sheet, item.get('sqref'), flags)
    for sheet, el in raw_elements(path, 'sheetProtection'):
        if el.get('hashValue'):
            print('hash', sheet, el.get('algorithmName'), el.get('hashValue'), el.get('saltValue'), el.get('spinCount'))


def verify(path, password):
    for sheet, el in raw_elements(path, 'sheetProtection'):
        if el.get('algorithmName') != 'SHA-512':
            continue
        salt = base64.b64decode(el.get('saltValue'))
        expected = sha512_verifier(salt, password, int(el.get('spinCount')))
        ok = base64.b64decode(el.get('hashValue')) == expected and len(salt) == 16
        print('verified' if ok else 'wrong', sheet)


def validate(path, xsd):
    tmp = tempfile.mkdtemp()
    try:
        with zipfile.ZipFile(path) as z:
            parts = [p for _, p in sheet_parts(path)] + ['xl/workbook.xml']
            for part in parts:
                target = os.path.join(tmp, part.replace('/', '_'))
                with open(target, 'wb') as f:
                    f.write(z.read(part))
                r = subprocess.run(['xmllint', '--noout', '--nonet', '--schema', xsd, target],
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
                if r.returncode == 0:
                    print('valid', part)
                else:
                    print('invalid', part + ':', r.stdout.decode(errors='replace').replace('\n', ' | '))
    finally:
        shutil.rmtree(tmp)


def pdf(path, outdir):
    if not shutil.which('soffice'):
        return
    profile = os.path.join(outdir, 'lo-profile')
    conv = os.path.join(outdir, 'pdf')
    os.makedirs(conv, exist_ok=True)
    try:
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to', 'pdf',
                        '--outdir', conv, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=180, check=False)
    except subprocess.TimeoutExpired:
        return
    made = os.path.join(conv, os.path.splitext(os.path.basename(path))[0] + '.pdf')
    if not os.path.exists(made):
        return
    data = open(made, 'rb').read()
    pages = len(re.findall(rb'/Type\s*/Page(?!s)', data))
    box = re.search(rb'/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]', data)
    width = float(box.group(3)) - float(box.group(1))
    height = float(box.group(4)) - float(box.group(2))
    print(pages, int(width), int(height))


def main():
    cmd = sys.argv[1]
    if cmd == 'make':
        make(sys.argv[2])
    elif cmd == 'dump':
        dump(sys.argv[2])
    elif cmd == 'verify':
        verify(sys.argv[2], sys.argv[3])
    elif cmd == 'hash':
        print(int(hash_password(sys.argv[2]), 16))
    elif cmd == 'validate':
        validate(sys.argv[2], sys.argv[3])
    elif cmd == 'lo':
        made = converters.with_libreoffice(sys.argv[2], sys.argv[3])
        if made:
            print(made)
    elif cmd == 'pdf':
        pdf(sys.argv[2], sys.argv[3])


if __name__ == '__main__':
    main()
