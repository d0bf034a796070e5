// xlrd 1.2 (formatting_info=True) over a book that uses every sheet feature at once: column and
// row information, merged ranges, links of every kind with their targets and places, the print
// area and titles, visibility, page breaks, frozen panes and the zoom, each as it was set.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "FeatureBook.h"
#include "TestUtil.h"

using namespace korvo_test;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> scriptLines(const std::string& script, const std::string& mode, const std::string& file) {
  const CommandResult r = runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath(script).string()) +
                                     " " + mode + " " + shellQuote(file));
  EXPECT_EQ(r.status, 0) << script << " " << file;
  std::vector<std::string> out;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(XlrdSheet, ReadsEverySheetFeatureAsItWasSet) {
  if (!pythonHas("xlrd") || !pythonHas("olefile") || !pythonHas("openpyxl"))
    GTEST_SKIP() << "Debian's python3 with xlrd, olefile and openpyxl is missing";
  const fs::path dir = scratchDir("XlrdSheetFeatures");
  const std::string path = (dir / "features.xls").string();
  writeFeatureBook(path);
  if (HasFatalFailure()) return;
  std::vector<std::string> got = scriptLines("biff/sheet/sheet_settings_interop.py", "xlrd", path);
  const std::vector<std::string> sizes = scriptLines("biff/sheet/rowscols_read.py", "xlrd", path);
  got.insert(got.end(), sizes.begin(), sizes.end());
  // xlrd names a range by its first row, the row after the last, its first column and the
  // column after the last; a break by the row (column) that starts the new page.
  std::vector<std::string> expected = {
      "sheet Print visibility 0",
      " breaks [(10, 0, 255), (20, 0, 255)] [(3, 0, 65535)]",
      " panes 1 2 1 2 1",
      " scl 80 window 0 0 1 0",
      // kFeatureLinks in order: target and place.
      " link 40 40 1 1 url 'http://example.com/a' None",
      " link 41 41 1 1 url 'http://example.com/a' 'frag'",
      " link 42 42 1 1 url 'book.xls' 'Sheet2!B3'",
      " link 43 43 1 1 workbook None 'Target!B3'",
      " link 44 44 1 1 workbook None 'Target!C4'",
      " link 45 45 1 1 url 'mailto:someone@example.com' None",
      " link 46 46 1 1 url 'notes.txt' None",
      " link 47 47 1 1 unknown None None",
      "sheet Fit visibility 0",
      " breaks [] []",
      " panes 0 0 0 0 0",
      " scl None window 10 3 0 1",
      "sheet Target visibility 1",
      " breaks [] []",
      " panes 0 0 0 0 0",
      " scl None window 0 0 0 1",
      "sheet Secret visibility 2",
      " breaks [] []",
      " panes 0 0 0 0 0",
      " scl None window 0 0 0 1",
      "name Print_Titles 0 [(0, 1, 0, 2, 0, 256), (0, 1, 0, 65536, 0, 1)]",
      "name Print_Area 0 [(0, 1, 0, 30, 0, 6)]",
      "sheet Print",
      "col 1 5303 0 0 0",
      "col 2 2341 1 0 0",
      "col 3 2340 0 1 0",
      "col 4 2340 0 1 0",
  };
  // Rows 0-29 hold numbers, 40-47 the link cells: row 1 is 30 points, row 2 hidden, rows 4-6
  // grouped with row 5 one level deeper.
  for (int r = 0; r < 48; ++r) {
    if (r >= 30 && r < kFeatureLinkRow) continue;
    const int level = r == 5 ? 2 : (r >= 4 && r <= 6) ? 1 : 0;
    expected.push_back("row " + std::to_string(r) + " " + (r == 1 ? "600" : "255") + " " + (r == 2 ? "1" : "0") +
                       " " + std::to_string(level) + " 0");
  }
  for (const char* line : {"merged 10 12 0 3", "merged 13 14 3 6", "sheet Fit", "row 0 255 0 0 0", "sheet Target",
                           "row 2 255 0 0 0", "sheet Secret", "row 0 255 0 0 0"})
    expected.push_back(line);
  EXPECT_EQ(got, expected);
}

}  // namespace
