"""Compares a package with the library's load-then-save of it.

usage: compare_packages.py ORIGINAL SAVED [EDITED...]
Every entry the library does not model must come back byte for byte; the modelled ones (content
types, relationships, workbook, worksheets, styles, shared strings, drawings, tables) must be
equivalent XML: the same elements and attributes whatever the prefixes, attribute order and
number spelling, after the edits every save makes (no calculation chain, full calculation on
load, no extension list or foreign markup on the workbook). The EDITED entries, changed on
purpose between load and save, need only be there. Prints the differences; exit 1.
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

MODELLED = ("[Content_Types].xml", ".rels", "xl/workbook.xml", "xl/styles.xml",
            "xl/sharedStrings.xml")
MODELLED_DIRS = ("xl/worksheets/sheet", "xl/drawings/drawing", "xl/tables/table")


def modelled(name):
    if name.endswith(".vml"):
        return False
    return name in MODELLED or name.endswith(".rels") or name.startswith(MODELLED_DIRS)


def value(text):
    if text in ("true", "1"):
        return "1"
    if text in ("false", "0"):
        return "0"
    try:
        return repr(float(text))
    except ValueError:
        return text


def canon(elem, drop):
    if drop(elem):
        return None
    attrs = tuple(sorted((k, value(v)) for k, v in elem.attrib.items()))
    text = (elem.text or "").strip() if len(elem) == 0 else ""
    kids = tuple(c for c in (canon(k, drop) for k in elem) if c is not None)
    return (elem.tag, attrs, text, kids)


def edits(name):
    calc = "calcChain"

    def drop(e):
        tag = e.tag.split("}")[-1]
        if name.endswith(".rels") and tag == "Relationship" and e.get("Target", "").endswith(calc + ".xml"):
            return True
        if name == "[Content_Types].xml" and tag == "Override" and e.get("PartName", "").endswith(calc + ".xml"):
            return True
        if name.startswith("xl/worksheets/") and tag == "dimension":
            return True  # written afresh from the cells
        if name == "xl/workbook.xml":
            if tag == "extLst" or not e.tag.startswith("{http") or "markup-compatibility" in e.tag:
                return True
            if "AlternateContent" in e.tag or "/2010/" in e.tag or "/2013/" in e.tag:
                return True
        return False
    return drop


def normalise(tree):
    for e in tree.iter():
        e.attrib.pop("spans", None)  # row spans are optional hints, not written back
        if e.tag.endswith("}calcPr"):
            e.attrib.pop("fullCalcOnLoad", None)
        if e.tag.endswith("}workbook"):
            for k in list(e.attrib):
                if k.startswith("{"):
                    del e.attrib[k]
    return tree


def main():
    orig = zipfile.ZipFile(sys.argv[1])
    saved = zipfile.ZipFile(sys.argv[2])
    saved_names = set(saved.namelist())
    edited = set(sys.argv[3:])
    problems = []
    for info in orig.infolist():
        name = info.filename
        if name.endswith("calcChain.xml"):
            if name in saved_names:
                problems.append(name + ": calculation chain still there")
            continue
        if name not in saved_names:
            problems.append(name + ": missing")
            continue
        a, b = orig.read(name), saved.read(name)
        if a == b or name in edited:
            continue
        if not modelled(name):
            problems.append(name + ": bytes changed")
            continue
        ta, tb = ET.fromstring(a), ET.fromstring(b)
        if name == "xl/workbook.xml" or name.startswith("xl/worksheets/"):
            ta, tb = normalise(ta), normalise(tb)
        drop = edits(name)
        if canon(ta, drop) != canon(tb, drop):
            problems.append(name + ": not equivalent\n  " + a.decode()[:3000] + "\n  " + b.decode()[:3000])
    for name in saved_names - set(orig.namelist()):
        problems.append(name + ": added")
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
