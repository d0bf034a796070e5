"""What independent readers see of the objects of the books ObjectsMeaningTest saves.

  pictures FILE...    openpyxl (.xlsx): one line per picture of each sheet, in drawing order:
                      "FILE SHEET ROW WIDTH HEIGHT CONTENT-TYPE MEDIA", the size in pixels from a
                      one-cell anchor's extent or a two-cell anchor within one cell ("- -" for one
                      over several cells), the content type and name of the image part holding
                      the picture's bytes
  blips FILE          olefile (.xls): the record type of each picture of the drawing group's
                      picture store, in store order, on one line ("F01E F01D ...")
  names FILE...       openpyxl (.xlsx): per sheet "FILE filter SHEET REF" for its auto-filter, and
                      per defined name "FILE name NAME LOCALSHEETID HIDDEN VALUE"
  libreoffice DIR FILE...
                      LibreOffice converts every FILE to .xlsx in one run (into DIR); then
                      `pictures` and `names` of the conversions, printed under the original
                      names
"""
import os
import struct
import sys
import zipfile
import posixpath
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'common'))

EMU_PER_PIXEL = 9525
CT = '{http://schemas.openxmlformats.org/package/2006/content-types}'


def load(path):
    import openpyxl
    import openpyxl.drawing.image
    import openpyxl.reader.drawings

    # openpyxl hands pictures out only through Pillow, which reads the image for its size and
    # format. Its reading of the drawing and of the image part's bytes needs none of that.
    class Unread:
        size = (0, 0)
        format = "png"

    openpyxl.reader.drawings.PILImage = True
    openpyxl.drawing.image._import_image = lambda img: Unread()
    return openpyxl.load_workbook(path)


def media_types(path):
    """Bytes of each image part -> (content type, part name)."""
    with zipfile.ZipFile(path) as z:
        types = ET.fromstring(z.read('[Content_Types].xml'))
        defaults = {d.get('Extension').lower(): d.get('ContentType') for d in types.iter(CT + 'Default')}
        overrides = {o.get('PartName'): o.get('ContentType') for o in types.iter(CT + 'Override')}
        found = {}
        for name in z.namelist():
            if not name.startswith('xl/media/'):
                continue
            ext = posixpath.splitext(name)[1][1:].lower()
            found.setdefault(z.read(name), []).append((overrides.get('/' + name, defaults.get(ext, '?')), name))
        return found


def pictures(label, path):
    wb = load(path)
    parts = media_types(path)
    for ws in wb.worksheets:
        for image in ws._images:
            a = image.anchor
            if a.tagname == 'oneCellAnchor':
                size = '%d %d' % (a.ext.cx // EMU_PER_PIXEL, a.ext.cy // EMU_PER_PIXEL)
            elif a.tagname == 'twoCellAnchor' and (a._from.col, a._from.row) == (a.to.col, a.to.row):
                size = '%d %d' % ((a.to.colOff - a._from.colOff) // EMU_PER_PIXEL,
                                  (a.to.rowOff - a._from.rowOff) // EMU_PER_PIXEL)
            else:
                size = '- -'  # the size depends on the widths of the cells spanned
            where = parts.get(image.ref.getvalue(), [('?', '?')])
            for ctype, name in where:
                print(label, ws.title, a._from.row, size, ctype, name)


def names(label, path):
    import openpyxl
    from openpyxl.packaging.workbook import WorkbookPackage
    from openpyxl.xml.functions import fromstring
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        if ws.auto_filter.ref:
            print(label, 'filter', ws.title, ws.auto_filter.ref)
    # load_workbook drops _xlnm._FilterDatabase names; openpyxl's parser of the workbook part
    # shows them.
    with zipfile.ZipFile(path) as z:
        package = WorkbookPackage.from_tree(fromstring(z.read('xl/workbook.xml')))
    for d in (package.definedNames.definedName if package.definedNames else []):
        print(label, 'name', d.name, d.localSheetId, bool(d.hidden), d.attr_text)


def blips(path):
    import olefile
    stream = olefile.OleFileIO(path).openstream('Workbook').read()
    group, at, carrying = b'', 0, False
    while at + 4 <= len(stream):
        rid, length = struct.unpack_from('<HH', stream, at)
        if rid == 0x00EB or (rid == 0x003C and carrying):
            group += stream[at + 4:at + 4 + length]
            carrying = True
        else:
            carrying = False
        at += 4 + length
    kinds = []

    def walk(data):
        at = 0
        while at + 8 <= len(data):
            ver_inst, kind, length = struct.unpack_from('<HHI', data, at)
            if ver_inst & 0xF == 0xF:
                walk(data[at + 8:at + 8 + length])
            elif kind == 0xF007 and length > 36:
                # An entry may hold its picture record after its 36 bytes and its name.
                walk(data[at + 8 + 36 + data[at + 8 + 33]:at + 8 + length])
            elif 0xF018 <= kind <= 0xF117:
                kinds.append('%04X' % kind)
            at += 8 + length
    walk(group)
    print(' '.join(kinds))


def libreoffice(outdir, files):
    from converters import with_libreoffice
    with_libreoffice(files, outdir)
    for f in files:
        converted = os.path.join(outdir, 'lo', os.path.splitext(os.path.basename(f))[0] + '.xlsx')
        if not os.path.exists(converted):
            print(f, 'not converted')
            continue
        pictures(f, converted)
        names(f, converted)


if __name__ == '__main__':
    command, args = sys.argv[1], sys.argv[2:]
    if command == 'pictures':
        for f in args:
            pictures(f, f)
    elif command == 'names':
        for f in args:
            names(f, f)
    elif command == 'blips':
        blips(args[0])
    elif command == 'libreoffice':
        libreoffice(args[0], args[1:])
