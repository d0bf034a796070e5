// A default chart sheet put into a book (through the test-only hook), saved, and opened by the
// library itself, by LibreOffice and by Apache POI.
#include <fstream>

#include "../book/BookTestUtil.h"
#include "ChartTestUtil.h"
#include "TestUtil.h"
#include "biff/book/BookImplT.h"
#include "biff/book/ChartSheetHook.h"

using namespace korvo;
using namespace korvo::chart;

namespace {

// A book with data in B5:C9 of "Sheet1" and the default chart sheet "Chart1"; the chart
// substream is returned in `substream` (the records after its BOF).
std::string saveChartBook(const std::filesystem::path& path, std::string* substream) {
  auto book = korvo_test::newBook();
  // The chart model and addChartSheet work on the implementation class, so the public book pointer
  // is cast down. The checks in this helper are EXPECT, since gtest's ASSERT macros need a
  // function returning void.
  auto* impl = dynamic_cast<BookImplT<char>*>(book.get());
  EXPECT_NE(impl, nullptr);
  ISheetT<char>* sheet = book->addSheet("Sheet1");
  EXPECT_NE(sheet, nullptr);
  const char* names[] = {"north", "south", "east", "west", "centre"};
  for (int i = 0; i < 5; ++i) {
    // Rows and columns count from 0: i = 0 puts "north" in B5 and 10 in C5, i = 4 puts "centre" in
    // B9 and 50 in C9. The LibreOffice and POI tests expect exactly these ranges, so moving the
    // data breaks them.
    sheet->writeStr(4 + i, 1, names[i]);
    sheet->writeNum(4 + i, 2, 10.0 * (i + 1));
  }
  ChartSheetContent<char> content(impl);
  // Must come before the substream is taken, or the bytes compared later would lack the series
  // name.
  content.setTitle("Sales");
  *substream = korvo_test::chartBytes(content);
  // A throw is turned into a test failure carrying its message, and the helper still goes on to
  // save.
  try {
    addChartSheet(*impl, "Chart1", content);
  } catch (const kverror& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_TRUE(book->save(path.string().c_str())) << book->errorMessage();
  return korvo_test::readFile(path);
}

TEST(ChartBook, DefaultChartSheetIsSavedLoadedAndSavedAgainUnchanged) {
  if (!korvo_test::pythonHas("olefile")) GTEST_SKIP() << "olefile missing";
  const auto dir = korvo_test::scratchDir("biff_chart_book");
  std::string substream;
  saveChartBook(dir / "chart.xls", &substream);
  auto found = korvo_test::chartSubstreamsOf(dir / "chart.xls", dir);
  // ASSERT, because found[0] is read next and an empty result must stop the test here.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(korvo_test::toHex(found[0]), korvo_test::toHex(substream));

  auto book = korvo_test::newBook();
  ASSERT_TRUE(book->load((dir / "chart.xls").string().c_str())) << book->errorMessage();
  ASSERT_EQ(book->sheetCount(), 2);
  EXPECT_EQ(book->sheetType(1), SHEETTYPE_CHART);
  // Saved under a second name, so the next extraction reads what the loaded book wrote and not the
  // first file. The result is held against the bytes made in memory before any save.
  ASSERT_TRUE(book->save((dir / "again.xls").string().c_str())) << book->errorMessage();
  found = korvo_test::chartSubstreamsOf(dir / "again.xls", dir);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], substream);
  // And the model reads what the book wrote.
  auto* impl = dynamic_cast<BookImplT<char>*>(book.get());
  ChartSheetContent<char> content(impl);
  EXPECT_EQ(korvo_test::readChart(content, found[0]), "");
}

TEST(ChartBook, LibreOfficeOpensTheDefaultChartAsAPieOverTheData) {
  if (!korvo_test::haveProgram("soffice")) GTEST_SKIP() << "LibreOffice missing";
  const auto dir = korvo_test::scratchDir("biff_chart_lo");
  std::string substream;
  saveChartBook(dir / "chart.xls", &substream);
  // soffice puts the converted file in the current directory, hence the cd. A profile inside the
  // scratch folder keeps the run apart from another LibreOffice instance using the default
  // profile.
  const auto converted = korvo_test::runCommand(
      "cd " + korvo_test::shellQuote(dir.string()) + " && soffice --headless -env:UserInstallation=file://" +
      (dir / "profile").string() + " --convert-to xlsx chart.xls >/dev/null 2>&1");
  ASSERT_EQ(converted.status, 0);
  // Reading a part that is not in the archive raises an error in Python, so a workbook converted
  // without its chart shows up as a non-zero status.
  const auto parts = korvo_test::runPython(
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "print(z.read('[Content_Types].xml').decode())\n"
      "print(z.read('xl/charts/chart1.xml').decode())\n",
      korvo_test::shellQuote((dir / "chart.xlsx").string()));
  ASSERT_EQ(parts.status, 0) << "no xl/charts/chart1.xml";
  const std::string& xml = parts.output;
  EXPECT_NE(xml.find("application/vnd.openxmlformats-officedocument.drawingml.chart+xml"), std::string::npos);
  EXPECT_NE(xml.find("<c:pieChart>"), std::string::npos);
  const size_t cat = xml.find("<c:cat>"), val = xml.find("<c:val>");
  ASSERT_NE(cat, std::string::npos);
  ASSERT_NE(val, std::string::npos);
  // Searching from the position of the cat element ignores a matching reference that stands before
  // it; the values are looked up from val in the same way.
  EXPECT_NE(xml.find("<c:f>Sheet1!B5:B9</c:f>", cat), std::string::npos) << xml;
  EXPECT_NE(xml.find("<c:f>Sheet1!C5:C9</c:f>", val), std::string::npos) << xml;
  // The series name set on the model is the series text LibreOffice shows.
  EXPECT_NE(xml.find("<c:v>Sales</c:v>"), std::string::npos);
}

TEST(ChartBook, PoiFindsOnePieChartWithOneSeriesOverTheData) {
  if (!korvo_test::poiAvailable()) GTEST_SKIP() << "Apache POI or Java missing";
  const auto dir = korvo_test::scratchDir("biff_chart_poi");
  std::string substream;
  saveChartBook(dir / "chart.xls", &substream);
  const auto charts = korvo_test::poiCharts("ChartPoiDefaultChart", {dir / "chart.xls"});
  ASSERT_EQ(charts.status, 0) << charts.output;
  EXPECT_EQ(charts.output,
            "chart.xls\n"
            "Chart1: Pie chart, 1 series\n"
            "  values C5:C9 categories B5:B9 count 5\n");
  // BiffViewer dumps the file record by record, which also covers records the chart listing does
  // not report.
  EXPECT_EQ(korvo_test::poiBiffViewer(dir / "chart.xls"), 0);
}

}  // namespace
