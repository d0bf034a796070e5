"""Fixtures and independent readers for the print, view, link and protection records of .xls
sheets.

Usage:
  sheet_settings_interop.py make OUTDIR   writes books made by other programs (xlwt; openpyxl
                                          converted by LibreOffice when it is there) and prints
                                          their names
  sheet_settings_interop.py xlrd FILE     prints what xlrd (formatting_info=True) reads of the
                                          settings of every sheet
  sheet_settings_interop.py lo FILE DIR   converts FILE to .xlsx with LibreOffice and prints what
                                          openpyxl reads of the settings of every sheet
"""
import os
import shutil
import subprocess
import sys


def convert(source, outdir, target):
    """LibreOffice's conversion of source into outdir; its path, or None."""
    if not shutil.which('soffice'):
        return None
    profile = os.path.join(outdir, 'lo-profile')
    try:
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless',
                        '--convert-to', target, '--outdir', outdir, source],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180, check=False)
    except subprocess.TimeoutExpired:
        return None
    ext = target.split(':')[0]
    made = os.path.join(outdir, os.path.splitext(os.path.basename(source))[0] + '.' + ext)
    return made if os.path.exists(made) else None


def make_xlwt(path):
    import xlwt
    book = xlwt.Workbook()
    a = book.add_sheet('Setup')
    a.write(0, 0, 'x')
    a.write(40, 5, 1.5)
    a.panes_frozen = True
    a.horz_split_pos = 2
    a.vert_split_pos = 1
    a.set_paper_size_code(9)
    a.set_portrait(False)
    a.set_fit_num_pages(0)
    a.header_str = b'&CSetup page &P'
    a.footer_str = b'&RFooter'
    a.left_margin = 0.4
    a.top_margin = 1.2
    a.horz_page_breaks = [(10, 0, 255), (25, 0, 255)]
    a.vert_page_breaks = [(3, 0, 65535)]
    a.protect = True
    a.password = 'secret'
    a.normal_magn = 75
    b = book.add_sheet('Hidden')
    b.write(0, 0, 'hidden')
    b.visibility = 1
    c = book.add_sheet('Plain')
    c.write(2, 2, 'plain')
    book.save(path)


def make_openpyxl(path):
    from openpyxl import Workbook
    from openpyxl.worksheet.hyperlink import Hyperlink
    from openpyxl.worksheet.pagebreak import Break
    from openpyxl.worksheet.page import PageMargins
    book = Workbook()
    a = book.active
    a.title = 'Links'
    a['A1'] = 'web'
    a['A1'].hyperlink = 'http://example.com/a#frag'
    a['A2'] = 'inside'
    a['A2'].hyperlink = Hyperlink(ref='A2', location='Other!B3')
    a['A3'] = 'mail'
    a['A3'].hyperlink = 'mailto:someone@example.com'
    a.freeze_panes = 'B3'
    a.sheet_view.zoomScale = 80
    a.sheet_properties.tabColor = 'FF0000'
    a.page_margins = PageMargins(left=0.3, right=0.4, top=1.1, bottom=0.9, header=0.2, footer=0.25)
    a.oddHeader.center.text = 'Header text'
    a.page_setup.orientation = 'landscape'
    a.page_setup.paperSize = 9
    a.row_breaks.append(Break(id=10))
    a.col_breaks.append(Break(id=2))
    a.print_area = 'A1:D20'
    a.print_title_rows = '1:2'
    a.protection.sheet = True
    a.protection.password = 'pw'
    a.protection.formatCells = False
    other = book.create_sheet('Other')
    other['B3'] = 'target'
    book.save(path)


def make(outdir):
    made = []
    path = os.path.join(outdir, 'xlwt_settings.xls')
    make_xlwt(path)
    made.append(path)
    source = os.path.join(outdir, 'lo_settings.xlsx')
    make_openpyxl(source)
    xls = convert(source, outdir, 'xls:MS Excel 97')
    if xls:
        made.append(xls)
    for name in made:
        print(os.path.basename(name))


def dump_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    for sheet in book.sheets():
        print('sheet', sheet.name, 'visibility', sheet.visibility)
        print(' breaks', sheet.horizontal_page_breaks, sheet.vertical_page_breaks)
        print(' panes', sheet.panes_are_frozen, sheet.horz_split_pos, sheet.vert_split_pos,
              sheet.horz_split_first_visible, sheet.vert_split_first_visible)
        print(' scl', sheet.scl_mag_factor, 'window', sheet.first_visible_rowx, sheet.first_visible_colx,
              sheet.sheet_selected, sheet.show_grid_lines)
        for link in sheet.hyperlink_list:
            print(' link', link.frowx, link.lrowx, link.fcolx, link.lcolx, link.type,
                  repr(link.url_or_path), repr(link.textmark))
    for name in book.name_obj_list:
        # The areas of the name: (first sheet, sheet after the last, first row, row after the
        # last, first column, column after the last) each.
        result = name.result
        areas = [ref.coords for ref in result.value] if result is not None and result.kind == xlrd.oREF else None
        print('name', name.name, name.scope, areas)


def dump_lo(path, outdir):
    import openpyxl
    made = convert(path, outdir, 'xlsx:Calc MS Excel 2007 XML')
    if not made:
        print('no conversion')
        return
    book = openpyxl.load_workbook(made)
    for ws in book.worksheets:
        ps = ws.page_setup
        m = ws.page_margins
        print('sheet', ws.title, ws.sheet_state)
        print(' setup', ps.orientation, ps.paperSize, ps.scale, ps.fitToWidth, ps.fitToHeight)
        print(' margins', m.left, m.right, m.top, m.bottom, m.header, m.footer)
        print(' header', repr(ws.oddHeader.center.text), repr(ws.oddFooter.right.text))
        print(' breaks', [b.id for b in ws.row_breaks.brk], [b.id for b in ws.col_breaks.brk])
        print(' view', ws.freeze_panes, ws.sheet_view.zoomScale,
              ws.sheet_properties.tabColor.rgb if ws.sheet_properties.tabColor else None)
        print(' protection', ws.protection.sheet)
        for row in ws.iter_rows():
            for cell in row:
                if cell.hyperlink:
                    print(' link', cell.coordinate, repr(cell.hyperlink.target), repr(cell.hyperlink.location))
        print(' print', ws.print_area, ws.print_title_rows)


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    elif sys.argv[1] == 'xlrd':
        dump_xlrd(sys.argv[2])
    elif sys.argv[1] == 'lo':
        dump_lo(sys.argv[2], sys.argv[3])
