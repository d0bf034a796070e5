"""Independent looks at the pictures of an .xls file, for the sheet picture tests.

  ids FILE          the drawing group's FDGG and clusters, then per sheet drawing its drawing id,
                    shape count, last shape id and shape ids, read with olefile and a plain walk
                    of the OfficeArt records:
                      fdgg SPIDMAX CIDCL CSPSAVED CDGSAVED
                      cluster DGID CSPIDCUR            (one line each)
                      sheet N dgid D csp C spidcur S spids A B C ...
                      blip CREF                        (one line per store entry)
  media FILE DIR    LibreOffice's .xlsx conversion of FILE (made in DIR): one line per file under
                    xl/media/, its bytes in hex, in name order
  xlrd FILE         xlrd (formatting_info=True) opens the file: one line per sheet, its name and
                    number of rows
"""
import os
import struct
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))


def records(stream):
    at = 0
    while at + 4 <= len(stream):
        rid, length = struct.unpack_from('<HH', stream, at)
        yield rid, stream[at + 4:at + 4 + length]
        at += 4 + length


def walk(data, visit):
    """Every OfficeArt record of `data`, containers (version 15) entered."""
    at = 0
    while at + 8 <= len(data):
        ver_inst, kind, length = struct.unpack_from('<HHI', data, at)
        visit(ver_inst & 0xF, ver_inst >> 4, kind, data[at + 8:at + 8 + length])
        at += 8 if (ver_inst & 0xF) == 0xF else 8 + length


def drawing_data(path):
    """The drawing group's data and each sheet's drawing data (b'' for a sheet without one): the
    data of the MsoDrawingGroup (MsoDrawing) records and of the Continue records after them."""
    import olefile
    stream = olefile.OleFileIO(path).openstream('Workbook').read()
    group, sheets, depth, substreams = b'', [], 0, 0
    carrying = None  # what a Continue record carries on
    for rid, body in records(stream):
        if rid == 0x0809:
            depth += 1
            if depth == 1:
                substreams += 1
                if substreams > 1:
                    sheets.append(b'')
        if rid == 0x00EB or (rid == 0x003C and carrying == 'group'):
            group += body
            carrying = 'group'
        elif depth == 1 and sheets and (rid == 0x00EC or (rid == 0x003C and carrying == 'sheet')):
            sheets[-1] += body
            carrying = 'sheet'
        else:
            carrying = None
        if rid == 0x000A:
            depth -= 1
    return group, sheets


def ids(path):
    group, sheets = drawing_data(path)
    out = []

    def on_group(ver, inst, kind, body):
        if kind == 0xF006:
            out.append('fdgg %d %d %d %d' % struct.unpack_from('<IIII', body, 0))
            for i in range(16, len(body) - 7, 8):
                out.append('cluster %d %d' % struct.unpack_from('<II', body, i))
        elif kind == 0xF007:
            out.append('blip %d' % struct.unpack_from('<I', body, 24))
    walk(group, on_group)
    for n, data in enumerate(sheets):
        if not data:
            continue
        found = {'dgid': None, 'csp': None, 'spidcur': None, 'spids': []}

        def on_sheet(ver, inst, kind, body):
            if kind == 0xF008:
                found['dgid'] = inst
                found['csp'], found['spidcur'] = struct.unpack_from('<II', body, 0)
            elif kind == 0xF00A:
                found['spids'].append(struct.unpack_from('<I', body, 0)[0])
        walk(data, on_sheet)
        out.append('sheet %d dgid %s csp %s spidcur %s spids %s' % (
            n, found['dgid'], found['csp'], found['spidcur'], ' '.join(str(s) for s in found['spids'])))
    print('\n'.join(out))


def media(path, outdir):
    from converters import with_libreoffice
    # The conversion of an .xls file is named after it with the .xlsx extension.
    with_libreoffice(path, outdir)
    xlsx = os.path.join(outdir, 'lo', os.path.splitext(os.path.basename(path))[0] + '.xlsx')
    if not os.path.exists(xlsx):
        sys.exit('LibreOffice did not convert ' + path)
    with zipfile.ZipFile(xlsx) as z:
        for name in sorted(n for n in z.namelist() if n.startswith('xl/media/')):
            print(z.read(name).hex())


def read_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print(sheet.name, sheet.nrows)


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'ids':
        ids(sys.argv[2])
    elif command == 'media':
        media(sys.argv[2], sys.argv[3])
    elif command == 'xlrd':
        read_xlrd(sys.argv[2])
