"""Has Apache POI's HSSF open every .xls book the test programs saved (copied aside by
tests/common/SavedBooks.cpp), all in one JVM through tests/common/PoiOpens.java.

usage: saved_books_poi.py SAVED_BOOKS_DIR
Prints how many books POI opened and, for each it refused, what it threw and the paths the book
was saved to. A book is excused only by an entry of KNOWN: every path it was saved to matches
the entry's pattern and POI says what the entry says, which is what POI says of the original the
test loaded. Exits 1 when POI refuses a book not excused, 77 (skipped) without java or POI's
jars or when no .xls book was saved, else 0."""
import fnmatch
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
JARS = ["/usr/share/java/%s.jar" % n for n in ("poi", "poi-scratchpad", "commons-collections4", "commons-math3",
                                               "commons-codec")]

# (pattern of the paths saved to, below the tests' build folder; the start of what POI throws;
# why). Each is a book the library loads from a file POI refuses in the same words, and keeps
# the bytes POI stops at, as it must.
KNOWN = [
    ("*/scratch/lenient-*/*.xls",
     "org.apache.poi.hssf.record.RecordInputStream$LeftoverDataException: Initialisation of record 0xE1",
     "long_records.py makes records longer than their layout on purpose; the library keeps the "
     "bytes after the layout, and POI refuses such a record (the original too)"),
    ("*/*gnumeric-drawings*.xls",
     "org.apache.poi.util.RecordFormatException: Unable to construct record instance",
     "POI cannot take the formatting runs of gnumeric's text boxes (IllegalArgumentException in "
     "HSSFRichTextString.applyFont, the original too); the library keeps those records as read"),
    ("*/scratch/odd-records-format-continue/saved-format-then-continue.xls",
     "org.apache.poi.util.RecordFormatException: Unhandled Continue Record followining class "
     "org.apache.poi.hssf.record.FormatRecord",
     "a Continue record after a Format that its text does not take is kept in place; POI takes no "
     "Continue after a Format (the original too)"),
    ("*/scratch/odd-records-chart/saved-chart-*-past-eof.xls",
     "org.apache.poi.hssf.record.RecordInputStream$LeftoverDataException: Initialisation of record 0x10",
     "a chart record claiming more than its substream holds is kept as read, cut at the substream's "
     "end; POI refuses the original's record too"),
    ("*/scratch/drawing-editable/shape-[57].xls",
     "java.lang.ArrayIndexOutOfBoundsException",
     "padding after a drawing's last container, or a container length of 0, is kept; POI reads "
     "past such a drawing's end (the original too)"),
]


def excused(paths, verdict):
    return any(paths and all(fnmatch.fnmatch(p, pattern) for p in paths) and verdict.startswith(words)
               for pattern, words, _ in KNOWN)


def main():
    folder = sys.argv[1]
    books = sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".xls")) \
        if os.path.isdir(folder) else []
    if not books:
        print("skipped: the tests run saved no .xls book into %s" % folder)
        sys.exit(77)
    if not shutil.which("java") or not all(os.path.exists(j) for j in JARS):
        print("skipped: java or POI's jars (%s) are missing" % ", ".join(JARS))
        sys.exit(77)
    saved_as = {}
    index = os.path.join(folder, "index.txt")
    if os.path.exists(index):
        with open(index, encoding="utf-8", errors="replace") as f:
            for line in f:
                name, _, path = line.rstrip("\n").partition("\t")
                saved_as.setdefault(name, []).append(path)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("".join(b + "\n" for b in books))
    try:
        run = subprocess.run(["java", "-cp", ":".join(JARS), os.path.join(HERE, "PoiOpens.java"), "@" + f.name],
                             capture_output=True, text=True, timeout=280)
    finally:
        os.remove(f.name)
    verdicts = {}
    for line in run.stdout.splitlines():
        fields = line.split("\t")
        if fields[0] in ("ok", "refused") and len(fields) >= 2:
            verdicts[fields[1]] = fields[2] if fields[0] == "refused" and len(fields) > 2 else fields[0]
    bad = known = 0
    for book in books:
        verdict = verdicts.get(book, "no verdict (%s)" % (run.stderr.strip()[-300:] or "POI stopped"))
        if verdict == "ok":
            continue
        paths = saved_as.get(os.path.basename(book), [])
        if excused(paths, verdict):
            known += 1
            continue
        bad += 1
        print("refused %s: %s\n  saved as %s" % (os.path.basename(book), verdict,
                                                 "\n  saved as ".join(paths[:5] or ["(not in the index)"])))
    print("%d of %d saved .xls books open in POI, %d refused as their originals are (KNOWN)" %
          (len(books) - bad - known, len(books), known))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
