"""Makes small real .xlsx packages with openpyxl, xlsxwriter and (when present) gnumeric and
LibreOffice, and unpacks their XML parts for the round-trip tests of the XML layer.

Usage: /usr/bin/python3 make_parts.py OUTDIR [--no-libreoffice]
Writes OUTDIR/<producer>/<part path> and prints one line per part: <producer>/<part path>.
"""
import os
import struct
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
from converters import with_gnumeric, with_libreoffice  # noqa: E402


def png_1x1():
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b'\x00\xff\x00\x00'
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def with_openpyxl(path):
    import openpyxl
    from openpyxl.styles import Font, PatternFill, Border, Side, Alignment
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Data'
    ws['A1'] = 'Name'
    ws['B1'] = 'Value'
    ws['A2'] = ' leading space'
    ws['B2'] = 8.43
    ws['A3'] = 'x < y & "z"'
    ws['B3'] = '=SUM(B2:B2)'
    ws['C3'] = True
    ws['A1'].font = Font(bold=True, italic=True, color='FF0000', size=13)
    ws['B2'].fill = PatternFill('solid', fgColor='00FF00')
    ws['B2'].border = Border(left=Side('thin'), bottom=Side('double', color='0000FF'))
    ws['A3'].alignment = Alignment(horizontal='center', wrap_text=True)
    ws.merge_cells('D1:E2')
    ws.column_dimensions['A'].width = 20
    ws.row_dimensions[2].height = 30
    ws.freeze_panes = 'B2'
    ws.auto_filter.ref = 'A1:B3'
    wb.create_sheet('Second')['A1'] = 1
    wb.save(path)


def with_xlsxwriter(path, image):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet('Table')
    bold = wb.add_format({'bold': True, 'num_format': '0.00%'})
    ws.write_row(0, 0, ['Item', 'Cost'])
    ws.write_row(1, 0, ['Rent', 0.25], None)
    ws.write(2, 0, 'Food')
    ws.write_number(2, 1, 1e-7, bold)
    ws.add_table('A1:B3', {'columns': [{'header': 'Item'}, {'header': 'Cost'}]})
    ws.insert_image('D2', image)
    ws.set_column('A:A', 15)
    ws.data_validation('C1:C3', {'validate': 'integer', 'criteria': '>', 'value': 0})
    ws.conditional_format('B2:B3', {'type': 'cell', 'criteria': '>', 'value': 0.5, 'format': bold})
    ws.write_formula('C2', '=B2*2', None, 0.5)
    ws.write_comment('A2', 'Paid monthly', {'author': 'Ann'})
    wb.define_name('Costs', '=Table!$B$2:$B$3')
    wb.close()


def unpack(package, outdir, producer):
    with zipfile.ZipFile(package) as z:
        for name in z.namelist():
            if not (name.endswith('.xml') or name.endswith('.rels')):
                continue
            target = os.path.join(outdir, producer, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, 'wb') as f:
                f.write(z.read(name))
            print('%s/%s' % (producer, name))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    image = os.path.join(out, 'dot.png')
    with open(image, 'wb') as f:
        f.write(png_1x1())
    a = os.path.join(out, 'openpyxl.xlsx')
    with_openpyxl(a)
    unpack(a, out, 'openpyxl')
    b = os.path.join(out, 'xlsxwriter.xlsx')
    with_xlsxwriter(b, image)
    unpack(b, out, 'xlsxwriter')
    gn = with_gnumeric(a, out)
    if gn:
        unpack(gn, out, 'gnumeric')
    lo = with_libreoffice(b, out) if '--no-libreoffice' not in sys.argv else None
    if lo:
        unpack(lo, out, 'libreoffice')


if __name__ == '__main__':
    main()
