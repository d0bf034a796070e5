// A whole worksheet substream written by xlwt goes through our record classes: every record we
// model is read and written back byte for byte, then a few values are changed through the
// classes and xlrd, an independent reader, must read the changed values from the file we write.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "RecordTestUtil.h"
#include "TestUtil.h"
#include "core/MemPool.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/ColInfo.h"
#include "biff/sheet/DBCell.h"
#include "biff/sheet/Dimensions.h"
#include "biff/sheet/Index.h"
#include "biff/sheet/Label.h"
#include "biff/sheet/MulCellRecords.h"
#include "biff/sheet/Row.h"
#include "biff/sheet/SheetSettings.h"
#include "CompoundFileImage.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Carries records from one open stream to another in a single pass. It keeps references to both
// streams, so they must outlive it, and labelText has to be set before copy() runs to have an
// effect.
class SheetCopier {
public:
  SheetCopier(Xls& in, Xls& out) : in_(in), out_(out) {}

  // Copies the workbook stream record by record up to the EOF of the first sheet. In the sheet,
  // every modelled record goes through its class: its bytes as written must equal the bytes
  // read, then `change` may alter it before it is written to `out`.
  template <class Change>
  void copy(Change&& change) {
    // The count tells where the loop stands: 0 in the workbook's own records, 1 inside the first
    // sheet, 2 once that sheet's EOF is reached. The EOF is counted before it is copied, so it
    // still goes to the output and the loop ends after it.
    int eofs = 0;
    while (eofs < 2) {
      u16 id = 0, size = 0;
      in_.readInt16(&id);
      in_.readInt16(&size);
      ASSERT_FALSE(in_.eof()) << "the stream ended before the sheet's EOF";
      ASSERT_NE(id, 0);
      if (id == 0x000A) ++eofs;
      // Records ahead of the sheet are copied raw, since modelled() is called only while the count
      // is 1. When it returns false it must have read nothing of the body, because the lines below
      // read all `size` bytes.
      if (eofs == 1 && id != 0x000A && modelled(id, size, change)) continue;
      std::string data(size, '\0');
      in_.read(&data[0], size);
      out_.write(id, data.data(), size);
    }
  }

  // Ids of the records that went through a class, for the test to check that none of the expected
  // kinds was missed.
  std::set<u16> seen;
  // When set, LabelSst cells are written as Label records holding this UTF-8 text.
  const char* labelText = nullptr;

private:
  template <class Change>
  bool modelled(u16 id, u16 size, Change& change) {
    // An id without a case falls through to false and is copied as raw bytes. Adding a class here
    // puts its records under the byte comparison too.
    switch (id) {
      case 0x0208: return through<Row>(id, size, change);
      case 0x007D: return through<ColInfo>(id, size, change);
      case 0x0200: return through<Dimensions>(id, size, change);
      case 0x0201: return through<Blank>(id, size, change);
      case 0x0203: return through<Number>(id, size, change);
      case 0x0204: return through<Label<char>>(id, size, change);
      case 0x0205: return through<BoolErr>(id, size, change);
      case 0x027E: return through<RK>(id, size, change);
      case 0x00FD:
        if (labelText) return asLabel(size);
        return through<LabelSst>(id, size, change);
      case 0x00BD: return through<MulRk>(id, size, change);
      case 0x00BE: return through<MulBlank>(id, size, change);
      case 0x00D7: return through<DBCell>(id, size, change);
      case 0x020B: return through<Index>(id, size, change);
      case 0x000D: return through<CalcMode>(id, size, change);
      case 0x000C: return through<CalcCount>(id, size, change);
      case 0x000F: return through<CalcRefMode>(id, size, change);
      case 0x0011: return through<CalcIter>(id, size, change);
      case 0x0010: return through<CalcDelta>(id, size, change);
      case 0x005F: return through<CalcSaveRecalc>(id, size, change);
      case 0x002A: return through<PrintRowCol>(id, size, change);
      case 0x002B: return through<PrintGrid>(id, size, change);
      case 0x0082: return through<GridSet>(id, size, change);
      case 0x0080: return through<Guts>(id, size, change);
      case 0x0225: return through<DefaultRowHeight>(id, size, change);
      case 0x0081: return through<WsBool>(id, size, change);
      case 0x0055: return through<DefColWidth>(id, size, change);
      case 0x005E: return through<Uncalced>(id, size, change);
    }
    return false;
  }

  template <class R>
  R make() {
    // Label<char> is built with the pool, the other records without arguments. With if constexpr
    // the branch not taken is never instantiated, so no record class needs both constructors.
    if constexpr (std::is_same<R, Label<char>>::value) return R(false, &pool_);
    else return R();
  }

  // Reads the body twice: first as raw bytes, then, after going back to the checkpoint, through
  // the class R. The unchanged record is compared with the raw bytes before `change` sees it, so
  // only intended edits can differ in the output.
  template <class R, class Change>
  bool through(u16 id, u16 size, Change& change) {
    seen.insert(id);
    // copy() has already consumed the header, so it is rebuilt here, low byte first: id 0x027E
    // with size 10 gives 7E 02 0A 00.
    std::string original = hexBytes("00 00 00 00");
    original[0] = char(id & 0xFF);
    original[1] = char(id >> 8);
    original[2] = char(size & 0xFF);
    original[3] = char(size >> 8);
    in_.setCheckPoint(0);
    std::string data(size, '\0');
    in_.read(&data[0], size);
    in_.restoreCheckPoint();
    original += data;

    R record = make<R>();
    // The class must consume exactly `size` bytes, or the next header would be read from the wrong
    // place.
    EXPECT_EQ(record.read(in_, size), long(size)) << std::hex << id;
    EXPECT_EQ(toHex(writeRecord(record)), toHex(original)) << "record " << std::hex << id;
    change(record);
    record.write(out_);
    return true;
  }

  // Replaces an index into the shared strings with text held in the cell itself. The row, column
  // and format carry over, the index is dropped, and neither the byte comparison nor `change`
  // applies.
  bool asLabel(u16 size) {
    seen.insert(0x00FD);
    LabelSst sst;
    sst.read(in_, size);
    Label<char> label(false, &pool_);
    label.setRowCol(sst.row(), sst.col());
    label.setFormat(sst.xf());
    label.setString(labelText, true);
    label.write(out_);
    return true;
  }

  Xls& in_;
  Xls& out_;
  // Handed to each Label the copier makes, so it lives as long as the copier.
  MemPool pool_;
};

// Applies the changes the test expects xlrd to see.
struct Changes {
  // Catches the record types without an overload of their own and leaves them as they are; for the
  // others the plain function wins over the template.
  template <class R> void operator()(R&) {}
  void operator()(Number& n) { n.setValue(2.5); }
  void operator()(RK& rk) { rk.setValue(4.0); }
  // Only the second number of the run changes, so its neighbours 1.0 and 0.5 show that the rest
  // stayed intact. at() throws if the run is shorter.
  void operator()(MulRk& run) { run.entries().at(1).rk = RkNumber::encode(-8.0); }
  // The cell keeps its kind: a boolean becomes false and an error gets code 42.
  void operator()(BoolErr& b) {
    if (b.isError()) b.setErrCode(42);
    else b.setValue(false);
  }
  void operator()(Row& row) {
    // The other rows keep their height, which xlrd reports as 255.
    if (row.row() == 1) row.setHeight(600);
  }
  void operator()(ColInfo& col) {
    col.setWidth(5000);
    col.setHidden(true);
  }
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace

// The path is xlwt's file, our reader, SheetCopier with Changes, our writer, then xlrd on the
// result. The copy happens in memory; the two files on disk serve the Python scripts.
TEST(XlwtSheetStream, RecordsSurviveAndChangesReachXlrd) {
  if (!pythonHas("xlwt") || !pythonHas("xlrd")) GTEST_SKIP() << "Debian's python3 with xlwt and xlrd is missing";
  auto dir = scratchDir("XlwtSheetStream");
  std::string source = (dir / "xlwt.xls").string();
  std::string target = (dir / "ours.xls").string();
  ASSERT_EQ(runCommand(std::string(KORVO_PYTHON) + " " +
                       shellQuote(sourcePath("biff/sheet/xlwt_sheet.py").string()) + " " +
                       shellQuote(source)).status, 0);

  // Declared before the reader that uses it, so it is destroyed after it.
  std::stringstream inFile(readFile(source), std::ios::in | std::ios::out | std::ios::binary);
  Xls in;
  openImage(in, inFile);

  std::stringstream outFile(std::ios::in | std::ios::out | std::ios::binary);
  Xls out;
  // The stream must be set and the header written before the first record goes out.
  out.reset(true);
  out.setStreamPtr(&outFile);
  out.writeHeader();
  SheetCopier copier(in, out);
  copier.labelText = "h\xC3\xA9llo \xE2\x82\xAC";
  copier.copy(Changes());
  // Closing completes the compound file, so it has to come before outFile.str() is taken.
  out.close();
  writeFile(target, outFile.str());

  // The cell, row and setting records xlwt writes all went through our classes (this xlwt
  // writes no DefColWidth).
  for (u16 id : {0x0208, 0x007D, 0x0200, 0x0201, 0x0203, 0x0205, 0x027E, 0x00FD, 0x00BD, 0x00BE,
                 0x000D, 0x000C, 0x000F, 0x0011, 0x0010, 0x005F, 0x002A, 0x002B, 0x0082, 0x0080,
                 0x0225, 0x0081})
    EXPECT_TRUE(copier.seen.count(id)) << std::hex << id;

  CommandResult read = runCommand(std::string(KORVO_PYTHON) + " " +
                                  shellQuote(sourcePath("biff/sheet/xlrd_cells.py").string()) + " " +
                                  shellQuote(target));
  ASSERT_EQ(read.status, 0);
  // A cell line gives row, column, xlrd's cell type and value; the types are 1 text, 2 number, 4
  // boolean, 5 error and 6 blank. The lines are compared in order. The row with 600 and the column
  // with 5000 and 1 for hidden come from Changes.
  EXPECT_EQ(lines(read.output), (std::vector<std::string>{
                                    "cell 0 0 2 2.5",
                                    "cell 0 1 2 4.0",
                                    "cell 1 0 2 1.0",
                                    "cell 1 1 2 -8.0",
                                    "cell 1 2 2 0.5",
                                    "cell 2 0 1 'h\\xe9llo \\u20ac'",
                                    "cell 3 1 6 ''",
                                    "cell 4 3 6 ''",
                                    "cell 4 4 6 ''",
                                    "cell 4 5 6 ''",
                                    "cell 5 0 4 0",
                                    "cell 5 1 5 42",
                                    "row 0 255",
                                    "row 1 600",
                                    "row 2 255",
                                    "row 3 255",
                                    "row 4 255",
                                    "row 5 255",
                                    "col 2 5000 1",
                                }));
}
