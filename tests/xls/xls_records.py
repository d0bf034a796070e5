"""Record-level view of .xls files for the end-to-end tests.

  xls_records.py dump FILE            one line per record: substream, id, length, bytes (hex)
  xls_records.py compare ORIG BACK    prints what changed between a file and the library's
                                      load -> save of it; no output means the records match

The comparison is per substream (globals, then each sheet in order). Records the library
rewrites (cell and row records, the sheet index, shared strings, sheet offsets, BOF/EOF, ...)
are left out; every other record must come back byte-identical, the same number of times, and
the records the library does not model at all in the same order."""
import collections
import sys

import olefile

# Records whose bytes the library writes anew (positions, string table, cells, BIFF5 forms).
REWRITTEN = {
    0x0809, 0x000A, 0x0085, 0x00FC, 0x00FF, 0x003C, 0x00E2,      # BOF EOF BoundSheet SST ExtSST Continue InterfaceEnd
    0x0006, 0x0203, 0x027E, 0x00BD, 0x00FD, 0x0204, 0x00D6,      # Formula Number RK MulRk LabelSst Label RString
    0x0205, 0x0201, 0x00BE, 0x0207, 0x04BC, 0x0221, 0x0236,      # BoolErr Blank MulBlank String ShrFmla Array Table
    0x0208, 0x0200, 0x020B, 0x00D7,                              # Row Dimensions Index DBCell
}
# BIFF5 records that take their BIFF8 form when written back.
BIFF5_FORMS = {0x0031, 0x041E, 0x00E0, 0x0293, 0x0018, 0x005C, 0x0042, 0x0016, 0x0017, 0x0023, 0x00D6, 0x00E1,
               0x0014, 0x0015, 0x023E, 0x001A, 0x001B}  # sheet: Header Footer Window2 page breaks
# Records the book or the sheet keeps in a modelled form; they may move but not change.
MODELLED = REWRITTEN | {
    0x00E1, 0x00C1, 0x005C, 0x0042, 0x0161, 0x013D, 0x009C, 0x0019, 0x0012, 0x0013, 0x01AF,
    0x01BC, 0x003D, 0x0040, 0x008D, 0x0022, 0x000E, 0x01B7, 0x00DA, 0x0160, 0x008C, 0x01C1,
    0x0863, 0x0031, 0x041E, 0x00E0, 0x0293, 0x0892, 0x0092, 0x01AE, 0x0017, 0x0023, 0x0059,
    0x005A, 0x0018, 0x00EB, 0x0866, 0x087D, 0x00D3, 0x01BD, 0x01BA, 0x087C, 0x088E, 0x105C,
    0x089A, 0x08A3, 0x0896, 0x089B, 0x088C, 0x0086, 0x005B, 0x01C0, 0x0060,
}

# Records that belong to the globals and are not kept when a file has them in a sheet: Country.
SHEET_DROPPED = {0x008C}

# Records the book and the sheets write with their default values when a file had none.
DEFAULTED = {
    0x000C, 0x000D, 0x000F, 0x0010, 0x0011, 0x005F, 0x0055, 0x0225, 0x023E, 0x0080, 0x0081,
    0x0082, 0x0083, 0x0084, 0x0014, 0x0015, 0x0026, 0x0027, 0x0028, 0x0029, 0x00A1, 0x001A,
    0x001B, 0x001D, 0x00E5, 0x0099, 0x0862, 0x0867, 0x0868, 0x089C, 0x08A7,
}


def substreams(path):
    ole = olefile.OleFileIO(path)
    name = "Workbook" if ole.exists("Workbook") else "Book"
    data = ole.openstream(name).read()
    streams, current, pos = [], [], 0
    while pos + 4 <= len(data):
        rid = data[pos] | data[pos + 1] << 8
        length = data[pos + 2] | data[pos + 3] << 8
        body = data[pos + 4:pos + 4 + length]
        pos += 4 + length
        if rid == 0 and length == 0 and not current:
            break  # padding after the last substream
        current.append((rid, body))
        if rid == 0x000A:
            streams.append(current)
            current = []
    if current:
        streams.append(current)
    return streams


def other_streams(path):
    ole = olefile.OleFileIO(path)
    return {"/".join(e): ole.openstream(e).read() for e in ole.listdir()
            if "/".join(e) not in ("Workbook", "Book")}


def compare(orig, back):
    # The compound file's other streams come back byte for byte; the workbook stream is
    # "Workbook", as its BIFF8 content requires.
    if not olefile.OleFileIO(back).exists("Workbook"):
        print("no Workbook stream")
    if other_streams(orig) != other_streams(back):
        print("other streams differ: %s / %s" % (sorted(other_streams(orig)), sorted(other_streams(back))))
    a, b = substreams(orig), substreams(back)
    biff5 = any(rid == 0x0809 and body[:2] == b"\x00\x05" for rid, body in a[0][:1])
    skip = REWRITTEN | (BIFF5_FORMS if biff5 else set())
    if len(a) != len(b):
        print("substreams: %d, written back %d" % (len(a), len(b)))
        return
    for i, (x, y) in enumerate(zip(a, b)):
        if i > 0:
            x = [(r, d) for r, d in x if r not in SHEET_DROPPED]
        kept_x = collections.Counter((r, d) for r, d in x if r not in skip)
        kept_y = collections.Counter((r, d) for r, d in y if r not in skip)
        for (r, d), n in sorted((kept_x - kept_y).items()):
            print("substream %d: record 0x%04X %s lost or changed (%d)" % (i, r, d.hex(), n))
        for (r, d), n in sorted((kept_y - kept_x).items()):
            if r in MODELLED or r in DEFAULTED:
                continue  # a modelled record the library always writes
            print("substream %d: record 0x%04X %s new (%d)" % (i, r, d.hex(), n))
        order_x = [(r, d) for r, d in x if r not in MODELLED and r not in skip]
        order_y = [(r, d) for r, d in y if r not in MODELLED and r not in skip]
        if order_x != order_y and not (kept_x - kept_y) and not (kept_y - kept_x):
            print("substream %d: unmodelled records in another order: %s / %s" %
                  (i, [hex(r) for r, _ in order_x], [hex(r) for r, _ in order_y]))


def dump(path):
    for i, stream in enumerate(substreams(path)):
        for rid, body in stream:
            print("%d %04X %d %s" % (i, rid, len(body), body.hex()))


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        compare(sys.argv[2], sys.argv[3])
