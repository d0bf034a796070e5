"""Defined names, print areas, print titles and sheet states between korvo and other programs.

  names_interop.py make OUTDIR      openpyxl.xlsx made by openpyxl, and lo/openpyxl.xlsx when
                                    LibreOffice is present (the same workbook written by it)
  names_interop.py dump FILE        one line per sheet, print setting, defined name and formula
                                    as openpyxl reads them; '$' and quotes left out of values
  names_interop.py lo FILE OUTDIR   FILE converted by LibreOffice; prints the new path, or
                                    nothing when LibreOffice is missing or fails
"""
import os
import sys

import openpyxl
from openpyxl.workbook.defined_name import DefinedName

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
import converters  # noqa: E402


def norm(value):
    return str(value).replace('$', '').replace("'", '')


def make(outdir):
    wb = openpyxl.Workbook()
    data = wb.active
    data.title = 'Data'
    mine = wb.create_sheet('My Sheet')
    hidden = wb.create_sheet('Hidden')
    hidden.sheet_state = 'hidden'
    data.print_area = 'A1:D10'
    mine.print_title_rows = '1:2'
    mine.print_title_cols = 'A:B'
    data['A1'] = 1
    mine['A1'] = '=Data!A1*2'
    wb.defined_names.append(DefinedName('Total', attr_text='Data!$B$2:$C$5'))
    wb.defined_names.append(DefinedName('Local', localSheetId=1, attr_text="'My Sheet'!$A$1",
                                        hidden=True))
    path = os.path.join(outdir, 'openpyxl.xlsx')
    wb.save(path)
    converters.with_libreoffice(path, outdir)


def dump(path):
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        print('sheet', ws.title, ws.sheet_state)
        if ws.print_area:
            area = ws.print_area
            print('area', ws.title, norm(area[0] if isinstance(area, list) else area))
        if ws.print_title_rows:
            print('rows', ws.title, norm(ws.print_title_rows))
        if ws.print_title_cols:
            print('cols', ws.title, norm(ws.print_title_cols))
        for row in ws.iter_rows():
            for cell in row:
                if cell.data_type == 'f':
                    print('formula', ws.title, cell.coordinate, norm(cell.value))
    for dn in wb.defined_names.definedName:
        scope = '-' if dn.localSheetId is None else str(dn.localSheetId)
        print('name', dn.name, scope, norm(dn.attr_text), 1 if dn.hidden else 0)


def main():
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    elif sys.argv[1] == 'dump':
        dump(sys.argv[2])
    elif sys.argv[1] == 'lo':
        made = converters.with_libreoffice(sys.argv[2], sys.argv[3])
        if made:
            print(made)


if __name__ == '__main__':
    main()
