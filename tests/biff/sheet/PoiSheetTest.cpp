// Apache POI's HSSF reader over the sheet features of the .xls books the library writes:
// HSSFSheet reports the print setup, header and footer, margins, protection (the password hash
// that POI computes itself), breaks, print titles, rows, columns, outline levels, merged ranges,
// links and panes that were set, and the same after a load and a save; BiffViewer and
// HSSFWorkbook read every record of those books and of real files from other programs (BIFF5
// ones included) after a load and a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../book/XlsTestSupport.h"
#include "FeatureBook.h"
#include "TestUtil.h"
#include "core/ExcelUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

// Prints what HSSFSheet reads of each sheet of the file args[0], one group of values a line;
// with args[1], first the 16-bit hash POI itself computes for that password. POI reads the two
// bytes of WsBool swapped: its getAutobreaks() is the fit-to-page bit (0x0100), getFitToPage()
// the page-break display bit. It names a page break by the last row (column) before it.
const char* const kValuesProgram = R"JAVA(
import java.io.FileInputStream;
import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.poifs.crypt.CryptoFunctions;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellRangeAddress;
import org.apache.poi.ss.util.PaneInformation;

public class SheetPoiValues {
  static String range(CellRangeAddress r) { return r == null ? "none" : r.formatAsString(); }
  static String ints(int[] v) {
    StringBuilder b = new StringBuilder("[");
    for (int i = 0; i < v.length; ++i) b.append(i > 0 ? " " : "").append(v[i]);
    return b.append("]").toString();
  }
  // POI builds its link table on the first name lookup and refuses books without a Country record.
  static String printArea(HSSFWorkbook wb, int sheet) {
    try {
      return wb.getPrintArea(sheet);
    } catch (RuntimeException e) {
      return "error " + e.getMessage();
    }
  }
  public static void main(String[] args) throws Exception {
    HSSFWorkbook wb = new HSSFWorkbook(new FileInputStream(args[0]));
    if (args.length > 1)
      System.out.println("hash " + Integer.toHexString(CryptoFunctions.createXorVerifier1(args[1]) & 0xFFFF));
    for (int i = 0; i < wb.getNumberOfSheets(); ++i) {
      HSSFSheet s = wb.getSheetAt(i);
      System.out.println("sheet " + s.getSheetName() + " hidden " + wb.isSheetHidden(i) + " veryHidden "
          + wb.isSheetVeryHidden(i) + " selected " + s.isSelected());
      HSSFPrintSetup p = s.getPrintSetup();
      System.out.println(" setup paper " + p.getPaperSize() + " landscape " + p.getLandscape() + " valid "
          + p.getValidSettings() + " scale " + p.getScale() + " fit " + s.getAutobreaks() + " " + p.getFitWidth()
          + "x" + p.getFitHeight() + " copies " + p.getCopies() + " start " + p.getPageStart());
      HSSFHeader h = s.getHeader();
      HSSFFooter f = s.getFooter();
      System.out.println(" header [" + h.getLeft() + "|" + h.getCenter() + "|" + h.getRight() + "] footer ["
          + f.getLeft() + "|" + f.getCenter() + "|" + f.getRight() + "]");
      System.out.println(" margins " + s.getMargin(Sheet.LeftMargin) + " " + s.getMargin(Sheet.RightMargin) + " "
          + s.getMargin(Sheet.TopMargin) + " " + s.getMargin(Sheet.BottomMargin) + " " + p.getHeaderMargin() + " "
          + p.getFooterMargin() + " center " + s.getHorizontallyCenter() + " " + s.getVerticallyCenter());
      System.out.println(" print grid " + s.isPrintGridlines() + " headings " + s.isPrintRowAndColumnHeadings());
      System.out.println(" protect " + s.getProtect() + " objects " + s.getObjectProtect() + " scenarios "
          + s.getScenarioProtect() + " password " + Integer.toHexString(s.getPassword() & 0xFFFF));
      System.out.println(" breaks rows " + ints(s.getRowBreaks()) + " cols " + ints(s.getColumnBreaks()));
      System.out.println(" titles rows " + range(s.getRepeatingRows()) + " cols " + range(s.getRepeatingColumns())
          + " area " + printArea(wb, i));
      for (int r = s.getFirstRowNum(); r <= s.getLastRowNum(); ++r) {
        HSSFRow row = s.getRow(r);
        if (row != null)
          System.out.println(" row " + r + " height " + row.getHeight() + " hidden " + row.getZeroHeight()
              + " level " + row.getOutlineLevel());
      }
      for (int c = 0; c < 6; ++c)
        System.out.println(" col " + c + " width " + s.getColumnWidth(c) + " hidden " + s.isColumnHidden(c)
            + " level " + s.getColumnOutlineLevel(c));
      for (int m = 0; m < s.getNumMergedRegions(); ++m)
        System.out.println(" merged " + s.getMergedRegion(m).formatAsString());
      for (HSSFHyperlink l : s.getHyperlinkList())
        System.out.println(" link " + l.getFirstRow() + "-" + l.getLastRow() + ":" + l.getFirstColumn() + "-"
            + l.getLastColumn() + " " + l.getType() + " address " + l.getAddress() + " mark " + l.getTextMark());
      PaneInformation pane = s.getPaneInformation();
      System.out.println(" view top " + s.getTopRow() + " left " + s.getLeftCol() + " grid " + s.isDisplayGridlines()
          + " rtl " + s.isRightToLeft() + (pane == null ? " pane none" : " pane frozen " + pane.isFreezePane()
          + " split " + pane.getVerticalSplitPosition() + " " + pane.getHorizontalSplitPosition() + " first "
          + pane.getHorizontalSplitTopRow() + " " + pane.getVerticalSplitLeftColumn()));
    }
  }
}
)JAVA";

// Runs BiffViewer over each file given, then opens it as an HSSFWorkbook: "ok FILE" when both
// read it without an exception and BiffViewer reported nothing on its error stream (where it
// tells of records it could not read whole, and goes on), else "failed FILE: " and what went
// wrong.
const char* const kViewerProgram = R"JAVA(
import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.PrintStream;
import java.util.Arrays;
import org.apache.poi.hssf.dev.BiffViewer;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;

public class SheetPoiBiffViewer {
  public static void main(String[] args) throws Exception {
    PrintStream out = System.out, err = System.err;
    for (String file : args) {
      ByteArrayOutputStream dump = new ByteArrayOutputStream(), errors = new ByteArrayOutputStream();
      String failure = null;
      try {
        System.setOut(new PrintStream(dump, true));
        System.setErr(new PrintStream(errors, true));
        BiffViewer.main(new String[] {file});
        try (FileInputStream in = new FileInputStream(file)) {
          new HSSFWorkbook(in).close();
        }
      } catch (Throwable t) {
        failure = t.toString();
      } finally {
        System.setOut(out);
        System.setErr(err);
      }
      if (failure == null && errors.size() > 0) failure = errors.toString();
      if (failure == null) {
        out.println("ok " + file);
      } else {
        String[] lines = failure.split("\n");
        out.println("failed " + file + ": " + String.join(" / ", Arrays.copyOf(lines, Math.min(lines.length, 4))));
      }
    }
  }
}
)JAVA";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string quotedAll(const std::vector<std::string>& files) {
  std::string args;
  for (const std::string& f : files) args += " " + shellQuote(f);
  return args;
}

// BiffViewer's and HSSFWorkbook's verdict on each file: "ok FILE" or "failed FILE: why".
std::vector<std::string> poiVerdicts(const std::vector<std::string>& files) {
  const CommandResult r = runPoi("SheetPoiBiffViewer", kViewerProgram, quotedAll(files));
  EXPECT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> got = lines(r.output);
  EXPECT_EQ(got.size(), files.size()) << r.output;
  return got;
}

bool readWhole(const std::string& verdict) { return verdict.rfind("ok ", 0) == 0; }

std::string hex(unsigned v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

TEST(PoiSheet, HssfSheetReportsWhatTheSheetsWereGiven) {
  if (!poiAvailable()) GTEST_SKIP() << "Apache POI or a Java compiler is missing";
  const fs::path dir = scratchDir("PoiSheetValues");
  const std::string path = (dir / "features.xls").string();
  writeFeatureBook(path);
  if (HasFatalFailure()) return;
  for (const std::string& verdict : poiVerdicts({path})) EXPECT_TRUE(readWhole(verdict)) << verdict;

  const CommandResult r = runPoi("SheetPoiValues", kValuesProgram, shellQuote(path) + " " + kFeaturePassword);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> got = lines(r.output);
  ASSERT_FALSE(got.empty());
  // POI's own hash of the password is the one the sheet stored.
  const std::string hash = hex(ExcelUtil::passwordCode<char>(kFeaturePassword));
  EXPECT_EQ(got[0], "hash " + hash);

  std::vector<std::string> expected = {
      "hash " + hash,
      "sheet Print hidden false veryHidden false selected true",
      " setup paper 9 landscape true valid false scale 80 fit false 1x1 copies 0 start 1",
      " header [Left|Header text|Page &P] footer [|Footer text|]",
      " margins 0.3 0.4 1.1 0.9 0.2 0.25 center false false",
      " print grid true headings true",
      " protect true objects true scenarios true password " + hash,
      " breaks rows [9 19] cols [2]",
      " titles rows 1:2 cols A:A area Print!$A$1:$F$30",
  };
  // Rows 0-29 hold numbers, 40-47 the link cells: row 1 is 30 points, row 2 hidden, rows 4-6
  // grouped with row 5 one level deeper.
  for (int r = 0; r < 48; ++r) {
    if (r >= 30 && r < kFeatureLinkRow) continue;
    const int level = r == 5 ? 2 : (r >= 4 && r <= 6) ? 1 : 0;
    expected.push_back(" row " + std::to_string(r) + " height " + (r == 1 ? "600" : "255") + " hidden " +
                       (r == 2 ? "true" : "false") + " level " + std::to_string(level));
  }
  const std::vector<std::string> printTail = {
      " col 0 width 2048 hidden false level 0",
      " col 1 width 5303 hidden false level 0",  // 20 characters: 145 pixels
      " col 2 width 2341 hidden true level 0",
      " col 3 width 2340 hidden false level 1",
      " col 4 width 2340 hidden false level 1",
      " col 5 width 2048 hidden false level 0",
      " merged A11:C12",
      " merged D14:F14",
      // kFeatureLinks in order. POI takes a link with a location for a link into a document and
      // reports the location as its address, whatever moniker comes first.
      " link 40-40:1-1 URL address http://example.com/a mark null",
      " link 41-41:1-1 DOCUMENT address frag mark frag",
      " link 42-42:1-1 DOCUMENT address Sheet2!B3 mark Sheet2!B3",
      " link 43-43:1-1 DOCUMENT address Target!B3 mark Target!B3",
      " link 44-44:1-1 DOCUMENT address Target!C4 mark Target!C4",
      " link 45-45:1-1 EMAIL address mailto:someone@example.com mark null",
      " link 46-46:1-1 URL address notes.txt mark null",
      " link 47-47:1-1 URL address null mark null",
      " view top 0 left 0 grid false rtl false pane frozen true split 1 2 first 2 1",
  };
  expected.insert(expected.end(), printTail.begin(), printTail.end());
  // The other sheets keep the defaults but for what they were given: a new sheet's Setup has
  // no printer data ("valid" in POI's naming), paper 0 and 0 copies.
  auto plainSheet = [&](const std::string& head, const std::string& fit, const std::string& center,
                        const std::string& protect, int row, const std::string& view) {
    expected.push_back(head);
    expected.push_back(" setup paper 0 landscape false valid true scale 100 fit " + fit + " copies 0 start 1");
    expected.push_back(" header [||] footer [||]");
    expected.push_back(" margins 0.75 0.75 1.0 1.0 0.5 0.5 center " + center);
    expected.push_back(" print grid false headings false");
    expected.push_back(" protect " + protect + " password 0");
    expected.push_back(" breaks rows [] cols []");
    expected.push_back(" titles rows none cols none area null");
    expected.push_back(" row " + std::to_string(row) + " height 255 hidden false level 0");
    for (int c = 0; c < 6; ++c) expected.push_back(" col " + std::to_string(c) + " width 2048 hidden false level 0");
    expected.push_back(" view " + view);
  };
  // Objects may be edited (ENHANCEDPROTECTION_OBJECTS), scenarios not.
  plainSheet("sheet Fit hidden false veryHidden false selected false", "true 2x3", "true true",
             "true objects false scenarios true", 0, "top 10 left 3 grid true rtl true pane none");
  plainSheet("sheet Target hidden true veryHidden false selected false", "false 1x1", "false false",
             "false objects false scenarios false", 2, "top 0 left 0 grid true rtl false pane none");
  plainSheet("sheet Secret hidden false veryHidden true selected false", "false 1x1", "false false",
             "false objects false scenarios false", 0, "top 0 left 0 grid true rtl false pane none");
  EXPECT_EQ(got, expected);

  // Loaded and saved again, the book reads the same.
  const std::string again = (dir / "again.xls").string();
  auto book = newBook();
  ASSERT_TRUE(book->load(path.c_str())) << book->errorMessage();
  ASSERT_TRUE(book->save(again.c_str())) << book->errorMessage();
  const CommandResult back = runPoi("SheetPoiValues", kValuesProgram, shellQuote(again) + " " + kFeaturePassword);
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_EQ(lines(back.output), expected);
}

fs::path sheetBooks() { return cachedFixtures("sheet-books", "biff/sheet/fixtures/make_sheet_books.sh"); }

// The .xls books of the fixture scripts of the book, drawing, chart and sheet tests (made once
// per build tree by the programs that are installed).
std::vector<fs::path> realBooks() {
  std::vector<fs::path> books;
  const fs::path folders[] = {
      fixtureDir(),
      cachedFixtures("drawings", "biff/drawing/fixtures/make_drawing_books.sh"),
      cachedFixtures("charts", "biff/sheet/fixtures/make_chart_books.sh"),
      sheetBooks(),
  };
  for (const fs::path& folder : folders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".xls") books.push_back(it->path());
  }
  std::sort(books.begin(), books.end());
  return books;
}

// Real files from other programs, loaded and saved again, as they were and with the settings
// of the feature book's "Print" sheet given to their first worksheet: POI reads every record of
// the saves (what it cannot read of a file as it came is no fault of the save).
TEST(PoiSheet, BiffViewerReadsTheSavesOfRealFiles) {
  if (!poiAvailable()) GTEST_SKIP() << "Apache POI or a Java compiler is missing";
  const std::vector<fs::path> books = realBooks();
  if (books.empty()) GTEST_SKIP() << "no program that writes the .xls fixtures is installed";
  const fs::path dir = scratchDir("PoiSheetRealFiles");
  std::vector<std::string> originals, saves;
  for (const fs::path& book : books) {
    SCOPED_TRACE(book.string());
    const std::string name = book.parent_path().filename().string() + "-" + book.stem().string();
    for (const bool edited : {false, true}) {
      auto b = newBook();
      ASSERT_TRUE(b->load(book.string().c_str())) << b->errorMessage();
      if (edited) {
        int sheet = 0;
        while (sheet < b->sheetCount() && b->sheetType(sheet) != SHEETTYPE_SHEET) ++sheet;
        if (sheet == b->sheetCount()) continue;
        applyPrintFeatures(b.get(), b->getSheet(sheet));
      }
      const std::string out = (dir / (name + (edited ? "-edited.xls" : ".xls"))).string();
      ASSERT_TRUE(b->save(out.c_str())) << b->errorMessage();
      originals.push_back(book.string());
      saves.push_back(out);
    }
  }
  const std::vector<std::string> before = poiVerdicts(originals), after = poiVerdicts(saves);
  ASSERT_EQ(before.size(), originals.size());
  ASSERT_EQ(after.size(), saves.size());
  size_t checked = 0;
  for (size_t i = 0; i < saves.size(); ++i) {
    // POI reads no BIFF5 book; the save of one is BIFF8 and must be read whole.
    if (!readWhole(before[i]) && before[i].find("OldExcelFormatException") == std::string::npos) continue;
    ++checked;
    EXPECT_TRUE(readWhole(after[i])) << after[i];
  }
  EXPECT_GT(checked, 0u) << before.front();
}

// gnumeric's BIFF5 book saved as BIFF8: POI (which reads no BIFF5) reads the save whole, with
// the header, footer, margins, page setup, breaks, merge and panes of the original (BIFF5 has no
// links), and the breaks are written in the 6-byte form spanning the sheet.
TEST(PoiSheet, Biff5BookComesOutInTheBiff8Form) {
  if (!poiAvailable()) GTEST_SKIP() << "Apache POI or a Java compiler is missing";
  const fs::path source = sheetBooks() / "biff5" / "gnumeric-biff5.xls";
  if (!fs::exists(source)) {
    if (haveProgram("ssconvert") && pythonHas("openpyxl")) FAIL() << source << " was not made";
    GTEST_SKIP() << "gnumeric's ssconvert or openpyxl is missing";
  }
  const std::string path = (scratchDir("PoiSheetBiff5") / "biff5.xls").string();
  auto book = newBook();
  ASSERT_TRUE(book->load(source.string().c_str())) << book->errorMessage();
  ISheetT<char>* sheet = book->getSheet(0);
  ASSERT_EQ(sheet->getHorPageBreakSize(), 1);
  ASSERT_EQ(sheet->getVerPageBreakSize(), 1);
  const int row = sheet->getHorPageBreak(0), col = sheet->getVerPageBreak(0);
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();

  for (const std::string& verdict : poiVerdicts({path})) EXPECT_TRUE(readWhole(verdict)) << verdict;
  const CommandResult r = runPoi("SheetPoiValues", kValuesProgram, shellQuote(path));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> got = lines(r.output);
  for (const std::string& line :
       {std::string(" header [|Old header|] footer [||Old footer]"),
        " breaks rows [" + std::to_string(row - 1) + "] cols [" + std::to_string(col - 1) + "]",
        std::string(" merged C5:D6"), std::string(" view top 0 left 0 grid true rtl false pane frozen true split 1 2 first 2 1")})
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << line << "\n" << r.output;
  EXPECT_EQ(got.at(1).rfind(" setup paper 9 landscape true", 0), 0u) << got.at(1);
  // The margins as the file holds them (gnumeric's binary values): POI prints each double in a
  // form that reads back exactly.
  ASSERT_EQ(got.at(3).rfind(" margins ", 0), 0u) << got.at(3);
  std::istringstream margins(got.at(3).substr(9));
  double m[6] = {};
  for (double& v : m) margins >> v;
  EXPECT_EQ(m[0], sheet->marginLeft());
  EXPECT_EQ(m[1], sheet->marginRight());
  EXPECT_EQ(m[2], sheet->marginTop());
  EXPECT_EQ(m[3], sheet->marginBottom());
  EXPECT_EQ(m[4], sheet->headerMargin());
  EXPECT_EQ(m[5], sheet->footerMargin());
  EXPECT_NEAR(m[1], 0.4, 1e-9);
  EXPECT_NEAR(m[5], 0.25, 1e-9);

  auto le16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  std::string horizontal, vertical;
  for (const Record& rec : workbookRecords(readFile(path))) {
    if (rec.id == 0x001B) horizontal = rec.data;
    if (rec.id == 0x001A) vertical = rec.data;
  }
  EXPECT_EQ(horizontal, le16(1) + le16(unsigned(row)) + le16(0) + le16(255));
  EXPECT_EQ(vertical, le16(1) + le16(unsigned(col)) + le16(0) + le16(65535));
}

}  // namespace
