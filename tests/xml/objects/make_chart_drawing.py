"""Writes a book whose sheet drawing holds a chart (a graphicFrame anchor) and, after it, an
mc:AlternateContent block with a shape for newer readers, as Excel writes them.

Usage: make_chart_drawing.py OUT.xlsx
"""
import sys
import zipfile

import openpyxl
from openpyxl.chart import BarChart, Reference

out = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
for r in range(1, 5):
    ws.cell(row=r, column=1, value=r)
chart = BarChart()
chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=4))
ws.add_chart(chart, "C2")
tmp = out + ".tmp"
wb.save(tmp)

block = (
    '<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing">'
    '<mc:Choice xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" Requires="a14">'
    '<xdr:twoCellAnchor><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>'
    '<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>7</xdr:col><xdr:colOff>0</xdr:colOff>'
    '<xdr:row>4</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp macro="" textlink="">'
    '<xdr:nvSpPr><xdr:cNvPr id="9" name="Shape"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr/></xdr:sp>'
    '<xdr:clientData/></xdr:twoCellAnchor></mc:Choice><mc:Fallback/></mc:AlternateContent>')
with zipfile.ZipFile(tmp) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/drawings/drawing1.xml":
            text = data.decode("utf-8")
            end = text.rindex("</")  # the end tag of wsDr, whatever its prefix
            data = (text[:end] + block + text[end:]).encode("utf-8")
        dst.writestr(item, data)
