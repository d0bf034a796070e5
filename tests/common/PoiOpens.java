// Opens .xls books in Apache POI's HSSF, one JVM for all of them: each book is opened, and every
// sheet's drawing and every cell's value is read, as a program that uses the book would. Prints
// one line per book:
//   ok<TAB>PATH
//   refused<TAB>PATH<TAB>what POI threw
// and with --text, before a book's "ok" line, one line per text cell:
//   text<TAB>PATH<TAB>SHEET<TAB>ROW<TAB>COLUMN<TAB>TEXT (tab, newline and backslash escaped).
// Arguments: [--text] PATH... ; an argument @LIST names a file of paths, one a line.
// Run as `java -cp POI's jars PoiOpens.java ...` (tests/common/TestUtil.h poiOpens, the survey).
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

public class PoiOpens {
  public static void main(String[] args) throws Exception {
    boolean text = false;
    List<String> paths = new ArrayList<>();
    for (String a : args) {
      if (a.equals("--text")) text = true;
      else if (a.startsWith("@")) paths.addAll(Files.readAllLines(Paths.get(a.substring(1)), StandardCharsets.UTF_8));
      else paths.add(a);
    }
    StringBuilder out = new StringBuilder();
    for (String path : paths) {
      if (path.isEmpty()) continue;
      StringBuilder texts = new StringBuilder();
      try (POIFSFileSystem fs = new POIFSFileSystem(new File(path), true);
           HSSFWorkbook book = new HSSFWorkbook(fs.getRoot(), true)) {
        for (int s = 0; s < book.getNumberOfSheets(); ++s) {
          Sheet sheet = book.getSheetAt(s);
          book.getSheetAt(s).getDrawingPatriarch();
          for (Row row : sheet) {
            for (Cell cell : row) {
              String value = read(cell);
              if (text && value != null) {
                texts.append("text\t").append(path).append('\t').append(sheet.getSheetName()).append('\t')
                    .append(cell.getRowIndex()).append('\t').append(cell.getColumnIndex()).append('\t')
                    .append(escape(value)).append('\n');
              }
            }
          }
        }
        out.append(texts).append("ok\t").append(path).append('\n');
      } catch (Throwable e) {
        out.append("refused\t").append(path).append('\t').append(escape(e.toString())).append('\n');
      }
      System.out.print(out);
      out.setLength(0);
    }
    System.out.flush();
  }

  // The cell's value read by its type; the text of a text cell, else null.
  static String read(Cell cell) {
    CellType type = cell.getCellType();
    if (type == CellType.FORMULA) type = cell.getCachedFormulaResultType();
    switch (type) {
      case STRING: return cell.getRichStringCellValue().getString();
      case NUMERIC: cell.getNumericCellValue(); return null;
      case BOOLEAN: cell.getBooleanCellValue(); return null;
      case ERROR: cell.getErrorCellValue(); return null;
      default: return null;
    }
  }

  static String escape(String s) {
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
  }
}
