"""Styles parts made by other producers, and what an independent reader (openpyxl) finds in them.

Usage:
  /usr/bin/python3 make_styles_parts.py OUTDIR [--no-libreoffice]
      Writes OUTDIR/<producer>/styles.xml (as produced), styles-strict.xml (the same part in the
      strict namespace, with the left and right border sides named start and end) and
      expected.txt, and prints one producer name per line.
  /usr/bin/python3 make_styles_parts.py --same ORIGINAL SAVED
      Exit 0 when SAVED is ORIGINAL less what the library drops on save (the root's extLst and the
      attributes of other namespaces on the root and on fonts), else prints the difference.

expected.txt holds one line per cell format ("xf I ...") and per font ("font I ...") as
openpyxl reads them, in the terms of the library's interfaces: enumeration values, colours in
palette mode and in RGB mode (-1 for theme and automatic colours), and the rules of the library
(border 0 and fill 0 mean none, a font without size or name takes font 0's).
"""
import os
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common'))
from converters import with_gnumeric, with_libreoffice  # noqa: E402

MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
STRICT = 'http://purl.oclc.org/ooxml/spreadsheetml/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
STRICT_REL = 'http://purl.oclc.org/ooxml/officeDocument/relationships'

PALETTE = [
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
]
ALIGN_H = ['general', 'left', 'center', 'right', 'fill', 'justify', 'centerContinuous', 'distributed']
ALIGN_V = ['top', 'center', 'bottom', 'justify', 'distributed']
BORDER = ['none', 'thin', 'medium', 'dashed', 'dotted', 'thick', 'double', 'hair', 'mediumDashed', 'dashDot',
          'mediumDashDot', 'dashDotDot', 'mediumDashDotDot', 'slantDashDot']
PATTERN = ['none', 'solid', 'mediumGray', 'darkGray', 'lightGray', 'darkHorizontal', 'darkVertical', 'darkDown',
           'darkUp', 'darkGrid', 'darkTrellis', 'lightHorizontal', 'lightVertical', 'lightDown', 'lightUp',
           'lightGrid', 'lightTrellis', 'gray125', 'gray0625']
UNDERLINE = {'single': 1, 'double': 2, 'singleAccounting': 0x21, 'doubleAccounting': 0x22}
SCRIPT = {'superscript': 1, 'subscript': 2}


# ---- producers ----

def with_openpyxl(path):
    import openpyxl
    from openpyxl.styles import Alignment, Border, Color, Font, GradientFill, PatternFill, Protection, Side
    wb = openpyxl.Workbook()
    ws = wb.active
    cells = [
        dict(font=Font(name='Arial', size=10.5, bold=True, italic=True, color='FFFF0000')),
        dict(font=Font(underline='double', strike=True, vertAlign='superscript', color=Color(indexed=12))),
        dict(font=Font(underline='singleAccounting', vertAlign='subscript', color=Color(theme=4, tint=0.4))),
        dict(fill=PatternFill('solid', fgColor='FF339966')),
        dict(fill=PatternFill('darkGrid', fgColor=Color(indexed=10), bgColor='FF00FF00')),
        dict(fill=PatternFill('gray0625')),
        dict(fill=GradientFill(stop=('FF0000', '0000FF'))),
        dict(border=Border(left=Side('thin', color='FF0000FF'), right=Side('mediumDashDot'),
                           top=Side('double', color=Color(indexed=17)), bottom=Side('hair'),
                           diagonal=Side('dotted', color='FFC0C0C0'), diagonalUp=True)),
        dict(border=Border(diagonal=Side('thick'), diagonalDown=True, diagonalUp=True)),
        dict(alignment=Alignment(horizontal='centerContinuous', vertical='top', wrap_text=True, text_rotation=45)),
        dict(alignment=Alignment(horizontal='right', vertical='justify', indent=3, shrink_to_fit=True,
                                 text_rotation=255)),
        dict(alignment=Alignment(horizontal='distributed', vertical='distributed', text_rotation=135)),
        dict(protection=Protection(locked=False, hidden=True)),
        dict(number_format='0.000%'),
        dict(number_format='yyyy-mm-dd hh:mm'),
        dict(number_format='#,##0.00'),
        dict(font=Font(bold=True), border=Border(left=Side('thin')), fill=PatternFill('solid', fgColor='FFFFFF00'),
             number_format='0.000%'),
    ]
    for i, style in enumerate(cells, start=1):
        c = ws.cell(row=i, column=1, value=i)
        for k, v in style.items():
            setattr(c, k, v)
    # Two cells with the same border: the file names one border entry from two formats.
    ws['B1'].border = Border(top=Side('medium'))
    ws['B2'].border = Border(top=Side('medium'))
    ws['B2'].font = Font(italic=True)
    wb.save(path)


def with_xlsxwriter(path):
    import xlsxwriter
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet()
    formats = [
        {'bold': True, 'font_color': 'red', 'font_size': 14, 'font_name': 'Courier New'},
        {'italic': True, 'underline': 2, 'font_strikeout': True, 'font_script': 1},
        {'underline': 33, 'font_script': 2},
        {'num_format': '0.00E+00'},
        {'num_format': 14},
        {'num_format': '[Red]0.0;[Blue]-0.0'},
        {'align': 'center', 'valign': 'vcenter', 'text_wrap': True},
        {'align': 'fill', 'valign': 'top', 'rotation': -30, 'indent': 2},
        {'align': 'justify', 'shrink': True, 'rotation': 270},
        {'border': 5, 'border_color': '#00FF00'},
        {'left': 1, 'right': 2, 'top': 3, 'bottom': 4, 'left_color': '#123456', 'top_color': 'blue'},
        {'diag_type': 3, 'diag_border': 7, 'diag_color': '#808080'},
        {'diag_type': 1, 'diag_border': 13},
        {'pattern': 1, 'bg_color': '#FFCC99'},
        {'pattern': 9, 'fg_color': '#003366', 'bg_color': '#33CCCC'},
        {'pattern': 17},
        {'pattern': 18, 'fg_color': 'yellow'},
        {'locked': False},
        {'hidden': True},
        {'bold': True, 'border': 1, 'pattern': 1, 'fg_color': 'green', 'num_format': '0.0%', 'align': 'right'},
    ]
    for i, props in enumerate(formats):
        ws.write_number(i, 0, i, wb.add_format(props))
    wb.close()


# ---- what openpyxl reads, in the library's terms ----

def color_pair(color):
    """(palette-mode Color, RGB-mode Color) of an openpyxl Color; None for no colour."""
    if color is None:
        return None
    if color.type == 'rgb':
        text = color.rgb
        if not isinstance(text, str) or len(text) != 8:
            return (-1, -1)
        alpha, value = int(text[:2], 16), int(text[2:], 16)
        palette = -1
        if alpha == 0xFF:
            palette = next((i for i in range(8, 64) if PALETTE[i] == value), -1)
        return (palette, value)
    if color.type == 'indexed':
        n = color.indexed
        return (n, PALETTE[n] if n <= 63 else -1)
    return (-1, -1)


def colour_text(pair, absent):
    pair = pair if pair is not None else absent
    return '%d/%d' % pair


def describe_font(font, font0, node):
    has = lambda name: node.find('{%s}%s' % (MAIN, name)) is not None  # noqa: E731
    size = font.sz if font.sz is not None else (font0.sz if font0 is not None and font0.sz is not None else 0)
    name = font.name if font.name is not None else (font0.name if font0 is not None and font0.name else '')
    return ' '.join([
        'size=%d' % max(0, int(size)),
        'bold=%d' % bool(font.b), 'italic=%d' % bool(font.i), 'strike=%d' % bool(font.strike),
        'underline=%d' % UNDERLINE.get(font.u, 0),
        'script=%d' % SCRIPT.get(font.vertAlign, 0),
        'color=' + colour_text(color_pair(font.color), (8, 0)),
        'name=' + name.replace(' ', '_'),
        'is=' + ''.join('%d' % has(n) for n in ('sz', 'i', 'strike', 'color', 'b', 'vertAlign', 'u', 'name')),
    ])


def describe(styles_xml):
    from openpyxl.styles.alignment import Alignment  # noqa: F401
    from openpyxl.styles.borders import Border
    from openpyxl.styles.cell_style import CellStyle
    from openpyxl.styles.fills import Fill
    from openpyxl.styles.fonts import Font
    root = ET.fromstring(styles_xml)
    q = lambda name: '{%s}%s' % (MAIN, name)  # noqa: E731

    def items(list_name, item):
        node = root.find(q(list_name))
        return [] if node is None else node.findall(q(item))

    font_nodes = items('fonts', 'font')
    fonts = [Font.from_tree(n) for n in font_nodes]
    fill_nodes = items('fills', 'fill')
    fills = [Fill.from_tree(n) for n in fill_nodes]
    borders = [Border.from_tree(n) for n in items('borders', 'border')]
    codes = {}
    for n in items('numFmts', 'numFmt'):
        codes.setdefault(int(n.get('numFmtId')), n.get('formatCode'))
    lines = []
    font0 = fonts[0] if fonts else None
    for i, node in enumerate(items('cellXfs', 'xf')):
        xf = CellStyle.from_tree(node)
        fields = []
        numfmt = xf.numFmtId or 0
        fields.append('numFmt=%s' % (numfmt if numfmt < 164 else 'code:' + codes.get(numfmt, '<null>').replace(' ', '_')))
        font_id = node.get('fontId')
        fields.append('font=%d' % (int(font_id) if font_id is not None and int(font_id) < len(fonts) else -1))
        al = xf.alignment
        fields.append('alignH=%d' % (ALIGN_H.index(al.horizontal) if al is not None and al.horizontal else 0))
        fields.append('alignV=%d' % (ALIGN_V.index(al.vertical) if al is not None and al.vertical else 2))
        fields.append('wrap=%d' % bool(al is not None and al.wrap_text))
        fields.append('rotation=%d' % (int(al.text_rotation or 0) if al is not None else 0))
        fields.append('indent=%d' % (int(al.indent or 0) if al is not None else 0))
        fields.append('shrink=%d' % bool(al is not None and al.shrink_to_fit))
        pr = xf.protection
        fields.append('locked=%d' % (1 if pr is None or pr.locked is None else bool(pr.locked)))
        fields.append('hidden=%d' % bool(pr is not None and pr.hidden))
        border_id = int(node.get('borderId') or 0)
        border = borders[border_id] if 0 < border_id < len(borders) else None
        for side, label in (('left', 'left'), ('right', 'right'), ('top', 'top'), ('bottom', 'bottom'),
                            ('diagonal', 'diag')):
            s = getattr(border, side) if border is not None else None
            style = s.style if s is not None and s.style in BORDER else 'none'
            fields.append('%s=%d' % (label, BORDER.index(style)))
            fields.append('%sColor=%s' % (label, colour_text(color_pair(s.color if s is not None else None), (-1, -1))))
        up = border is not None and bool(border.diagonalUp)
        down = border is not None and bool(border.diagonalDown)
        fields.append('diagonal=%d' % ((2 if up else 0) | (1 if down else 0)))
        fill_id = int(node.get('fillId') or 0)
        fill = fills[fill_id] if 0 < fill_id < len(fills) else None
        pattern_node = fill_nodes[fill_id].find(q('patternFill')) if fill is not None else None
        if pattern_node is None:
            fields += ['pattern=0', 'fg=64/-1', 'bg=65/-1']
        else:
            fields.append('pattern=%d' % (PATTERN.index(fill.patternType) if fill.patternType in PATTERN[1:] else 0))
            # openpyxl gives an absent fgColor / bgColor a black default: presence comes from the tree.
            fg = color_pair(fill.fgColor) if pattern_node.find(q('fgColor')) is not None else None
            bg = color_pair(fill.bgColor) if pattern_node.find(q('bgColor')) is not None else None
            fields.append('fg=' + colour_text(fg, (64, -1)))
            fields.append('bg=' + colour_text(bg, (65, -1)))
        lines.append('xf %d %s' % (i, ' '.join(fields)))
    for i, font in enumerate(fonts):
        lines.append('font %d %s' % (i, describe_font(font, font0, font_nodes[i])))
    return '\n'.join(lines) + '\n'


def strict_form(styles_xml):
    text = styles_xml.decode('utf-8')
    text = text.replace(MAIN, STRICT).replace(REL, STRICT_REL)
    # Transitional sides named start and end (gnumeric writes them) are not the left and right
    # sides a transitional reader takes; they go, so both flavours hold the same borders.
    for name in ('start', 'end'):
        text = re.sub(r'<%s\b[^>]*/>|<%s\b[^>]*>.*?</%s>' % (name, name, name), '', text, flags=re.S)
    for old, new in (('left', 'start'), ('right', 'end')):
        for a, b in (('<%s>' % old, '<%s>' % new), ('<%s ' % old, '<%s ' % new), ('<%s/>' % old, '<%s/>' % new),
                     ('</%s>' % old, '</%s>' % new)):
            text = text.replace(a, b)
    return text.encode('utf-8')


def write_producer(package, outdir, producer):
    with zipfile.ZipFile(package) as z:
        styles_xml = z.read('xl/styles.xml')
    folder = os.path.join(outdir, producer)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'styles.xml'), 'wb') as f:
        f.write(styles_xml)
    with open(os.path.join(folder, 'styles-strict.xml'), 'wb') as f:
        f.write(strict_form(styles_xml))
    with open(os.path.join(folder, 'expected.txt'), 'w') as f:
        f.write(describe(styles_xml))
    print(producer)


# ---- equivalence of an unchanged part after a save ----

def same(original, saved):
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, '..', 'core'))
    from same_tree import compare
    a = ET.parse(original).getroot()
    b = ET.parse(saved).getroot()
    ns = a.tag.split('}')[0] + '}'
    for node in [a] + a.findall(ns + 'fonts'):
        for key in [k for k in node.attrib if k.startswith('{')]:
            del node.attrib[key]
    for ext in a.findall(ns + 'extLst'):
        a.remove(ext)
    d = compare(a, b, '')
    if d:
        print(d)
        sys.exit(1)


def main():
    if sys.argv[1] == '--same':
        same(sys.argv[2], sys.argv[3])
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    a = os.path.join(out, 'openpyxl.xlsx')
    with_openpyxl(a)
    write_producer(a, out, 'openpyxl')
    b = os.path.join(out, 'xlsxwriter.xlsx')
    with_xlsxwriter(b)
    write_producer(b, out, 'xlsxwriter')
    gn = with_gnumeric(b, out)
    if gn:
        write_producer(gn, out, 'gnumeric')
    lo = with_libreoffice(b, out) if '--no-libreoffice' not in sys.argv else None
    if lo:
        write_producer(lo, out, 'libreoffice')


if __name__ == '__main__':
    main()
