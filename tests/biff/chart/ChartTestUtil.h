// Reading chart records and blocks from known bytes and writing them back, for the chart tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../book/GlobalsTestUtil.h"
#include "../sheet/XlsBytes.h"
#include "TestUtil.h"
#include "api/kverror.h"

namespace korvo_test {

// The bytes `part.write` produces; `count` receives what write returned.
template <class T>
std::string chartBytes(const T& part, long* count = nullptr) {
  RecordOutput<> out;
  long n = part.write(out.xls);
  if (count) *count = n;
  return out.bytes();
}

// Reads `part` from `bytes` (the stream holds zero bytes behind them). Returns the message of a
// kverror, "" on success; `consumed` receives what read returned.
template <class T>
std::string readChart(T& part, const std::string& bytes, long* consumed = nullptr) {
  RecordInput<> in(bytes);
  try {
    long n = part.read(in.xls);
    if (consumed) *consumed = n;
  } catch (const korvo::kverror& e) {
    return e.what();
  }
  return "";
}

// Reads `part` from `bytes` and expects the same bytes back, with read and write counting them
// all.
template <class T>
void expectRoundTrip(T& part, const std::string& bytes) {
  long consumed = -1, written = -1;
  ASSERT_EQ(readChart(part, bytes, &consumed), "");
  EXPECT_EQ(consumed, long(bytes.size()));
  EXPECT_EQ(toHex(chartBytes(part, &written)), toHex(bytes));
  EXPECT_EQ(written, long(bytes.size()));
}

// A record: header and body.
inline std::string rec(unsigned id, const std::string& body = "") {
  return Bytes().record(id, body);
}

// An OfficeArt record: header (version, instance, type, length of the body) and body.
inline std::string officeArt(unsigned ver, unsigned instance, unsigned type, const std::string& body) {
  return Bytes().u16((ver & 0xF) | (instance << 4)).u16(type).u32(uint32_t(body.size())).raw(body);
}

// A property table (0xF00B primary, 0xF122 tertiary) holding one simple property (opid 0x0181,
// a fill colour) and, when `complex` is not empty, one complex property (opid 0x0186, a fill
// picture's name) with those bytes.
inline std::string propertyTable(unsigned type, const std::string& complex = "") {
  Bytes entries;
  entries.u16(0x0181).u32(0x00FF8000);
  if (!complex.empty()) entries.u16(0x8186).u32(uint32_t(complex.size()));
  return officeArt(3, complex.empty() ? 1 : 2, type, std::string(entries) + complex);
}

// The chart substreams of an .xls file, through olefile (make_charts.py's reader).
inline std::vector<std::string> chartSubstreamsOf(const std::filesystem::path& xls, const std::filesystem::path& outdir) {
  const std::string script =
      "import sys; sys.path.insert(0, sys.argv[1]); import make_charts, os\n"
      "for i, s in enumerate(make_charts.chart_substreams(sys.argv[2])):\n"
      "    open(os.path.join(sys.argv[3], '%d.bin' % i), 'wb').write(s); print(i)\n";
  const auto r = korvo_test::runPython(
      script, korvo_test::shellQuote(korvo_test::sourcePath("biff/chart/fixtures").string()) + " " +
                  korvo_test::shellQuote(xls.string()) + " " + korvo_test::shellQuote(outdir.string()));
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> out;
  std::istringstream lines(r.output);
  for (std::string i; lines >> i;) out.push_back(korvo_test::readFile(outdir / (i + ".bin")));
  return out;
}

// What Apache POI HSSF (HSSFChart.getSheetCharts) finds in each book given: per chart a line
// "<sheet>: <type> chart, <n> series", per series a line "  values <range> categories <range>
// count <n>"; the books one after the other, each after a line with its file name. One Java
// program reads them all. `className` names the program (each test its own, as they run in
// parallel).
inline CommandResult poiCharts(const std::string& className, const std::vector<std::filesystem::path>& books) {
  std::string source = R"(
import java.io.FileInputStream;
import org.apache.poi.hssf.usermodel.HSSFChart;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.util.CellRangeAddress;
import org.apache.poi.ss.util.CellRangeAddressBase;

public class CLASS {
  static String range(CellRangeAddressBase r) {
    if (r == null) return "none";
    return new CellRangeAddress(r.getFirstRow(), r.getLastRow(), r.getFirstColumn(), r.getLastColumn()).formatAsString();
  }
  public static void main(String[] args) throws Exception {
    for (String path : args) {
      System.out.println(new java.io.File(path).getName());
      try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(path))) {
        for (int i = 0; i < book.getNumberOfSheets(); ++i) {
          HSSFSheet sheet = book.getSheetAt(i);
          for (HSSFChart chart : HSSFChart.getSheetCharts(sheet)) {
            System.out.println(book.getSheetName(i) + ": " + chart.getType() + " chart, " + chart.getSeries().length + " series");
            for (HSSFChart.HSSFSeries s : chart.getSeries()) {
              System.out.println("  values " + range(s.getValuesCellRange()) + " categories " +
                                 range(s.getCategoryLabelsCellRange()) + " count " + s.getNumValues());
            }
          }
        }
      }
    }
  }
}
)";
  source.replace(source.find("CLASS"), 5, className);
  std::string args;
  for (const auto& book : books) args += " " + shellQuote(book.string());
  return runPoi(className, source, args);
}

// The exit status of POI's record dumper (BiffViewer) on a book: 0 when it parsed every record.
inline int poiBiffViewer(const std::filesystem::path& xls) {
  return runCommand("java -cp " + shellQuote(poiClassPath()) + " org.apache.poi.hssf.dev.BiffViewer " +
                    shellQuote(xls.string()) + " >/dev/null 2>&1")
      .status;
}

}  // namespace korvo_test
