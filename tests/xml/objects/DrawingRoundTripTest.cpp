// A drawing part with a chart and an alternate-content block comes back from a load and a save
// with the same tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// Has a Python script write a workbook with a chart, loads and saves it through the library, then
// unpacks the first drawing part from both files and lets a second script compare the two as
// trees. Comparing trees rather than bytes leaves the writer free in how it spells the same XML.
TEST(DrawingRoundTrip, ChartAndAlternateContentKeepTheirTree) {
  if (!pythonHas("openpyxl") || !haveProgram("unzip")) GTEST_SKIP() << "openpyxl or unzip is missing";
  const fs::path dir = scratchDir("xml_objects_drawing_round_trip");
  const fs::path in = dir / "chart.xlsx";
  const fs::path out = dir / "chart_saved.xlsx";
  // Error output is merged into the captured text, so a failing script explains itself in the
  // assertion message.
  CommandResult made = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("xml/objects/make_chart_drawing.py").string()) + " " +
                                  shellQuote(in.string()) + " 2>&1");
  ASSERT_EQ(made.status, 0) << made.output;
  BookPtr<> book(newXmlBook<char>());
  ASSERT_TRUE(book->load(in.string().c_str())) << book->errorMessage();
  ASSERT_TRUE(book->save(out.string().c_str())) << book->errorMessage();
  const fs::path a = dir / "before.xml", b = dir / "after.xml";
  // unzip's exit status is checked because the shell creates the target file even when the entry
  // does not exist.
  ASSERT_EQ(runCommand("unzip -p " + shellQuote(in.string()) + " xl/drawings/drawing1.xml > " + shellQuote(a.string())).status, 0);
  ASSERT_EQ(runCommand("unzip -p " + shellQuote(out.string()) + " xl/drawings/drawing1.xml > " + shellQuote(b.string())).status, 0);
  // Two trees that both lack the block would also compare equal, so its presence is checked
  // separately.
  ASSERT_NE(readFile(b).find("AlternateContent"), std::string::npos);
  CommandResult same = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/core/same_tree.py").string()) +
                                  " " + shellQuote(a.string()) + " " + shellQuote(b.string()) + " 2>&1");
  EXPECT_EQ(same.status, 0) << same.output;
}

}  // namespace
