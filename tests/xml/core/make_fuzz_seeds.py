"""Seed corpus of fuzz/xml_fuzzer: the parts of make_parts.py, each behind the byte that
selects its root class in the fuzzer.

Usage: /usr/bin/python3 make_fuzz_seeds.py OUTDIR
"""
import os
import subprocess
import sys
import tempfile

SELECTORS = [('.rels', 7), ('[Content_Types].xml', 6), ('xl/workbook.xml', 2), ('xl/styles.xml', 1),
             ('xl/sharedStrings.xml', 3), ('xl/tables/', 4), ('xl/drawings/drawing', 5),
             ('xl/worksheets/sheet', 0), ('xl/comments', 14)]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.TemporaryDirectory() as parts:
        listing = subprocess.run([sys.executable, os.path.join(here, 'make_parts.py'), parts, '--no-libreoffice'],
                                 check=True, capture_output=True, text=True).stdout.split('\n')
        for n, rel in enumerate(p for p in listing if p):
            selector = next((s for key, s in SELECTORS if key in rel and not rel.endswith('.rels') or
                             key == '.rels' and rel.endswith('.rels')), None)
            if selector is None:
                continue
            with open(os.path.join(parts, rel), 'rb') as f:
                body = f.read()
            with open(os.path.join(out, 'part%03d' % n), 'wb') as f:
                f.write(bytes([selector]) + body)


if __name__ == '__main__':
    main()
