// The comments and shapes of an .xls sheet as independent readers see them: xlrd's note map and
// POI's HSSFComment, one line per comment, "row column author|text" (UTF-8), in cell order; and
// the shapes of POI's patriarch.
#pragma once

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestUtil.h"

namespace korvo_test {

inline std::string xlrdNotes(const std::filesystem::path& file, int sheet = 0) {
  const CommandResult r = runPython(
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "s = b.sheet_by_index(int(sys.argv[2]))\n"
      "for (r, c), n in sorted(s.cell_note_map.items()):\n"
      "    sys.stdout.buffer.write(('%d %d %s|%s\\n' % (r, c, n.author, n.text)).encode('utf-8'))\n",
      shellQuote(file.string()) + " " + std::to_string(sheet));
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

// `className` names the program: tests that run at the same time each give their own.
inline std::string poiNotes(const std::filesystem::path& file, int sheet = 0,
                            const std::string& className = "DrawingCommentsPoi") {
  std::string source = R"(
import java.io.*;
import java.util.*;
import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.ss.util.CellAddress;
public class CLASS {
  public static void main(String[] a) throws Exception {
    HSSFWorkbook b = new HSSFWorkbook(new FileInputStream(a[0]));
    HSSFSheet s = b.getSheetAt(Integer.parseInt(a[1]));
    Map<CellAddress, HSSFComment> all = new TreeMap<>(s.getCellComments());
    PrintStream out = new PrintStream(System.out, true, "UTF-8");
    for (HSSFComment c : all.values())
      out.println(c.getRow() + " " + c.getColumn() + " " + c.getAuthor() + "|" + c.getString().getString());
  }
}
)";
  source.replace(source.find("CLASS"), 5, className);
  const CommandResult r = runPoi(className, source, shellQuote(file.string()) + " " + std::to_string(sheet));
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

// POI's shapes of a sheet's patriarch, counted by class (HSSFComment, HSSFPicture, ...).
inline std::map<std::string, int> poiShapes(const std::filesystem::path& file, int sheet,
                                            const std::string& className) {
  std::string source = R"(
import java.io.*;
import org.apache.poi.hssf.usermodel.*;
public class CLASS {
  public static void main(String[] a) throws Exception {
    HSSFWorkbook b = new HSSFWorkbook(new FileInputStream(a[0]));
    HSSFPatriarch p = b.getSheetAt(Integer.parseInt(a[1])).getDrawingPatriarch();
    if (p != null)
      for (HSSFShape s : p.getChildren()) System.out.println(s.getClass().getSimpleName());
  }
}
)";
  source.replace(source.find("CLASS"), 5, className);
  const CommandResult r = runPoi(className, source, shellQuote(file.string()) + " " + std::to_string(sheet));
  EXPECT_EQ(r.status, 0) << r.output;
  std::map<std::string, int> count;
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);) ++count[l];
  return count;
}

inline bool lineIn(const std::string& lines, const std::string& line) {
  std::istringstream in(lines);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

inline size_t lineCount(const std::string& lines) { return size_t(std::count(lines.begin(), lines.end(), '\n')); }

}  // namespace korvo_test
