// Writes poi-hssf-features.xls into the folder given, for the survey (make_corpus.sh runs it with
// Apache POI's HSSF on the class path): rich text, merged cells, names (print area and titles
// too), data validation, conditional formats, hyperlinks, comments, a picture, an autofilter,
// frozen panes, protection, hidden rows and columns, outline levels, page setup with header and
// footer, array formulas, dates, errors, booleans, long non-Latin strings and several sheets.
import java.io.FileOutputStream;
import java.util.Calendar;
import java.util.GregorianCalendar;

import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.ss.usermodel.*;
import org.apache.poi.ss.util.CellRangeAddress;
import org.apache.poi.ss.util.CellRangeAddressList;
import org.apache.poi.common.usermodel.HyperlinkType;

public class SurveyRichHssf {
  static final String[] TEXTS = {"Ol\u00e1, mundo \u2026 a\u00e7\u00e3o", "\u6f22\u5b57\u3068\u304b\u306a",
      "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439", "\u05e9\u05dc\u05d5\u05dd \u03b3\u03b5\u03b9\u03ac"};

  public static void main(String[] args) throws Exception {
    HSSFWorkbook wb = new HSSFWorkbook();
    HSSFSheet ws = wb.createSheet("Data");
    HSSFCreationHelper helper = wb.getCreationHelper();
    HSSFCellStyle head = wb.createCellStyle();
    HSSFFont bold = wb.createFont();
    bold.setBold(true);
    bold.setColor(IndexedColors.DARK_RED.getIndex());
    head.setFont(bold);
    head.setFillForegroundColor(IndexedColors.LIGHT_YELLOW.getIndex());
    head.setFillPattern(FillPatternType.SOLID_FOREGROUND);
    head.setBorderBottom(BorderStyle.MEDIUM);
    HSSFCellStyle date = wb.createCellStyle();
    date.setDataFormat(helper.createDataFormat().getFormat("yyyy-mm-dd hh:mm"));
    HSSFCellStyle money = wb.createCellStyle();
    money.setDataFormat(helper.createDataFormat().getFormat("#,##0.00 \\\u20ac"));
    HSSFRow top = ws.createRow(0);
    String[] heads = {"Item", "Qty", "When", "Total", "Flag"};
    for (int c = 0; c < heads.length; ++c) {
      top.createCell(c).setCellValue(heads[c]);
      top.getCell(c).setCellStyle(head);
    }
    for (int r = 1; r <= 50; ++r) {
      HSSFRow row = ws.createRow(r);
      row.createCell(0).setCellValue(TEXTS[r % TEXTS.length] + " " + r);
      row.createCell(1).setCellValue(r * 0.5);
      HSSFCell when = row.createCell(2);
      when.setCellValue(new GregorianCalendar(2019, Calendar.MARCH, r % 28 + 1, 9, 15));
      when.setCellStyle(date);
      HSSFCell total = row.createCell(3);
      total.setCellFormula("B" + (r + 1) + "*2");
      total.setCellStyle(money);
      row.createCell(4).setCellValue(r % 2 == 0);
    }
    HSSFRow extra = ws.createRow(52);
    HSSFRichTextString rich = new HSSFRichTextString("plain bold \u2026 italic");
    rich.applyFont(6, 12, bold);
    extra.createCell(0).setCellValue(rich);
    extra.createCell(1).setCellErrorValue(FormulaError.DIV0.getCode());
    extra.createCell(2).setCellFormula("SUM(B2:B51)");
    ws.setArrayFormula("B2:B4*3", CellRangeAddress.valueOf("F2:F4"));
    StringBuilder longText = new StringBuilder();
    while (longText.length() < 9000) longText.append("\u0414\u043b\u0438\u043d\u043d\u044b\u0439 \u0442\u0435\u043a\u0441\u0442 ");
    ws.createRow(54).createCell(0).setCellValue(longText.toString());
    ws.addMergedRegion(CellRangeAddress.valueOf("H1:J2"));
    top.createCell(7).setCellValue("merged");
    ws.addMergedRegion(CellRangeAddress.valueOf("H4:H8"));

    DataValidationHelper dvh = ws.getDataValidationHelper();
    DataValidation dv = dvh.createValidation(
        dvh.createIntegerConstraint(DataValidationConstraint.OperatorType.BETWEEN, "0", "100"),
        new CellRangeAddressList(1, 50, 1, 1));
    dv.createErrorBox("Range", "0 to 100");
    ws.addValidationData(dv);
    ws.addValidationData(dvh.createValidation(dvh.createExplicitListConstraint(new String[] {"a", "b"}),
                                              new CellRangeAddressList(1, 5, 10, 10)));
    HSSFSheetConditionalFormatting cf = ws.getSheetConditionalFormatting();
    HSSFConditionalFormattingRule rule = cf.createConditionalFormattingRule(ComparisonOperator.GT, "10");
    rule.createFontFormatting().setFontColorIndex(IndexedColors.RED.getIndex());
    cf.addConditionalFormatting(new CellRangeAddress[] {CellRangeAddress.valueOf("B2:B51")}, rule);

    HSSFHyperlink url = helper.createHyperlink(HyperlinkType.URL);
    url.setAddress("https://example.com/poi?x=1");
    HSSFCell linked = ws.createRow(56).createCell(0);
    linked.setCellValue("link");
    linked.setHyperlink(url);
    HSSFHyperlink inside = helper.createHyperlink(HyperlinkType.DOCUMENT);
    inside.setAddress("'Second'!A1");
    HSSFCell insideCell = ws.getRow(56).createCell(1);
    insideCell.setCellValue("inside");
    insideCell.setHyperlink(inside);

    HSSFPatriarch drawing = ws.createDrawingPatriarch();
    HSSFComment comment = drawing.createCellComment(new HSSFClientAnchor(0, 0, 0, 0, (short) 6, 3, (short) 8, 6));
    comment.setString(new HSSFRichTextString("a note \u2026 \u6f22"));
    comment.setAuthor("POI");
    ws.getRow(2).getCell(1).setCellComment(comment);
    byte[] png = java.nio.file.Files.readAllBytes(java.nio.file.Paths.get(args[0], "picture.png"));
    int picture = wb.addPicture(png, Workbook.PICTURE_TYPE_PNG);
    drawing.createPicture(new HSSFClientAnchor(0, 0, 0, 0, (short) 12, 2, (short) 14, 6), picture);

    ws.setAutoFilter(CellRangeAddress.valueOf("A1:E51"));
    ws.createFreezePane(1, 1);
    ws.getRow(10).setZeroHeight(true);
    ws.setColumnHidden(6, true);
    ws.setColumnWidth(0, 8000);
    ws.getRow(3).setHeightInPoints(28);
    ws.groupRow(20, 25);
    ws.groupColumn(8, 9);
    ws.getHeader().setCenter("Header \u00e9 &P");
    ws.getFooter().setRight("&D");
    ws.getPrintSetup().setLandscape(true);
    ws.getPrintSetup().setPaperSize(PrintSetup.A4_PAPERSIZE);
    ws.setMargin(Sheet.LeftMargin, 0.4);
    ws.setRepeatingRows(CellRangeAddress.valueOf("1:1"));
    wb.setPrintArea(0, "$A$1:$E$51");
    HSSFName name = wb.createName();
    name.setNameName("Quantities");
    name.setRefersToFormula("Data!$B$2:$B$51");
    HSSFName local = wb.createName();
    local.setNameName("Local");
    local.setSheetIndex(0);
    local.setRefersToFormula("Data!$A$1");

    HSSFSheet second = wb.createSheet("Second");
    second.createRow(0).createCell(0).setCellValue("protected");
    second.getRow(0).createCell(1).setCellFormula("Data!B2+Data!B3");
    second.protectSheet("pw");
    HSSFSheet hidden = wb.createSheet("Hidden");
    hidden.createRow(0).createCell(0).setCellValue(1.5);
    wb.setSheetHidden(2, true);
    for (int n = 0; n < 5; ++n) {
      wb.createSheet("P" + n + " \u00e9").createRow(0).createCell(0).setCellValue("sheet " + n);
    }
    try (FileOutputStream out = new FileOutputStream(args[0] + "/poi-hssf-features.xls")) {
      wb.write(out);
    }
  }
}
