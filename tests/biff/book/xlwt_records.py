"""Reference records from an independent writer (xlwt) for the workbook-level record tests.

Builds a small workbook with xlwt (fonts, custom number formats, cell formats with borders,
fills and alignment, a custom palette colour, and shared strings long enough to need Continue
records), then prints its global records of interest, one per line:
    rec <id hex> <body hex>          FONT, FORMAT, XF, STYLE, PALETTE
    sst <count> <hex of SST record and its Continue records, headers included>
    str <utf-8 hex>                  the distinct cell texts as xlrd reads them, in order
Run with Debian's /usr/bin/python3.
"""
import io
import struct
import sys

import xlrd
import xlwt
from xlrd.compdoc import CompDoc


def build():
    wb = xlwt.Workbook(encoding="utf-8")
    wb.set_colour_RGB(0x21, 10, 20, 30)
    ws = wb.add_sheet("Data")
    styles = [
        xlwt.easyxf("font: bold on, italic on, color red, height 280, name Courier New;"
                    " align: horiz center, vert top, wrap on, rotation 45;"
                    " borders: left thin, right medium, top dashed, bottom double,"
                    " left_colour blue, bottom_colour green;"
                    " pattern: pattern solid, fore_colour yellow", num_format_str="0.000"),
        xlwt.easyxf("font: underline single, struck_out on, escapement superscript;"
                    " protection: cell_locked false, formula_hidden true",
                    num_format_str="#,##0.00 \"\u20ac\""),
        xlwt.easyxf("align: indent 3, shrink_to_fit on; pattern: pattern fine_dots,"
                    " fore_colour light_blue, back_colour gray25", num_format_str="yyyy-mm-dd"),
    ]
    texts = ["alpha", "\u0416\u0443\u043a", "alpha", "x" * 9000, "\u4e2d" * 5000, "", "tail"]
    for i, t in enumerate(texts):
        ws.write(i, 0, t, styles[i % len(styles)])
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, length = struct.unpack("<HH", stream[pos:pos + 4])
        yield rid, pos, stream[pos + 4:pos + 4 + length]
        pos += 4 + length
        if rid == 0x000A:
            break


def main():
    data = build()
    doc = CompDoc(data)
    stream = doc.get_named_stream("Workbook")
    items = list(records(stream))
    for i, (rid, pos, body) in enumerate(items):
        if rid in (0x0031, 0x041E, 0x00E0, 0x0293, 0x0092):
            print("rec %04x %s" % (rid, body.hex()))
        elif rid == 0x00FC:
            end = i + 1
            while end < len(items) and items[end][0] == 0x003C:
                end += 1
            last_pos, last_body = items[end - 1][1], items[end - 1][2]
            raw = stream[pos:last_pos + 4 + len(last_body)]
            count = struct.unpack("<i", body[4:8])[0]
            print("sst %d %s" % (count, raw.hex()))
    book = xlrd.open_workbook(file_contents=data)
    sheet = book.sheet_by_index(0)
    seen = []
    for r in range(sheet.nrows):
        value = sheet.cell_value(r, 0)
        if value and value not in seen:
            seen.append(value)
    for value in seen:
        print("str " + value.encode("utf-8").hex())


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "unpack":
        # Reads SST record bodies given as hex lines of a file (the SST body, then each Continue
        # body) with xlrd's own reader and prints the strings as utf-8 hex.
        from xlrd.book import unpack_SST_table
        with open(sys.argv[3]) as f:
            datatab = [bytes.fromhex(h.strip()) for h in f]
        result = unpack_SST_table(datatab, int(sys.argv[2]))
        strings = result[0] if isinstance(result, tuple) else result
        for s in strings:
            print("str " + s.encode("utf-8").hex())
    else:
        main()
