"""Has Apache POI's HSSF open every .xls book the test programs saved (copied aside by
tests/common/SavedBooks.cpp), all in one JVM through tests/common/PoiOpens.java.

usage: saved_books_poi.py SAVED_BOOKS_DIR
Prints how many books POI opened and, for each it refused, what it threw and the paths the book
was saved to. Exits 1 when POI refuses a book, 77 (skipped) without java or POI's jars or when
no .xls book was saved, else 0."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
JARS = ["/usr/share/java/%s.jar" % n for n in ("poi", "poi-scratchpad", "commons-collections4", "commons-math3",
                                               "commons-codec")]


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
    bad = 0
    for book in books:
        verdict = verdicts.get(book, "no verdict (%s)" % (run.stderr.strip()[-300:] or "POI stopped"))
        if verdict != "ok":
            bad += 1
            paths = saved_as.get(os.path.basename(book), ["(not in the index)"])
            print("refused %s: %s\n  saved as %s" % (os.path.basename(book), verdict, "\n  saved as ".join(paths[:5])))
    print("%d of %d saved .xls books open in POI" % (len(books) - bad, len(books)))
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
