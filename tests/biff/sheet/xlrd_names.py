# Prints what xlrd reads of the defined names of an .xls file, one line per name in the book's
# order: "NAME SCOPE BUILTIN HIDDEN AREAS", where AREAS lists each 3-D area of the name's result
# as "sheet:rowFirst-rowLast:colFirst-colLast" (xlrd's ends are exclusive; these are inclusive),
# or "-" when the result is not a reference. Then one line "map NAME COUNT" per entry of
# name_map, sorted. Names outside ASCII are printed with Python's backslash escapes.
# Usage: xlrd_names.py FILE.xls
import sys
import xlrd


def text(name):
    return name.encode("unicode_escape").decode("ascii")


book = xlrd.open_workbook(sys.argv[1])
for name in book.name_obj_list:
    areas = []
    result = name.result
    if result is not None and result.kind == xlrd.oREF and result.value:
        for ref in result.value:
            first, last, rlo, rhi, clo, chi = ref.coords
            areas.append("%d:%d-%d:%d-%d" % (first, rlo, rhi - 1, clo, chi - 1))
    print(text(name.name), name.scope, int(name.builtin), int(name.hidden), ",".join(areas) or "-")
for key in sorted(book.name_map):
    print("map", text(key), len(book.name_map[key]))
