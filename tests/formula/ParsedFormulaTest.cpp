/*
 * Checks the holders of compiled formulas for cells and defined names, and the reference
 * structures, against their exact bytes. Formula text is compiled with a fake book, written to a
 * byte buffer or a workbook stream, read into a second holder and printed again, so text, sizes
 * and bytes have to agree. A cell formula carries its own token length in front; a name formula
 * carries none, so its reader has to be told. Calls that fail must throw and leave the holder as
 * it was.
 */
#include <gtest/gtest.h>

#include "FakeBook.h"
#include "core/kverror.h"
#include "formula/ParsedFormula.h"
#include "CompoundFileImage.h"

#include <sstream>

using namespace korvo;
using korvo_test::FakeBook;
using korvo_test::hex;
using korvo_test::narrow;
using korvo_test::unhex;

TEST(ParsedFormula, EmptyHolders) {
  CellParsedFormula cell;
  NameParsedFormula name;
  Bytes out;
  // The two bytes are the length word itself, zero here. A name formula has no such word, so an
  // empty one writes nothing at all.
  EXPECT_EQ(cell.size(), 2u);
  cell.write(out);
  EXPECT_EQ(hex(out), "00 00");
  out.clear();
  EXPECT_EQ(name.size(), 0u);
  name.write(out);
  EXPECT_TRUE(out.empty());
  uint16_t r = 7, c = 7;
  EXPECT_FALSE(cell.isExp(r, c));
  // A false answer leaves the caller's variables alone: r still holds the 7 set above.
  EXPECT_EQ(r, 7);
  Bytes zero = unhex("00 00");
  ByteStream in(zero);
  EXPECT_EQ(cell.read(in, 2), 2u);
  EXPECT_TRUE(cell.empty());
}

TEST(ParsedFormula, CellFormulaRecordFormRoundTrips) {
  FakeBook book;
  CellParsedFormula f;
  f.set(L"SUM({1,2},A1)", book);
  Bytes out;
  f.write(out);
  ASSERT_EQ(out.size(), f.size());
  // The 17 bytes are 8 for the array token, 5 for A1 and 4 for the SUM call; the length word is
  // stored low byte first.
  EXPECT_EQ(hex(out).substr(0, 5), "11 00");  // cce counts the 17 token bytes, not the array data
  ByteStream in(out);
  CellParsedFormula back;
  EXPECT_EQ(back.read(in, out.size()), out.size());
  EXPECT_EQ(narrow(back.get(book)), "SUM({1,2},A1)");

  NameParsedFormula name;
  name.set(L"Sheet1!$A$1:$B$2,Tax", book);
  Bytes nb;
  name.write(nb);
  ByteStream nin(nb);
  NameParsedFormula nback;
  // The token length is not among the written bytes, so it has to travel beside the total size.
  nback.read(nin, nb.size(), name.rgceSize());
  EXPECT_EQ(narrow(nback.get(book)), "Sheet1!$A$1:$B$2,Tax");
}

TEST(ParsedFormula, SizesThatClaimMoreThanTheRecordHoldsAreRefused) {
  // The length word says 5, but only 3 bytes follow it.
  Bytes bytes = unhex("05 00 1E 01 00");
  CellParsedFormula cell;
  ByteStream in(bytes);
  try {
    cell.read(in, bytes.size());
    ADD_FAILURE();
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "CellParsedFormula size is incorrect");
  }
  ByteStream in2(bytes);
  EXPECT_THROW(cell.read(in2, 40), kverror);  // more than the bytes there
  ByteStream in3(bytes);
  // One byte cannot even hold the two-byte length word.
  EXPECT_THROW(cell.read(in3, 1), kverror);
  NameParsedFormula name;
  ByteStream in4(bytes);
  try {
    // Four token bytes are claimed out of a total of three.
    name.read(in4, 3, 4);
    ADD_FAILURE();
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "NameParsedFormula size is incorrect");
  }
  EXPECT_TRUE(cell.empty());
  EXPECT_TRUE(name.empty());
}

TEST(ParsedFormula, SharedFormulaPointer) {
  FakeBook book;
  CellParsedFormula f;
  f.set(L"A1+B1", book);
  // Two cell references of 5 bytes each and 1 byte for the plus.
  EXPECT_EQ(f.rgceSize(), 11u);
  uint16_t r = 0, c = 0;
  EXPECT_FALSE(f.isExp(r, c));
  f.setExp(3, 4);
  Bytes out;
  f.write(out);
  // The pointer replaces the whole formula: length 5, token 01, then row 3 and column 4 as 16-bit
  // words.
  EXPECT_EQ(hex(out), "05 00 01 03 00 04 00");
  EXPECT_TRUE(f.isExp(r, c));
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 4);
}

TEST(ParsedFormula, RefusedTextKeepsTheFormula) {
  FakeBook book;
  CellParsedFormula f;
  f.set(L"SUM(A1:A3)", book);
  size_t size = f.size();
  for (const wchar_t* bad : {L"SUM(A1", L"IW1", L"Nowhere!A1", L"foo", L"1+"}) {
    EXPECT_THROW(f.set(bad, book), kverror) << narrow(bad);
    // Size and printed text are compared after each refusal, so a half-done set would show up at
    // once.
    EXPECT_EQ(f.size(), size);
    EXPECT_EQ(narrow(f.get(book)), "SUM(A1:A3)");
  }
  // Refused text must leave no trace in the book either, even where it names a sheet.
  EXPECT_TRUE(book.xtis.empty());
}

TEST(ParsedFormula, ReferenceStructures) {
  Bytes out;
  RgceLoc(0x1234, 5, true, true).write(out);
  // The row comes low byte first. The column word is 0xC005: column 5 plus the flags 0x8000 for a
  // relative row and 0x4000 for a relative column.
  EXPECT_EQ(hex(out), "34 12 05 C0");
  EXPECT_NO_THROW(RgceLoc(0, 255, false, false));
  try {
    RgceLoc(0, 256, false, false);
    ADD_FAILURE();
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "RgceLoc: col must be less than 256");
  }
  // Rows 1 to 2, columns 3 to 4. Only the first row and the last column are relative, so the two
  // column words carry different flags: 0x8000 + 3 and 0x4000 + 4.
  RgceArea a(1, 2, 3, 4, true, false, false, true);
  EXPECT_EQ(a.colFirstWord(), 0x8003);
  EXPECT_EQ(a.colLastWord(), 0x4004);
  EXPECT_TRUE(a.rowFirstRelative());
  EXPECT_FALSE(a.colFirstRelative());
  EXPECT_FALSE(a.rowLastRelative());
  EXPECT_TRUE(a.colLastRelative());
  out.clear();
  a.write(out);
  ByteStream in(out);
  RgceArea b;
  b.read(in);
  EXPECT_EQ(b.colLast(), 4);
  EXPECT_EQ(b.rowLast(), 2);
}

// The holders and RgceArea on the record stream: written into a workbook stream, the compound
// file closed around it, opened again and read back.
TEST(ParsedFormula, ReadAndWriteOnTheRecordStream) {
  FakeBook book;
  CellParsedFormula cell;
  cell.set(L"SUM({1,2;3,4})*Sheet2!A1", book);
  NameParsedFormula name;
  name.set(L"Sheet1!$A$1:$C$3", book);
  RgceArea area(1, 2, 3, 4, true, false, false, true);

  std::stringstream file(std::ios::in | std::ios::out | std::ios::binary);
  {
    Xls xls;
    xls.reset(true);
    xls.setStreamPtr(&file);
    xls.writeHeader();
    EXPECT_EQ(cell.write(xls), long(cell.size()));
    EXPECT_EQ(name.write(xls), long(name.size()));
    EXPECT_EQ(area.write(xls), 8);
    // The compound file has to be closed before its bytes are copied out of the string stream
    // below.
    xls.close();
  }
  std::stringstream in(file.str(), std::ios::in | std::ios::out | std::ios::binary);
  Xls xls;
  korvo_test::openImage(xls, in);
  CellParsedFormula cellBack;
  NameParsedFormula nameBack;
  RgceArea areaBack;
  // Nothing separates the three structures in the stream, so they are read in the order they were
  // written, each with the sizes its writer reported.
  EXPECT_EQ(cellBack.read(xls, u16(cell.size())), long(cell.size()));
  EXPECT_EQ(nameBack.read(xls, u16(name.size()), u16(name.rgceSize())), long(name.size()));
  EXPECT_EQ(areaBack.read(xls), 8);
  EXPECT_EQ(narrow(cellBack.get(book)), "SUM({1,2;3,4})*Sheet2!A1");
  EXPECT_EQ(narrow(nameBack.get(book)), "Sheet1!$A$1:$C$3");
  EXPECT_EQ(areaBack.colFirstWord(), 0x8003);
  EXPECT_EQ(areaBack.colLastWord(), 0x4004);
}
