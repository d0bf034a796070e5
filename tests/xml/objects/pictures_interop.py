"""Pictures for the .xlsx picture tests, books from other writers to place them on, and what
openpyxl reads of the anchors the library writes.

Usage:
  pictures_interop.py images DIR   writes picture.png (100 x 50), picture.jpg (16 x 8),
                                   picture.gif (6 x 4) and picture.bmp (30 x 20, rows stored
                                   top-down), made here byte by byte (no imaging library needed)
  pictures_interop.py books DIR    writes the books that the writers present can make:
                                   openpyxl.xlsx, xlsxwriter.xlsx (with a picture already placed on
                                   its sheet), libreoffice.xlsx (that book saved again by
                                   LibreOffice); prints the names made
  pictures_interop.py anchors FILE prints, per picture of ws._images of each sheet, one line:
                                   "sheet from_col from_colOff from_row from_rowOff to_col to_colOff
                                   to_row to_rowOff" with the offsets in pixels (one-cell anchors
                                   repeat their cell and print their extent as "ext CX CY")
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

EMU_PER_PIXEL = 9525


# ---------------------------------------------------------------- images

def png(width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + b"".join(bytes((x * 5 % 256, y * 5 % 256, 128)) for x in range(width))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def jpeg(width, height):
    """A mid-grey baseline JPEG: one component, every 8 x 8 block DC 0 and no AC coefficient,
    with Huffman tables of one code each."""
    assert width % 8 == 0 and height % 8 == 0

    def segment(marker, data):
        return b"\xff" + bytes((marker,)) + struct.pack(">H", len(data) + 2) + data

    out = b"\xff\xd8"
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    one_code = b"\x01" + b"\x00" * 15 + b"\x00"  # one code of length 1 for symbol 0
    out += segment(0xC4, b"\x00" + one_code + b"\x10" + one_code)
    out += segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    bits = "00" * ((width // 8) * (height // 8))  # DC category 0, then end of block
    bits += "1" * (-len(bits) % 8)
    out += bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return out + b"\xff\xd9"


def gif(width, height):
    """A GIF of four colours with a graphic control extension before its image, LZW-coded."""
    palette = bytes((0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255))
    pixels = [(x + y) % 4 for y in range(height) for x in range(width)]
    min_size = 2
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    next_code, size = end + 1, min_size + 1
    codes = [(clear, size)]
    run = ()
    for p in pixels:
        if run + (p,) in table:
            run += (p,)
            continue
        codes.append((table[run], size))
        if next_code < 4096:
            table[run + (p,)] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        run = (p,)
    codes.append((table[run], size))
    codes.append((end, size))
    acc = nbits = 0
    data = bytearray()
    for code, width_bits in codes:
        acc |= code << nbits
        nbits += width_bits
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc)
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0) + palette +
            b"\x21\xf9\x04\x00\x00\x00\x00\x00" +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes((min_size,)) + blocks + b"\x00" + b"\x3b")


def bmp_top_down(width, height):
    stride = (width * 3 + 3) & ~3
    pixels = b"".join(b"".join(bytes((x * 8 % 256, y * 12 % 256, 200)) for x in range(width)) +
                      b"\0" * (stride - width * 3) for y in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def images(folder):
    for name, data in (("picture.png", png(100, 50)), ("picture.jpg", jpeg(16, 8)),
                       ("picture.gif", gif(6, 4)), ("picture.bmp", bmp_top_down(30, 20))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# ---------------------------------------------------------------- books

def books(folder):
    made = []
    try:
        import openpyxl
        wb = openpyxl.Workbook()
        ws = wb.active
        ws.title = "Data"
        for r in range(1, 6):
            ws.cell(row=r, column=1, value=r)
        wb.save(os.path.join(folder, "openpyxl.xlsx"))
        made.append("openpyxl.xlsx")
    except ImportError:
        pass
    try:
        import xlsxwriter
        images(folder)
        book = xlsxwriter.Workbook(os.path.join(folder, "xlsxwriter.xlsx"))
        sheet = book.add_worksheet("Data")
        for r in range(5):
            sheet.write_number(r, 0, r + 1)
        sheet.insert_image("H2", os.path.join(folder, "picture.png"))
        book.close()
        made.append("xlsxwriter.xlsx")
    except ImportError:
        pass
    if "xlsxwriter.xlsx" in made and shutil.which("soffice"):
        profile = tempfile.mkdtemp(prefix="korvo-lo-")
        source = os.path.join(folder, "lo-source")
        os.makedirs(source, exist_ok=True)
        shutil.copy(os.path.join(folder, "xlsxwriter.xlsx"), os.path.join(source, "libreoffice.xlsx"))
        try:
            subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                            "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", folder,
                            os.path.join(source, "libreoffice.xlsx")],
                           check=True, capture_output=True, timeout=180)
            if os.path.exists(os.path.join(folder, "libreoffice.xlsx")):
                made.append("libreoffice.xlsx")
        except (OSError, subprocess.SubprocessError):
            pass
        shutil.rmtree(profile, ignore_errors=True)
    print(" ".join(made))


# ---------------------------------------------------------------- anchors

def anchors(path):
    import openpyxl
    import openpyxl.drawing.image
    import openpyxl.reader.drawings

    # openpyxl hands pictures out only through Pillow, which reads the image for its size and
    # format. The anchors are openpyxl's own reading of the drawing; a stand-in for Pillow that
    # knows nothing of the image is enough for them.
    class Unread:
        size = (0, 0)
        format = "png"

    openpyxl.reader.drawings.PILImage = True
    openpyxl.drawing.image._import_image = lambda img: Unread()
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        for image in ws._images:
            a = image.anchor
            f = a._from
            if a.tagname == "oneCellAnchor":
                print(ws.title, f.col, f.colOff // EMU_PER_PIXEL, f.row, f.rowOff // EMU_PER_PIXEL,
                      "ext", a.ext.cx // EMU_PER_PIXEL, a.ext.cy // EMU_PER_PIXEL)
            else:
                t = a.to
                print(ws.title, f.col, f.colOff // EMU_PER_PIXEL, f.row, f.rowOff // EMU_PER_PIXEL,
                      t.col, t.colOff // EMU_PER_PIXEL, t.row, t.rowOff // EMU_PER_PIXEL)


if __name__ == "__main__":
    command, target = sys.argv[1], sys.argv[2]
    {"images": images, "books": books, "anchors": anchors}[command](target)
