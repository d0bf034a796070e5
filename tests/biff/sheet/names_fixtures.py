# Makes .xls files with defined names written by other programs: a flat OpenDocument sheet
# with a print area, titles of rows and columns, a sheet-local range and two book-level ranges
# is saved as .xls by LibreOffice, and that file is saved again by gnumeric.
# Usage: names_fixtures.py OUTDIR  (writes OUTDIR/libreoffice.xls and OUTDIR/gnumeric.xls, each
# only when its program is there and succeeds)
import os
import shutil
import subprocess
import sys

FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="First" table:print-ranges="First.A1:First.D20">
<table:table-header-columns><table:table-column/></table:table-header-columns>
<table:table-column table:number-columns-repeated="4"/>
<table:table-header-rows>
<table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row>
<table:table-row><table:table-cell office:value-type="float" office:value="2"/></table:table-row>
</table:table-header-rows>
<table:table-row><table:table-cell office:value-type="float" office:value="3"/></table:table-row>
<table:named-expressions>
<table:named-range table:name="Local" table:base-cell-address="$First.$A$1"
 table:cell-range-address="$First.$B$2:.$C$5"/>
</table:named-expressions>
</table:table>
<table:table table:name="Second">
<table:table-row><table:table-cell office:value-type="float" office:value="4"/></table:table-row>
</table:table>
<table:named-expressions>
<table:named-range table:name="Block" table:base-cell-address="$First.$A$1"
 table:cell-range-address="$Second.$A$1:.$D$10"/>
<table:named-range table:name="One" table:base-cell-address="$First.$A$1"
 table:cell-range-address="$First.$E$7"/>
</table:named-expressions>
</office:spreadsheet></office:body></office:document>
"""


def run(args):
    try:
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)
    except subprocess.TimeoutExpired:
        pass


out = os.path.abspath(sys.argv[1])
os.makedirs(out, exist_ok=True)
source = os.path.join(out, "names.fods")
with open(source, "w") as f:
    f.write(FODS)
if shutil.which("soffice"):
    run(["soffice", "-env:UserInstallation=file://" + os.path.join(out, "lo-profile"), "--headless",
         "--convert-to", "xls:MS Excel 97", "--outdir", out, source])
    made = os.path.join(out, "names.xls")
    if os.path.exists(made):
        os.replace(made, os.path.join(out, "libreoffice.xls"))
        if shutil.which("ssconvert"):
            run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8", os.path.join(out, "libreoffice.xls"),
                 os.path.join(out, "gnumeric.xls")])
