"""Load -> read -> save over a folder of workbooks, with independent readers as the judge.

usage: survey.py --tool KORVO_ROUNDTRIP [--out DIR] [--json FILE] PATH...
PATH is a workbook (.xls, .xlsx, .xlsm, .xltx, .xltm) or a folder searched for them. Each goes
through korvo_roundtrip (tests/survey/fixtures, built with the tests), which loads it, reads
every cell and saves it into DIR (a new temporary folder by default). Then, per file:
  loaded, saved     what the library said (its message when it refused);
  cells             an independent reader (xlrd for .xls, openpyxl for the rest) reads the same
                    values from the saved file as from the original ("reader refuses original"
                    when it cannot read the original either, which is no finding of ours);
  kept              .xls: every stream other than the workbook is byte-identical (olefile);
                    .xlsx: every part the library does not model is byte-identical, and none is
                    lost (the calculation chain is dropped on purpose);
  chains            .xls: no sector of the saved file belongs to two chains, no mini sector to
                    two streams.
Prints one line per file and a summary; --json writes the per-file results. Exits 1 when a
file that loaded did not save, or a saved file fails a check.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import warnings
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "biff", "book", "fixtures"))
sys.path.insert(0, os.path.join(HERE, "..", "xlsx"))

EXCEL = (".xls", ".xlsx", ".xlsm", ".xltx", ".xltm")
# Parts the library parses and writes anew: equivalent, not byte-identical, after a save.
MODELLED = ("[Content_Types].xml", "xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml",
            "docProps/app.xml")
MODELLED_PREFIXES = ("xl/worksheets/sheet", "xl/drawings/drawing", "xl/tables/table", "xl/chartsheets/")
DROPPED = ("xl/calcChain.xml",)


def workbooks(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, _, names in sorted(os.walk(path)):
                for name in sorted(names):
                    if name.lower().endswith(EXCEL):
                        yield os.path.join(root, name)
        elif path.lower().endswith(EXCEL):
            yield path


def norm(v):
    """Cell values as the readers give them, numbers compared as floats."""
    if isinstance(v, bool):
        return float(v)
    if isinstance(v, (int, float)):
        return float(v)
    if v is None:
        return ""
    return str(v)


def xls_cells(path):
    import xlrd
    with open(os.devnull, "w") as quiet:  # xlrd's warnings about the original
        book = xlrd.open_workbook(path, logfile=quiet)
    out = []
    for s in book.sheets():
        rows = [[norm(v) for v in s.row_values(r)] for r in range(s.nrows)]
        out.append((s.name, trim(rows)))
    return out


def transitional_copy(path):
    """openpyxl knows only the transitional namespaces: a strict package is read through a copy
    whose namespaces (and border edge names) are rewritten, nothing else changed."""
    from make_packages import TRANSITIONAL_TO_STRICT
    with zipfile.ZipFile(path) as z:
        if b"purl.oclc.org/ooxml/spreadsheetml" not in z.read("xl/workbook.xml"):
            return None
        fd, copy = tempfile.mkstemp(suffix=".xlsx")
        os.close(fd)
        with zipfile.ZipFile(copy, "w") as out:
            for info in z.infolist():
                data = z.read(info)
                for old, new in TRANSITIONAL_TO_STRICT:
                    data = data.replace(new, old)
                if info.filename == "xl/styles.xml":
                    for old, new in ((b"<start", b"<left"), (b"</start>", b"</left>"), (b"<end", b"<right"),
                                     (b"</end>", b"</right>")):
                        data = data.replace(old, new)
                out.writestr(info, data)
    return copy


def xlsx_cells(path):
    import openpyxl
    warnings.simplefilter("ignore")  # openpyxl's remarks on what it drops
    try:
        copy = transitional_copy(path)
    except (KeyError, zipfile.BadZipFile):
        copy = None
    try:
        return read_xlsx(copy or path, openpyxl)
    finally:
        if copy:
            os.remove(copy)


def read_xlsx(path, openpyxl):
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    out = []
    for ws in book.worksheets:
        rows = [[norm(v) for v in row] for row in ws.iter_rows(values_only=True)]
        out.append((ws.title, trim(rows)))
    book.close()
    return out


def trim(rows):
    rows = [list(r) for r in rows]
    for r in rows:
        while r and r[-1] == "":
            r.pop()
    while rows and not rows[-1]:
        rows.pop()
    return rows


def compare_cells(read, original, saved):
    try:
        before = read(original)
    except Exception as e:  # noqa: BLE001 - any refusal of the original is the reader's
        return "reader refuses original (%s)" % type(e).__name__
    try:
        after = read(saved)
    except Exception as e:  # noqa: BLE001
        return "FAIL reader refuses saved: %s" % e
    if before != after:
        for (name_a, rows_a), (name_b, rows_b) in zip(before, after):
            if name_a != name_b:
                return "FAIL sheet %r became %r" % (name_a, name_b)
            if rows_a != rows_b:
                return "FAIL sheet %r: other cells" % name_a
        return "FAIL other sheets: %d against %d" % (len(before), len(after))
    return "same"


def xls_checks(original, saved):
    import check_compound
    problems = check_compound.chain_problems(saved)
    chains = "FAIL " + "; ".join(problems[:3]) if problems else "disjoint"
    try:
        before, after = check_compound.streams(original), check_compound.streams(saved)
    except Exception as e:  # noqa: BLE001
        return "FAIL olefile: %s" % e, chains
    changed = [n for n in before if before[n] != after.get(n)]
    lost = [n for n in before if n not in after]
    if lost:
        kept = "FAIL lost " + ", ".join(lost)
    elif changed:
        kept = "FAIL changed " + ", ".join(changed)
    else:
        kept = "identical (%d streams)" % len(before)
    return kept, chains


def modelled(name):
    return name in MODELLED or name.endswith(".rels") or name.startswith(MODELLED_PREFIXES)


def xlsx_kept(original, saved):
    with zipfile.ZipFile(original) as a, zipfile.ZipFile(saved) as b:
        after = {i.filename.lstrip("/"): i for i in b.infolist()}
        lost, changed, count = [], [], 0
        for info in a.infolist():
            name = info.filename.lstrip("/")
            if modelled(name) or name in DROPPED or name.endswith("/"):
                continue
            count += 1
            if name not in after:
                lost.append(name)
            elif a.read(info) != b.read(after[name]):
                changed.append(name)
    if lost:
        return "FAIL lost " + ", ".join(lost)
    if changed:
        return "FAIL changed " + ", ".join(changed)
    return "identical (%d parts)" % count


def survey(path, tool, outdir):
    base = os.path.basename(path)
    # Numbered, so that files of one name from several folders do not meet.
    survey.count = getattr(survey, "count", 0) + 1
    saved = os.path.join(outdir, "%04d-%s" % (survey.count, base))
    r = {"file": path}
    try:
        run = subprocess.run([tool, path, saved], capture_output=True, text=True, timeout=600)
        lines = run.stdout.splitlines()
        if run.returncode not in (0, 1):
            lines.append("crashed status %d %s" % (run.returncode, run.stderr.strip()[-200:]))
    except subprocess.TimeoutExpired:
        lines = ["timed out"]
    r["loaded"] = next((l for l in lines if l.startswith(("loaded", "load-failed", "crashed", "timed"))), "no output")
    r["saved"] = next((l for l in lines if l.startswith(("saved", "save-failed", "read-failed"))), "")
    if not r["loaded"].startswith("loaded") or r["saved"] != "saved":
        return r
    xls = base.lower().endswith(".xls")
    r["cells"] = compare_cells(xls_cells if xls else xlsx_cells, path, saved)
    if xls:
        r["kept"], r["chains"] = xls_checks(path, saved)
    else:
        try:
            r["kept"] = xlsx_kept(path, saved)
        except (zipfile.BadZipFile, OSError) as e:
            r["kept"] = "FAIL %s" % e
    return r


def failed(r):
    if r["loaded"].startswith(("crashed", "timed", "no output")):
        return True
    if r["loaded"].startswith("loaded") and r["saved"] != "saved":
        return True
    return any(str(r.get(k, "")).startswith("FAIL") for k in ("cells", "kept", "chains"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tool", required=True, help="the korvo_roundtrip program")
    ap.add_argument("--out", help="folder for the saved files (default: a new temporary one)")
    ap.add_argument("--json", help="file for the per-file results")
    ap.add_argument("paths", nargs="+")
    args = ap.parse_args()
    outdir = args.out or tempfile.mkdtemp(prefix="korvo-survey-")
    os.makedirs(outdir, exist_ok=True)
    results = []
    for path in workbooks(args.paths):
        r = survey(path, args.tool, outdir)
        results.append(r)
        fields = [r["loaded"], r["saved"]] + [r[k] for k in ("cells", "kept", "chains") if k in r]
        print("%s%s: %s" % ("FAIL " if failed(r) else "", path, " | ".join(f for f in fields if f)), flush=True)
    total = len(results)
    loaded = sum(r["loaded"].startswith("loaded") for r in results)
    saved = sum(r["saved"] == "saved" for r in results)
    same = sum(r.get("cells") == "same" for r in results)
    foreign = sum(str(r.get("cells", "")).startswith("reader refuses original") for r in results)
    bad = sum(failed(r) for r in results)
    print("summary: %d files, %d loaded, %d saved, %d same cells in the reader (%d the reader refuses), "
          "%d failing" % (total, loaded, saved, same, foreign, bad))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
