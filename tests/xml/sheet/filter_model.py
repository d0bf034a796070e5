"""A small model of applying an auto-filter, checked against books that korvo filtered.

Usage: filter_model.py DESCRIPTION BOOK1 [BOOK2 ...]

DESCRIPTION (tab-separated lines) holds the cells that were written and, per pass, the filter
settings that applyFilter carried out; BOOKk is the book saved after pass k. For each pass the
model sorts and filters its own copy of the cells, then compares with openpyxl's reading of the
book: every cell value of the filter range, every data row's hidden flag, and the autoFilter as
openpyxl sees it (ref, filter columns, sortState). Prints "ok" or the differences.
"""
import math
import re
import sys

import openpyxl

RANK = {"n": 0, "s": 1, "b": 2, "e": 3}


def value_number(text):
    """The number a filter value stands for, or None unless its whole text reads as one."""
    if not text or re.search(r"[xXnN_\s]", text):
        return None
    try:
        v = float(text)
    except ValueError:
        return None
    return v if math.isfinite(v) else None


def value_bool(text):
    low = text.lower()
    return (low == "true") if low in ("true", "false") else None


def wildcard(text, pattern):
    rx, i = "", 0
    while i < len(pattern):
        ch = pattern[i]
        if ch == "~" and i + 1 < len(pattern):
            i += 1
            rx += re.escape(pattern[i])
        elif ch == "*":
            rx += ".*"
        elif ch == "?":
            rx += "."
        else:
            rx += re.escape(ch)
        i += 1
    return re.fullmatch(rx, text, re.S) is not None


def passes_list(values, blank, cell):
    kind, v = cell
    if kind is None:
        return blank
    for text in values:
        if kind == "n" and value_number(text) == v:
            return True
        if kind == "s" and wildcard(v, text):
            return True
        if kind == "b" and value_bool(text) is not None and value_bool(text) == v:
            return True
        if kind == "e" and text == v:
            return True
    return False


def top_passes(val, top, percent, cells):
    nums = [v for k, v in cells if k == "n"]
    counted = sum(1 for k, _ in cells if k in ("n", "s", "b"))
    if percent:
        n = max(1, math.floor(counted * max(val, 0) / 100))
    else:
        n = math.ceil(val) if val > 0 else 0
    keep_all = n >= len(nums)
    threshold = None
    if not keep_all and n >= 1:
        threshold = sorted(nums, reverse=top)[n - 1]
    out = []
    for k, v in cells:
        if k == "e":
            out.append(True)
        elif k != "n" or n < 1:
            out.append(False)
        else:
            out.append(keep_all or (v >= threshold if top else v <= threshold))
    return out


def compare(op, a, b):
    return [a == b, a > b, a >= b, a < b, a <= b, a != b][op]


def condition(op, text, cell):
    kind, v = cell
    if kind == "n":
        num = value_number(text)
        return op == 5 if num is None else compare(op, v, num)
    if kind == "s":
        if value_number(text) is not None:
            return op == 5
        if op == 0:
            return wildcard(v, text)
        if op == 5:
            return not wildcard(v, text)
        return compare(op, v, text)
    if kind == "b":
        b = value_bool(text)
        return op == 5 if b is None else compare(op, int(v), int(b))
    return False


def custom_passes(both, conds, cell):
    c1 = condition(conds[0][0], conds[0][1], cell)
    c2 = len(conds) > 1 and condition(conds[1][0], conds[1][1], cell)
    return (c1 and c2) if both and len(conds) == 2 else (c1 or c2)


def sort_rows(rows, key, descending, ncols):
    def sort_key(item):
        kind, v = item[1][key]
        if kind is None:
            return (4,)
        rank = RANK[kind]
        if descending:
            rank = 3 - rank
        if kind == "s":
            v = v.lower()
        elif kind == "b":
            v = int(v)
        elif kind == "e":
            v = 0
        if descending and kind != "e":
            # Python's sort is stable in both directions only with reverse=False: negate instead.
            v = (-v) if kind in ("n", "b") else tuple(-ord(ch) for ch in v) + (1,)
        elif kind == "s":
            v = tuple(ord(ch) for ch in v) + (0,)
        return (rank, v)

    return [r for _, r in sorted(enumerate(rows), key=lambda item: sort_key(item))]


def read_description(path):
    cells, passes = {}, []
    for line in open(path, encoding="utf-8").read().split("\n"):
        if not line:
            continue
        f = line.split("\t")
        if f[0] == "cell":
            r, c, kind, text = int(f[1]), int(f[2]), f[3], f[4] if len(f) > 4 else ""
            kind = kind[-1] if kind.startswith("f") else kind  # a formula counts as its result
            if kind == "n":
                v = float(text)
            elif kind == "b":
                v = text == "1"
            elif kind in ("s", "e"):
                v = text
            else:
                kind, v = None, None
            cells[(r, c)] = (kind, v)
        elif f[0] == "pass":
            passes.append({"lists": {}, "tops": {}, "customs": {}, "sort": None})
        elif f[0] == "ref":
            passes[-1]["ref"] = f[1]
            passes[-1]["rows"] = int(f[2])
            passes[-1]["cols"] = int(f[3])
        elif f[0] == "sort":
            passes[-1]["sort"] = (int(f[1]), f[2] == "1")
        elif f[0] == "list":
            passes[-1]["lists"][int(f[1])] = f[2:]
        elif f[0] == "top":
            passes[-1]["tops"][int(f[1])] = (float(f[2]), f[3] == "1", f[4] == "1")
        elif f[0] == "custom":
            conds = [(int(f[i]), f[i + 1]) for i in range(3, len(f) - 1, 2)]
            passes[-1]["customs"][int(f[1])] = (f[2] == "1", conds)
    return cells, passes


def book_value(cell):
    v = cell.value
    if v is None:
        return (None, None)
    if cell.data_type == "e":
        return ("e", v)
    if isinstance(v, bool):
        return ("b", v)
    if isinstance(v, (int, float)):
        return ("n", float(v))
    return ("s", v)


def check(description, books):
    cells, passes = read_description(description)
    problems = []
    nrows, ncols = passes[0]["rows"], passes[0]["cols"]
    # Data rows 1..nrows (row 0 is the header), each a list of (kind, value) per column.
    rows = [[cells.get((r, c), (None, None)) for c in range(ncols)] for r in range(1, nrows + 1)]
    for k, (p, book) in enumerate(zip(passes, books)):
        if p["sort"]:
            rows = sort_rows(rows, p["sort"][0], p["sort"][1], ncols)
        ok = [True] * nrows
        for col, values in p["lists"].items():
            for i in range(nrows):
                ok[i] = ok[i] and passes_list(values, False, rows[i][col])
        for col, (val, top, percent) in p["tops"].items():
            res = top_passes(val, top, percent, [rows[i][col] for i in range(nrows)])
            ok = [a and b for a, b in zip(ok, res)]
        for col, (both, conds) in p["customs"].items():
            for i in range(nrows):
                ok[i] = ok[i] and custom_passes(both, conds, rows[i][col])
        ws = openpyxl.load_workbook(book, data_only=True).active
        for i in range(nrows):
            got = [book_value(ws.cell(row=i + 2, column=c + 1)) for c in range(ncols)]
            if got != rows[i]:
                problems.append("pass %d row %d: %r, model %r" % (k + 1, i + 2, got, rows[i]))
            hidden = bool(ws.row_dimensions[i + 2].hidden)
            if hidden == ok[i]:
                problems.append("pass %d row %d: hidden %s, model %s" % (k + 1, i + 2, hidden, not ok[i]))
        af = ws.auto_filter
        if af.ref != p["ref"]:
            problems.append("pass %d: ref %r" % (k + 1, af.ref))
        seen = {fc.colId: fc for fc in af.filterColumn}
        for col, values in p["lists"].items():
            got = [f for f in seen[col].filters.filter] if col in seen and seen[col].filters else None
            if got != values:
                problems.append("pass %d: list %r, expected %r" % (k + 1, got, values))
        for col, (val, top, percent) in p["tops"].items():
            t = seen[col].top10 if col in seen else None
            if t is None or t.val != val or bool(t.top) != top or bool(t.percent) != percent:
                problems.append("pass %d: top10 of column %d" % (k + 1, col))
        for col, (both, conds) in p["customs"].items():
            cf = seen[col].customFilters if col in seen else None
            ops = ["equal", "greaterThan", "greaterThanOrEqual", "lessThan", "lessThanOrEqual", "notEqual"]
            got = [(c.operator, c.val) for c in cf.customFilter] if cf else None
            if got != [(ops[o], v) for o, v in conds] or bool(cf._and) != both:
                problems.append("pass %d: custom %r" % (k + 1, got))
        if p["sort"]:
            ss = af.sortState
            last = nrows + 1
            letter = openpyxl.utils.get_column_letter(p["sort"][0] + 1)
            cond = ss.sortCondition[0] if ss and ss.sortCondition else None
            if ss is None or ss.ref != "A2:%s%d" % (openpyxl.utils.get_column_letter(ncols), last) or \
                    cond is None or cond.ref != "%s2:%s%d" % (letter, letter, last) or \
                    bool(cond.descending) != p["sort"][1]:
                problems.append("pass %d: sortState %r" % (k + 1, ss))
    print("\n".join(problems[:20]) if problems else "ok")


if __name__ == "__main__":
    check(sys.argv[1], sys.argv[2:])
