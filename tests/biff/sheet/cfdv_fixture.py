# Makes an .xls file whose conditional formats and data validations use defined names, as
# LibreOffice writes them: openpyxl writes the workbook as .xlsx (sheet Data with 1, 10, 100 in
# A1:A3 named Alpha, Beta and Gamma; conditional formats Gamma>50 on B1:B5 with a font and a
# fill, and B1>Beta on C1:C5 with a fill; a whole-number validation between Alpha and Gamma on
# D1:D5 with a prompt; a list validation from Gamma on E1), then LibreOffice saves it as .xls.
# Usage: cfdv_fixture.py OUTDIR  (writes OUTDIR/cfdv.xls when openpyxl and soffice succeed)
import os
import subprocess
import sys

from openpyxl import Workbook
from openpyxl.formatting.rule import FormulaRule
from openpyxl.styles import Font, PatternFill
from openpyxl.workbook.defined_name import DefinedName
from openpyxl.worksheet.datavalidation import DataValidation

out = sys.argv[1]
wb = Workbook()
ws = wb.active
ws.title = "Data"
for row, value in enumerate([1, 10, 100], start=1):
    ws.cell(row=row, column=1, value=value)
for name, ref in (("Alpha", "Data!$A$1"), ("Beta", "Data!$A$2"), ("Gamma", "Data!$A$3")):
    defined = DefinedName(name, attr_text=ref)
    try:
        wb.defined_names[name] = defined
    except (TypeError, AttributeError):  # openpyxl before 3.1 keeps a list
        wb.defined_names.append(defined)
red = PatternFill("solid", start_color="FFFF0000", end_color="FFFF0000")
green = PatternFill("solid", start_color="FF00FF00", end_color="FF00FF00")
ws.conditional_formatting.add("B1:B5", FormulaRule(formula=["Gamma>50"], fill=red, font=Font(bold=True, color="FF0000FF")))
ws.conditional_formatting.add("C1:C5", FormulaRule(formula=["B1>Beta"], fill=green))
between = DataValidation(type="whole", operator="between", formula1="Alpha", formula2="Gamma", prompt="enter", promptTitle="t")
ws.add_data_validation(between)
between.add("D1:D5")
choice = DataValidation(type="list", formula1="Gamma")
ws.add_data_validation(choice)
choice.add("E1")
xlsx = os.path.join(out, "cfdv.xlsx")
wb.save(xlsx)
subprocess.run(["timeout", "300", "soffice", "-env:UserInstallation=file://" + os.path.join(os.path.abspath(out), "profile"),
                "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", out, xlsx],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
