// Our records against an independent writer: xlwt writes the same records for the same values
// (xlwt_records.py beside this file), and ours must come out byte for byte the same; reading
// xlwt's bytes must give back the values.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "RecordTestUtil.h"
#include "TestUtil.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/ColInfo.h"
#include "biff/sheet/Dimensions.h"
#include "biff/sheet/MulCellRecords.h"
#include "biff/sheet/Row.h"
#include "biff/sheet/SheetSettings.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The script prints each record as a name and a run of hex digits, separated by white space.
// Passing the digits through hexBytes and toHex brings them to the spaced lower-case form that
// toHex gives our own bytes, so "0802" becomes "08 02" and records can be compared as text.
std::map<std::string, std::string> xlwtRecords() {
  std::map<std::string, std::string> records;
  CommandResult run = runCommand(std::string(KORVO_PYTHON) + " " +
                                 shellQuote(sourcePath("biff/sheet/xlwt_records.py").string()));
  EXPECT_EQ(run.status, 0);
  std::istringstream lines(run.output);
  std::string name, hex;
  while (lines >> name >> hex) records[name] = toHex(hexBytes(hex));
  return records;
}

class XlwtRecords : public ::testing::Test {
protected:
  // The script runs once for every test, as each gets a new fixture. A skip here, or the fatal
  // failure on an empty map, keeps the test body from running.
  void SetUp() override {
    if (!pythonHas("xlwt")) GTEST_SKIP() << "Debian's python3 with xlwt is not installed";
    records_ = xlwtRecords();
    ASSERT_FALSE(records_.empty());
  }
  // Expects our record's bytes to equal xlwt's record `name`.
  template <class R>
  void expectSame(const std::string& name, const R& ours) {
    // The name is checked before records_[name] is used, because operator[] would add an empty
    // entry for a missing one.
    ASSERT_TRUE(records_.count(name)) << name;
    EXPECT_EQ(toHex(writeRecord(ours)), records_[name]) << name;
  }
  // Reads xlwt's record `name` with R and expects it to be written back unchanged.
  template <class R>
  R readBack(const std::string& name) {
    return roundTrip<R>(records_[name]);
  }
  std::map<std::string, std::string> records_;
};

// No argument carries the record type, so the caller has to name it, as in cell<Number>(7, 2, 21).
template <class R>
R cell(u16 row, u16 col, u16 xf) {
  R r;
  r.setRowCol(row, col);
  r.setFormat(xf);
  return r;
}

}  // namespace

TEST_F(XlwtRecords, CellRecordsMatch) {
  auto number = cell<Number>(7, 2, 21);
  number.setValue(3.14159);
  expectSame("Number", number);

  // xlwt packs integers and hundredths into the integer form of RK; ours reads them back.
  struct { const char* name; u16 col; double value; } rks[] = {
      {"RK.int", 0, 25}, {"RK.cent", 1, 0.25}, {"RK.neg", 2, -1}};
  // Our record takes xlwt's encoded number through setRk, so the byte comparison covers the cell
  // position, format and layout; the encoding is checked by decoding it. The values are exact in
  // binary, which lets EXPECT_EQ compare doubles.
  for (const auto& c : rks) {
    RK rk = readBack<RK>(c.name);
    EXPECT_EQ(rk.value(), c.value) << c.name;
    EXPECT_EQ(rk.row(), 1);
    EXPECT_EQ(rk.col(), c.col);
    EXPECT_EQ(rk.xf(), 15);
    auto ours = cell<RK>(1, c.col, 15);
    ours.setRk(rk.rk());
    expectSame(c.name, ours);
  }

  auto sst = cell<LabelSst>(3, 4, 16);
  // 70000 is 0x11170, too large for 16 bits, so the upper half of the index is tested as well.
  sst.setIsst(70000);
  expectSame("LabelSst", sst);
  expectSame("Blank", cell<Blank>(9, 8, 18));

  auto boolean = cell<BoolErr>(4, 1, 15);
  boolean.setValue(true);
  expectSame("BoolErr.bool", boolean);
  auto error = cell<BoolErr>(4, 2, 15);
  error.setErrCode(7);
  expectSame("BoolErr.err", error);
}

TEST_F(XlwtRecords, RunsRowsColumnsAndDimensionsMatch) {
  MulBlank blanks;
  blanks.setRow(2);
  // Both columns are included: 3 to 5 makes three cells, and entries() needs one format for each.
  blanks.setCols(3, 5);
  blanks.entries() = {19, 19, 19};
  expectSame("MulBlank", blanks);

  MulRk numbers = readBack<MulRk>("MulRk");
  ASSERT_EQ(numbers.entries().size(), 3u);
  EXPECT_EQ(RkNumber::decode(numbers.entries()[0].rk), 1.0);
  EXPECT_EQ(RkNumber::decode(numbers.entries()[1].rk), -7.0);
  EXPECT_EQ(RkNumber::decode(numbers.entries()[2].rk), 0.5);
  MulRk ours;
  ours.setRow(6);
  ours.setCols(0, 2);
  // The three formats differ, so entries written in the wrong order would show up.
  ours.entries() = {{15, numbers.entries()[0].rk}, {20, numbers.entries()[1].rk}, {21, numbers.entries()[2].rk}};
  expectSame("MulRk", ours);

  Row row;
  row.setRow(5);
  row.setCols(1, 4);
  row.setHeight(300);
  row.setHidden(true);
  // Or-ing the bit in keeps the flags that the row already holds.
  row.setFlags(row.flags() | 0x0080);  // formatted
  row.setXfWord(17);
  expectSame("Row", row);
  Row rowBack = readBack<Row>("Row");
  EXPECT_TRUE(rowBack.hidden());
  EXPECT_EQ(rowBack.xfe(), 17);

  ColInfo col;
  col.setCols(2, 5);
  col.setWidth(4000);
  col.setXf(22);
  col.setHidden(true);
  col.setOutlevel(1);
  expectSame("ColInfo", col);

  Dimensions dims;
  // Each update widens the used range to take in one more cell, here from row 2, column 1 to row
  // 9, column 4.
  dims.update(2, 1);
  dims.update(9, 4);
  expectSame("Dimensions", dims);
}

TEST_F(XlwtRecords, SettingRecordsOfANewSheetMatch) {
  // Nothing is set on these records, so this pins the constructor defaults: changing one of them
  // breaks the match with xlwt.
  expectSame("CalcMode", CalcMode());
  expectSame("CalcCount", CalcCount());
  expectSame("CalcRefMode", CalcRefMode());
  expectSame("CalcIter", CalcIter());
  expectSame("CalcDelta", CalcDelta());
  expectSame("CalcSaveRecalc", CalcSaveRecalc());
  expectSame("PrintRowCol", PrintRowCol());
  expectSame("PrintGrid", PrintGrid());
  expectSame("GridSet", GridSet());
  expectSame("Guts", Guts());
  expectSame("DefaultRowHeight", DefaultRowHeight());
  expectSame("WsBool", WsBool());
}
