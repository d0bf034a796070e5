# Prints BIFF8 token bytes as formula text with xlrd's decompiler, an independent reader, for the
# comparison test. Reads one hex string per line on standard input; writes one text per line, or
# ERR when xlrd cannot print the bytes. xlrd's own spelling is brought to ours where the two
# differ only in form: it prints numbers in Python's notation ("2.0", "1.5e+20", "1e-05") and
# error constants in double quotes. Parentheses are taken out of both texts by the test: xlrd
# drops the PtgParen tokens and places its own, and loses some that the order of evaluation
# needs (it prints 1-(2-3) as 1-2-3).
import decimal
import re
import sys

import xlrd.formula as F


class Book:
    biff_version = 80
    name_obj_list = []
    _sheet_names = []
    _externsheet_info = []
    _supbook_types = []
    _extnsht_count = 0
    _supbook_addins_inx = None
    _supbook_locals_inx = 0
    _sheet_num_from_name = {}
    encoding = "latin1"
    logfile = sys.stderr
    verbosity = 0
    ragged_rows = False


def number(match):
    value = float(match.group(0))
    if value == 0:
        return "0"
    sign, digits, exp = decimal.Decimal(repr(value)).as_tuple()
    digits = "".join(map(str, digits)).rstrip("0") or "0"
    sci = len(decimal.Decimal(repr(value)).as_tuple().digits) - 1 + exp
    if -5 <= sci < 15:
        text = format(decimal.Decimal(repr(value)), "f")
        if "." in text:
            text = text.rstrip("0").rstrip(".")
    else:
        text = digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "E" + ("-" if sci < 0 else "+") + str(abs(sci))
    return ("-" if sign else "") + text if not text.startswith("-") else text


def ours(text):
    parts = re.split(r'("(?:[^"]|"")*")', text)
    for i in range(0, len(parts), 2):  # outside string constants only
        parts[i] = re.sub(r"(?<![A-Za-z$\d.])\d+(\.\d+)?(e[+-]?\d+)?", number, parts[i])
    text = "".join(parts)
    return re.sub(r'"(#NULL!|#DIV/0!|#VALUE!|#REF!|#NAME\?|#NUM!|#N/A)"', r"\1", text)


book = Book()
for line in sys.stdin.read().split("\n"):
    if not line:
        continue
    data = bytes.fromhex(line)
    try:
        text = F.decompile_formula(book, data, len(data), F.FMLA_TYPE_CELL, browx=0, bcolx=0, blah=0)
    except Exception:
        text = None
    print("ERR" if text is None else ours(text))
