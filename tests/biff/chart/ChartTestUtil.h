// Reading chart records and blocks from known bytes and writing them back, for the chart tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../book/GlobalsTestUtil.h"
#include "../sheet/XlsBytes.h"
#include "BiffRecords.h"
#include "TestUtil.h"
#include "core/kverror.h"
#include "biff/chart/ChartSheetContent.h"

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

// Records split from a stream: identifier and body.
using Records = std::vector<std::pair<unsigned, std::string>>;

inline std::string join(const Records& records) {
  std::string out;
  for (const auto& r : records) out += rec(r.first, r.second);
  return out;
}

// The index of the first record `id` at or after `from`.
inline size_t find(const Records& records, unsigned id, size_t from = 0) {
  for (size_t i = from; i < records.size(); ++i)
    if (records[i].first == id) return i;
  ADD_FAILURE() << "no record " << std::hex << id;
  return records.size();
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

// Every damage of a substream ends in a kverror or in a content that writes (no crash, no hang,
// no allocation beyond the bytes there); cuts always fail, since the EOF is gone.
inline void damageEveryRecord(const std::string& name, const std::string& bytes) {
  TestBook<char> book;
  const auto records = splitRecords(bytes);
  size_t at = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t size = 4 + records[i].second.size();
    for (size_t cut : {at, at + 2, at + 4 + records[i].second.size() / 2}) {
      // The stream reads zero bytes behind the cut: an EOF cut behind its identifier is whole.
      if (cut >= bytes.size() || (i + 1 == records.size() && cut > at)) continue;
      korvo::chart::ChartSheetContent<char> content(&book);
      EXPECT_NE(readChart(content, bytes.substr(0, cut)), "") << name << " cut at " << cut;
    }
    for (int delta : {-1, +1}) {
      std::string damaged = bytes;
      const unsigned length = unsigned(records[i].second.size()) + unsigned(delta);
      if (length > 0xFFFF) continue;
      damaged[at + 2] = char(length & 0xFF);
      damaged[at + 3] = char(length >> 8);
      korvo::chart::ChartSheetContent<char> content(&book);
      if (readChart(content, damaged).empty()) chartBytes(content);
    }
    {
      // A record of identifier 0 is kept as one of no known kind: the grammar misses the record
      // it stood for (a message), or the content keeps it, writes and reads back.
      std::string damaged = bytes;
      damaged[at] = damaged[at + 1] = '\0';
      korvo::chart::ChartSheetContent<char> content(&book);
      if (readChart(content, damaged).empty()) {
        korvo::chart::ChartSheetContent<char> again(&book);
        EXPECT_EQ(readChart(again, chartBytes(content)), "") << name << " id 0 at " << at;
      }
    }
    at += size;
  }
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
