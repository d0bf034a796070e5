"""Compares two XML files as trees: namespace URIs and local names, attributes (in any order),
children in order and non-blank text. Prefixes, namespace declarations and the spelling of
numbers and booleans ("1" and "true", "8.43" and "8.4299999999999997") do not count.

Usage: /usr/bin/python3 same_tree.py A B    -> exit 0 when equal, else prints the first difference.
"""
import sys
import xml.etree.ElementTree as ET


def same_value(a, b):
    if a == b:
        return True
    bools = {'1': 'true', '0': 'false', 'true': 'true', 'false': 'false'}
    if a in bools and b in bools:
        return bools[a] == bools[b]
    try:
        return float(a) == float(b)
    except ValueError:
        return False


def text(t):
    return t if t and t.strip() else ''


def compare(a, b, path):
    if a.tag != b.tag:
        return '%s: element %s vs %s' % (path, a.tag, b.tag)
    here = path + '/' + a.tag.split('}')[-1]
    if set(a.attrib) != set(b.attrib):
        return '%s: attributes %s vs %s' % (here, sorted(a.attrib), sorted(b.attrib))
    for k in a.attrib:
        if not same_value(a.attrib[k], b.attrib[k]):
            return '%s@%s: %r vs %r' % (here, k, a.attrib[k], b.attrib[k])
    if text(a.text) != text(b.text):
        return '%s: text %r vs %r' % (here, a.text, b.text)
    ca, cb = list(a), list(b)
    if len(ca) != len(cb):
        return '%s: %d children vs %d (%s vs %s)' % (here, len(ca), len(cb), [c.tag.split('}')[-1] for c in ca],
                                                     [c.tag.split('}')[-1] for c in cb])
    for i, (x, y) in enumerate(zip(ca, cb)):
        d = compare(x, y, here + '[%d]' % i)
        if d:
            return d
        if text(x.tail) != text(y.tail):
            return '%s: tail text %r vs %r' % (here, x.tail, y.tail)
    return None


def main():
    d = compare(ET.parse(sys.argv[1]).getroot(), ET.parse(sys.argv[2]).getroot(), '')
    if d:
        print(d)
        sys.exit(1)


if __name__ == '__main__':
    main()
