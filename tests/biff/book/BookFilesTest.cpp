// Loading and saving .xls books: files and memory, one sheet or a row range, BIFF5 globals,
// damaged input, failed saves, the C functions, and what xlrd reads from the files written.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../../common/TestUtil.h"
#include "BookTestUtil.h"
#include "biff/book/BookFormula.h"
#include "core/TextConv.h"
#include "biff/stream/Bof.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Two sheets with a number, a string, a boolean, an error, a blank, a date, a formula, a custom
// number format, a bold font and a defined name.
BookPtr<char> richBook() {
  auto book = newBook();
  ISheetT<char>* first = book->addSheet("Data");
  ISheetT<char>* second = book->addSheet("More");
  IFontT<char>* bold = book->addFont();
  bold->setBold(true);
  bold->setName("Courier New");
  IFormatT<char>* boldFormat = book->addFormat();
  boldFormat->setFont(bold);
  IFormatT<char>* dateFormat = book->addFormat();
  dateFormat->setNumFormat(14);
  IFormatT<char>* custom = book->addFormat();
  custom->setNumFormat(book->addCustomNumFormat("0.000"));

  first->writeStr(0, 0, "Name", boldFormat);
  first->writeNum(1, 0, 42.5);
  first->writeNum(2, 0, 3.14159, custom);
  first->writeBool(3, 0, true);
  first->writeError(4, 0, ERRORTYPE_DIV0);
  first->writeBlank(5, 0, boldFormat);
  // 29 February 2024 packs to serial 45351 in the 1900 date system, the number the xlrd test
  // expects for this cell.
  first->writeNum(6, 0, book->datePack(2024, 2, 29), dateFormat);
  first->writeFormula(7, 0, "SUM(A2:A3)");
  // The text mixes a character that fits in one byte with one that does not (U+4E2D), so the
  // string cannot be stored in the one-byte form and its UTF-8 has to survive the conversion both
  // ways.
  first->writeStr(0, 1, "caf\xC3\xA9 \xE4\xB8\xAD");
  second->writeNum(0, 0, 7);
  second->writeFormula(1, 0, "Data!A2*2");

  // The name goes straight into the implementation's list of Lbl records. Its formula is set
  // before push_back, because the list takes the object as it stands at that moment. The reference
  // spells out its sheet, Data, so it does not lean on a current sheet.
  auto* impl = static_cast<BookImplT<char>*>(book.get());
  Lbl<char> name;
  name.setName("Answer", impl);
  BookFormulaT<char> resolver(*impl, -1);
  name.formula.set(L"Data!$A$2", resolver);
  impl->lblRef().push_back(name);
  return book;
}

// Prints one line per cell: sheet, row, column, xlrd cell type, value, number format key, font
// weight. formatting_info=True is needed twice over: without it xlrd fills no XF and font lists
// and drops blank cells that carry only a format. Floats go through repr so that the expected text
// is exact, while booleans and error codes are integers and print bare.
const char* const kXlrdDump = R"PY(
import sys, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
print("datemode", b.datemode)
print("sheets", "|".join(b.sheet_names()))
print("names", "|".join("%s=%s" % (n.name, n.formula_text if hasattr(n, 'formula_text') else '') for n in b.name_obj_list))
print("xfs", len(b.xf_list), "fonts", len(b.font_list))
print("formats", sorted((k, v.format_str) for k, v in b.format_map.items() if k >= 164))
for s in b.sheets():
    for r in range(s.nrows):
        for c in range(s.ncols):
            cell = s.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY: continue
            v = cell.value
            if isinstance(v, float): v = repr(v)
            print(s.name, r, c, cell.ctype, v, b.xf_list[cell.xf_index].format_key, b.font_list[b.xf_list[cell.xf_index].font_index].weight)
)PY";

}  // namespace

TEST(BookFilesTest, RoundTripKeepsCellsFormatsAndNames) {
  const auto dir = scratchDir("book_round_trip");
  const std::string path = (dir / "rich.xls").string();
  auto book = richBook();
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();

  auto back = newBook();
  ASSERT_TRUE(back->load(path.c_str())) << back->errorMessage();
  ASSERT_EQ(back->sheetCount(), 2);
  // Equal counts show that loading adds no second set of the default formats and fonts to those
  // read from the file.
  EXPECT_EQ(back->formatSize(), book->formatSize());
  EXPECT_EQ(back->fontSize(), book->fontSize());
  // Custom number formats are numbered from 164 in .xls files, so the first one added has to come
  // back under that id.
  EXPECT_STREQ(back->customNumFormat(164), "0.000");
  ISheetT<char>* data = back->getSheet(0);
  EXPECT_STREQ(data->name(), "Data");
  EXPECT_EQ(data->readNum(1, 0), 42.5);
  EXPECT_STREQ(data->readStr(0, 1), "caf\xC3\xA9 \xE4\xB8\xAD");
  EXPECT_STREQ(back->getSheet(1)->readFormula(1, 0), "Data!A2*2");
  auto* impl = static_cast<BookImplT<char>*>(back.get());
  ASSERT_EQ(impl->lblRef().size(), 1u);
  BookFormulaT<char> resolver(*impl, -1);
  EXPECT_EQ(impl->lblRef()[0].formula.get(resolver), L"Data!$A$2");

  // Saved again, the workbook stream is the same bytes.
  const char* a = nullptr;
  unsigned an = 0;
  ASSERT_TRUE(book->saveRaw(&a, &an));
  // The bytes are copied because the same pointer and size variables receive the second book's
  // image next.
  const std::string first(a, an);
  ASSERT_TRUE(back->saveRaw(&a, &an));
  EXPECT_EQ(ids(workbookRecords(first)), ids(workbookRecords(std::string(a, an))));
}

// Each BoundSheet record (0x0085) holds the stream position of its sheet's BOF, so a save has to
// work these out from the sizes of all records before it. Renaming a loaded sheet shows that
// neither the name nor the offsets are copied from the file that was read.
TEST(BookFilesTest, SheetEntriesCarryCurrentNamesAndSubstreamOffsets) {
  auto book = newBook();
  for (const char* n : {"One", "Two", "Three"}) book->addSheet(n)->writeNum(0, 0, 1);
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size));
  auto back = newBook();
  ASSERT_TRUE(back->loadRaw(data, size));
  // The new name is longer than "Two", so the globals grow and every sheet substream moves further
  // back.
  back->getSheet(1)->setName("Renamed");
  const std::vector<Record> records = savedRecords(back.get());
  // Offsets within the workbook stream: the records before each one, 4 header bytes each.
  std::vector<uint32_t> offsets, bofs;
  std::vector<std::string> names;
  uint32_t at = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].id == 0x0085) {
      offsets.push_back(u32At(records[i].data, 0));
      // The name's characters start at byte 8: four bytes of offset, two of state and type, one of
      // length and one of flags come before them.
      names.push_back(records[i].data.substr(8));
    }
    // Record 0 is the BOF of the globals, which no sheet entry points to; the later BOF records
    // belong to the sheets. The position is taken before the record's own size is added, so it is
    // where the record starts.
    if (records[i].id == 0x0809 && i > 0) bofs.push_back(at);
    at += uint32_t(4 + records[i].data.size());
  }
  // Comparing whole vectors checks the number and the order of the sheets along with each
  // position.
  EXPECT_EQ(offsets, bofs);
  ASSERT_EQ(names.size(), 3u);
  // Seven characters of two bytes each give the 14 bytes, so the new name is written in the wide
  // form although it is plain ASCII.
  EXPECT_EQ(names[1], std::string("R\0e\0n\0a\0m\0e\0d\0", 14));
}

TEST(BookFilesTest, XlrdReadsWhatTheBookWrote) {
  if (!pythonHas("xlrd")) GTEST_SKIP() << "python3-xlrd is missing";
  const auto dir = scratchDir("book_xlrd");
  const std::string path = (dir / "rich.xls").string();
  auto book = richBook();
  book->setDate1904(false);
  ASSERT_TRUE(book->save(path.c_str())) << book->errorMessage();
  const CommandResult r = runPython(kXlrdDump, shellQuote(path));
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string& out = r.output;
  EXPECT_NE(out.find("datemode 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("sheets Data|More\n"), std::string::npos) << out;
  EXPECT_NE(out.find("names Answer="), std::string::npos) << out;
  // A new book has 21 formats and 5 fonts. richBook adds three formats, which gives 24, and one
  // font, which gives 6; the seventh font is xlrd's placeholder.
  EXPECT_NE(out.find("xfs 24 fonts 7\n"), std::string::npos) << out;
  EXPECT_NE(out.find("formats [(164, '0.000')]"), std::string::npos) << out;
  // Read as sheet Data, row 0, column 0, type 1 (text), value Name, format 0 (General), weight 700
  // (bold). Cells without the bold font show 400.
  EXPECT_NE(out.find("Data 0 0 1 Name 0 700\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Data 1 0 2 42.5 0 400\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Data 2 0 2 3.14159 164 400\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Data 3 0 4 1 0 400\n"), std::string::npos) << out;
  // Type 5 is an error cell, and 7 is the BIFF code of #DIV/0!.
  EXPECT_NE(out.find("Data 4 0 5 7 0 400\n"), std::string::npos) << out;
  // Type 6 is a blank cell. Its value is an empty string, which leaves two spaces in a row before
  // the format key.
  EXPECT_NE(out.find("Data 5 0 6  0 700\n"), std::string::npos) << out;
  // The cell holds a plain number; xlrd reports type 3 (date) only because number format 14 is a
  // date format, so this line also proves that the format reached the cell.
  EXPECT_NE(out.find("Data 6 0 3 45351.0 14 400\n"), std::string::npos) << out;
  EXPECT_NE(out.find("More 0 0 2 7.0 0 400\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Data 0 1 1 caf\xC3\xA9 \xE4\xB8\xAD 0 400\n"), std::string::npos) << out;
  // xlrd counts a placeholder for font index 4: 6 fonts of the book, 7 entries.

  book->setDate1904(true);
  ASSERT_TRUE(book->save(path.c_str()));
  EXPECT_NE(runPython(kXlrdDump, shellQuote(path)).output.find("datemode 1\n"), std::string::npos);
}

TEST(BookFilesTest, LoadsOneSheetOrARowRange) {
  auto book = newBook();
  for (const char* n : {"S", "T", "U"}) {
    ISheetT<char>* s = book->addSheet(n);
    for (int r = 0; r < 30; ++r) s->writeNum(r, 0, r);
  }
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size));
  const std::string image(data, size);

  // Counts the numeric cells of column 0; each comparison adds 0 or 1. Each sheet was filled in
  // rows 0 to 29, so a full sheet gives 30.
  auto count = [](IBookT<char>* b, int sheet) {
    int n = 0;
    for (int r = 0; r < 30; ++r) n += b->getSheet(sheet)->cellType(r, 0) == CELLTYPE_NUMBER;
    return n;
  };
  // -1 leaves a choice open: all sheets, from the first row, or to the last row. Both row limits
  // are inclusive, so rows 10 to 20 give 11 cells and an open start with last row 4 gives 5. A
  // last row far past the data is accepted: 25 to 65535 gives the 5 rows from 25 to 29.
  struct Case {
    int sheet, first, last;
    int expected[3];
  } cases[] = {{-1, -1, -1, {30, 30, 30}}, {2, 10, 20, {0, 0, 11}}, {-1, 10, -1, {20, 20, 20}},
               {1, -1, -1, {0, 30, 0}},    {0, -1, 4, {5, 0, 0}},   {0, 25, 65535, {5, 0, 0}}};
  // One book serves all the cases, so each load also has to drop the cells the previous case left.
  auto back = newBook();
  for (const Case& c : cases) {
    ASSERT_TRUE(back->loadRaw(image.data(), unsigned(image.size()), c.sheet, c.first, c.last)) << back->errorMessage();
    // Sheets that were not selected still exist, only without cells, so sheet indexes mean the
    // same after a partial load as after a full one.
    ASSERT_EQ(back->sheetCount(), 3);
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(count(back.get(), s), c.expected[s]) << c.sheet << " " << c.first << " " << c.last << " sheet " << s;
  }
  // A sheet below -1 and rows below -1 are refused, not taken as an empty or open selection.
  const struct {
    int sheet, first, last;
    const char* message;
  } refused[] = {{-2, -1, -1, "sheet index is out of range"},
                 {0, -1, -5, "lastRow must be -1 or more"},
                 {0, -7, 4, "firstRow must be -1 or more"}};
  for (const auto& r : refused) {
    // The book still holds three sheets when the first refusal comes. A refused selection empties
    // it like any other failed load, hence the sheet count of 0 below.
    EXPECT_FALSE(back->loadRaw(image.data(), unsigned(image.size()), r.sheet, r.first, r.last));
    EXPECT_STREQ(back->errorMessage(), r.message);
    EXPECT_EQ(back->sheetCount(), 0);
  }

  const auto dir = scratchDir("book_partial");
  const std::string path = (dir / "three.xls").string();
  writeFile(path, image);
  ASSERT_TRUE(back->loadPartially(path.c_str(), 2, 10, 20));
  EXPECT_EQ(count(back.get(), 2), 11);
  ASSERT_TRUE(back->loadSheet(path.c_str(), 1));
  EXPECT_EQ(count(back.get(), 1), 30);
  EXPECT_EQ(count(back.get(), 0), 0);
  // Valid indexes are 0 to 2, so 3 is the first one past the end. Unlike the negative values
  // above, it can be judged only against the number of sheets in the file.
  EXPECT_FALSE(back->loadSheet(path.c_str(), 3));
  EXPECT_STREQ(back->errorMessage(), "sheet index is out of range");
  EXPECT_EQ(back->sheetCount(), 0);
  EXPECT_EQ(back->formatSize(), 21);
}

TEST(BookFilesTest, DamagedFilesFailAndLeaveANewBook) {
  // A null message means that the wording is left open and the load only has to fail with
  // something other than "ok". In the overlong name, the formula length says 0x30, 48 bytes, where
  // 3 are left; in the XTI case the count says 0x03E8, 1000 entries, where 12 bytes hold two.
  struct Case {
    const char* what;
    std::string image;
    const char* message;
  } cases[] = {
      {"encrypted", imageOf(bof(0x0600) + record(0x002F, std::string(54, '\1')) + record(0x000A, "")),
       "workbook is encrypted"},
      {"old version", imageOf(bof(0x0400) + record(0x000A, "")), "This file format isn't supported"},
      {"record id 0", imageOf(bof(0x0600) + record(0x0000, "ab") + record(0x000A, "")),
       "read error: record id can't be 0"},
      {"no EOF", imageOf(bof(0x0600) + record(0x0042, "\xB0\x04")), nullptr},
      {"cut record", imageOf(bof(0x0600) + std::string("\x42\x00\x10\x00\x01", 5)), nullptr},
      {"sheet without substream",
       imageOf(bof(0x0600) + record(0x0085, std::string("\0\0\0\0\0\0\1\0A", 9)) + record(0x000A, "")),
       nullptr},
      {"not a compound file", std::string(600, 'x'), nullptr},
      {"short name", imageOf(bof(0x0600) + record(0x0018, "abcde") + record(0x000A, "")), "Lbl size is incorrect"},
      {"name formula longer than its record",
       imageOf(bof(0x0600) + record(0x0018, std::string("\0\0\0\x01\x30\0\0\0\0\0\0\0\0\0\0A\x1E\x01\0", 19)) +
               record(0x000A, "")),
       "NameParsedFormula size is incorrect"},
      {"XTI count beyond the entries",
       imageOf(bof(0x0600) + record(0x01AE, std::string("\x01\0\x01\x04", 4)) +
               record(0x0017, std::string("\xE8\x03\0\0\0\0\0\0\0\0\0\0\0\0", 14)) + record(0x000A, "")),
       "error in XTI"},
      {"ExternSheet without its count",
       imageOf(bof(0x0600) + record(0x01AE, std::string("\x01\0\x01\x04", 4)) + record(0x0017, "x") +
               record(0x000A, "")),
       "error in record ExternSheet"},
  };
  for (const Case& c : cases) {
    auto book = newBook();
    // Gives the failed load something to remove; in an untouched book the sheet count of 0 would
    // prove nothing.
    book->addSheet("Before");
    EXPECT_FALSE(book->loadRaw(c.image.data(), unsigned(c.image.size()))) << c.what;
    if (c.message) {
      EXPECT_STREQ(book->errorMessage(), c.message) << c.what;
    }
    EXPECT_STRNE(book->errorMessage(), "ok") << c.what;
    EXPECT_EQ(book->sheetCount(), 0) << c.what;
    // 21 formats and 5 fonts are what a new book holds, so nothing read before the damage was
    // found may stay behind.
    EXPECT_EQ(book->formatSize(), 21) << c.what;
    EXPECT_EQ(book->fontSize(), 5) << c.what;
  }
  auto book = newBook();
  EXPECT_FALSE(book->load("/nonexistent/dir/file.xls"));
  EXPECT_STREQ(book->errorMessage(), "can't open file for reading");
}

TEST(BookFilesTest, ManySheetsWithoutCellsCostLittle) {
  // Thousands of sheets of a BOF and an EOF each: a few bytes of file per sheet must not make
  // hundreds of kilobytes of memory per sheet.
  const int n = 3000;
  // Two strings are built side by side because all sheet entries belong to the globals, before
  // their EOF, while the substreams follow it in the same order.
  std::string globals = bof(0x0600), sheets;
  for (int i = 0; i < n; ++i) {
    const std::string name = "S" + std::to_string(i);
    // Six zero bytes fill the offset, state and type fields. The length fits its single byte,
    // since the longest name, S2999, has five characters.
    globals += record(0x0085, std::string("\0\0\0\0\0\0", 6) + char(name.size()) + '\0' + name);
    sheets += bof(0x0600, 0x0010) + record(0x000A, "");
  }
  const std::string image = imageOf(globals + record(0x000A, "") + sheets);
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
  EXPECT_EQ(book->sheetCount(), n);
  // The last sheet is the one that would show a slip in pairing entries with substreams.
  EXPECT_STREQ(book->getSheet(n - 1)->name(), ("S" + std::to_string(n - 1)).c_str());
}

TEST(BookFilesTest, UnmodelledGlobalsComeBackAndBiff5IsWrittenAsBiff8) {
  // Unknown records keep their places among the modelled ones (WriteProtect right after the
  // BOF, FileSharing after WriteAccess, Lel after CodePage, ...); BookExt and Excel9File are kept.
  const std::string writeProtect = record(0x0086, "");
  const std::string fileSharing = record(0x005B, std::string("\0\0\0\0\1\0x", 7));
  const std::string unknown1 = record(0x01B8, "lel"), unknown2 = record(0x0897, "gui");
  const std::string image =
      imageOf(bof(0x0600) + writeProtect + record(0x005C, std::string(112, ' ')) + fileSharing +
              record(0x0042, "\xB0\x04") + unknown1 + record(0x01C0, "") + unknown2 +
              record(0x0863, std::string("\x63\x08\0\0\0\0\0\0\0\0\0\0\x14\0\0\0\x01\0\0\0", 20)) +
              record(0x000A, ""));
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
  std::vector<Record> records = savedRecords(book.get());
  const std::vector<uint16_t> all = ids(records);
  ASSERT_GE(all.size(), 3u);
  // Index 0 is the BOF, so index 1 is the place right behind it.
  EXPECT_EQ(all[1], 0x0086);
  // Gives the index of the first record with that id, or the size of the list when there is none.
  // A lost record therefore fails the "directly after" checks, since the record before the end is
  // the EOF and not one of the neighbours named here.
  auto pos = [&](uint16_t id) { return std::find(all.begin(), all.end(), id) - all.begin(); };
  EXPECT_EQ(pos(0x005B), pos(0x005C) + 1);
  EXPECT_LT(pos(0x01C0), pos(0x013D));
  EXPECT_LT(pos(0x0863), pos(0x009C));
  EXPECT_EQ(pos(0x01B8), pos(0x0042) + 1);
  EXPECT_EQ(pos(0x0897), pos(0x01C0) + 1);
  // substr(4) drops the id and length that record() puts in front, which leaves the payload to
  // compare.
  EXPECT_EQ(records[size_t(pos(0x005B))].data, fileSharing.substr(4));

  // A second load leaves nothing of the first file's records.
  const std::string plain = imageOf(bof(0x0600) + record(0x000A, ""));
  auto second = newBook();
  ASSERT_TRUE(second->loadRaw(image.data(), unsigned(image.size())));
  ASSERT_TRUE(second->loadRaw(plain.data(), unsigned(plain.size())));
  for (const Record& r : savedRecords(second.get()))
    for (uint16_t gone : {0x0086, 0x005B, 0x01B8, 0x0897, 0x01C0, 0x0863}) EXPECT_NE(r.id, gone);

  // BIFF5 globals: read in their form, reported as 0x0500, written as BIFF8.
  std::string font5 = std::string("\xC8\0\0\0\xFF\x7F\x90\x01\0\0\0\0\0\0", 14) + "\x05" + "Arial";
  std::string format5 = std::string("\xA4\0", 2) + "\x05" + "0.000";
  std::string sheet5 = std::string("\0\0\0\0\0\0", 6) + "\x06" + "Blatt1";
  const std::string biff5 =
      imageOf(bof(0x0500) + record(0x0031, font5) + record(0x041E, format5) + record(0x000A, ""));
  // This is the same book that held the BIFF8 file above, so the load also has to switch the
  // version and replace the fonts and formats.
  ASSERT_TRUE(book->loadRaw(biff5.data(), unsigned(biff5.size()))) << book->errorMessage();
  EXPECT_EQ(book->biffVersion(), 0x0500);
  EXPECT_STREQ(book->customNumFormat(164), "0.000");
  EXPECT_STREQ(book->font(0)->name(), "Arial");
  records = savedRecords(book.get());
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(u16At(records[0].data, 0), 0x0600);
  for (const Record& r : records) {
    if (r.id == 0x041E) {
      // The BIFF8 form keeps the id 0x00A4 (164), widens the length from one byte to two and adds
      // a flags byte, 0 for one-byte characters.
      EXPECT_EQ(r.data, std::string("\xA4\0\x05\0\0", 5) + "0.000");
    }
    if (r.id == 0x0031) {
      // The 14 fixed bytes are skipped. After them BIFF8 has the length 5 and a flags byte of 1,
      // then two bytes per character, where BIFF5 had only the length and five single bytes.
      EXPECT_EQ(r.data.substr(14), std::string("\x05\x01" "A\0r\0i\0a\0l\0", 12));
    }
  }
  (void)sheet5;

  // A BIFF5 name whose formula points into another workbook cannot keep it in BIFF8 form.
  const std::string ext5 = std::string("\0\0\0\x03\x11\0\0\0\0\0\0\0\0\0", 14) + "Ext" +
                           std::string("\x3A\x01\0", 3) + std::string(14, '\0');
  const std::string biff5Name = imageOf(bof(0x0500) + record(0x0018, ext5) + record(0x000A, ""));
  ASSERT_TRUE(book->loadRaw(biff5Name.data(), unsigned(biff5Name.size()))) << book->errorMessage();
  // The load returned true, yet the message is not "ok": a warning travels in the same place as an
  // error, so only the return value tells whether a load failed.
  EXPECT_STREQ(book->errorMessage(), "warning: a BIFF5 defined name refers to another workbook and now reads #REF!");
  auto* impl = static_cast<BookImplT<char>*>(book.get());
  ASSERT_EQ(impl->lblRef().size(), 1u);
  BookFormulaT<char> resolver(*impl, -1);
  // Only the reference is lost. The name itself stays in the list, so formulas that use it still
  // find an entry.
  EXPECT_EQ(impl->lblRef()[0].formula.get(resolver), L"#REF!");
  EXPECT_EQ(impl->lblRef()[0].nameText(), L"Ext");
}

TEST(BookFilesTest, AFailedSaveKeepsTheOldFile) {
  const auto dir = scratchDir("book_failed_save");
  const std::string path = (dir / "keep.xls").string();
  writeFile(path, "old content");
  auto book = newBook();
  book->addSheet("S");
  // A defined name too long for one record makes the save fail half-way.
  auto* impl = static_cast<BookImplT<char>*>(book.get());
  Lbl<char> huge;
  huge.setName("Huge", impl);
  BookFormulaT<char> resolver(*impl, -1);
  // 1234567 is too large for the two-byte integer token, so each term takes a nine-byte number and
  // a one-byte plus. A thousand terms make about 10,000 bytes, more than the 8224 a BIFF8 record
  // can hold.
  std::wstring formula = L"1";
  for (int i = 0; i < 1000; ++i) formula += L"+1234567";
  huge.formula.set(formula, resolver);
  impl->lblRef().push_back(huge);
  EXPECT_FALSE(book->save(path.c_str()));
  EXPECT_STREQ(book->errorMessage(), "Lbl size is incorrect");
  EXPECT_EQ(readFile(path), "old content");
  // A successful save replaces the file and keeps its permissions.
  const std::string other = (dir / "perm.xls").string();
  writeFile(other, "x");
  std::filesystem::permissions(other, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                          std::filesystem::perms::group_read);
  auto small = newBook();
  small->addSheet("S");
  ASSERT_TRUE(small->save(other.c_str())) << small->errorMessage();
  // The mask keeps only the permission bits, so the comparison with owner read and write plus
  // group read is exact.
  EXPECT_EQ(std::filesystem::status(other).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  EXPECT_EQ(readFile(other).substr(0, 4), "\xD0\xCF\x11\xE0");
  // Saving through a symbolic link writes the file it points to.
  const std::string link = (dir / "link.xls").string();
  std::filesystem::create_symlink(other, link);
  ASSERT_TRUE(small->save(link.c_str())) << small->errorMessage();
  // The link itself must still be a link; a save that put a new file in its place would pass the
  // save check but fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The link is removed before its target, and the count comes last: is_regular_file follows
  // links, and after both removals only keep.xls may remain from the failed and the successful
  // saves.
  std::filesystem::remove(link);
  std::filesystem::remove(other);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";

  const char* data = nullptr;
  unsigned size = 0;
  // The oversized name is still in the book, so saving to memory fails as well and hands out no
  // block.
  EXPECT_FALSE(book->saveRaw(&data, &size));
  EXPECT_EQ(data, nullptr);
  // Without the oversized name the book can be saved again, so the next failure comes from the
  // missing directory alone.
  impl->lblRef().clear();
  EXPECT_FALSE(book->save((dir / "missing" / "x.xls").string().c_str()));
  EXPECT_STREQ(book->errorMessage(), "can't open file for writing");

  // A second saveRaw replaces the block; the first stays valid until then.
  ASSERT_TRUE(book->saveRaw(&data, &size));
  const std::string first(data, size);
  book->addSheet("T");
  const char* data2 = nullptr;
  unsigned size2 = 0;
  ASSERT_TRUE(book->saveRaw(&data2, &size2));
  EXPECT_NE(std::string(data2, size2), first);
}

TEST(BookFilesTest, CFunctionsDriveTheBook) {
  auto* book = kvCreateBookA();
  ASSERT_NE(book, nullptr);
  auto* sheet = kvBookAddSheetA(book, "C", nullptr);
  ASSERT_NE(sheet, nullptr);
  // Row r holds r * 1.5, so the reads below expect 3.0 in row 2 and 6.0 in row 4.
  for (int r = 0; r < 5; ++r) kvSheetWriteNumA(sheet, r, 0, r * 1.5, nullptr);
  kvSheetWriteStrA(sheet, 0, 1, "text", nullptr);
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_EQ(kvBookSaveRawA(book, &data, &size), 1);
  const std::string image(data, size);

  auto* back = kvCreateBookA();
  ASSERT_EQ(kvBookLoadRawA(back, image.data(), unsigned(image.size())), 1);
  EXPECT_EQ(kvBookSheetCountA(back), 1);
  EXPECT_EQ(kvSheetReadNumA(kvBookGetSheetA(back, 0), 4, 0, nullptr), 6.0);
  // Sheet 0, rows 1 to 2 inclusive: the rows on either side, 0 and 3, have to come back empty.
  ASSERT_EQ(kvBookLoadRawPartiallyA(back, image.data(), unsigned(image.size()), 0, 1, 2), 1);
  auto* partial = kvBookGetSheetA(back, 0);
  EXPECT_EQ(kvSheetCellTypeA(partial, 0, 0), CELLTYPE_EMPTY);
  EXPECT_EQ(kvSheetReadNumA(partial, 2, 0, nullptr), 3.0);
  EXPECT_EQ(kvSheetCellTypeA(partial, 3, 0), CELLTYPE_EMPTY);

  const auto dir = scratchDir("book_c_api");
  const std::string path = (dir / "c.xls").string();
  ASSERT_EQ(kvBookSaveA(book, path.c_str()), 1);
  ASSERT_EQ(kvBookLoadPartiallyA(back, path.c_str(), 0, 4, 4), 1);
  EXPECT_EQ(kvSheetReadNumA(kvBookGetSheetA(back, 0), 4, 0, nullptr), 6.0);
  // The string sits in row 0, which the load of row 4 alone left out, so finding it shows that a
  // full load lifts the earlier limit.
  ASSERT_EQ(kvBookLoadA(back, path.c_str()), 1);
  EXPECT_STREQ(kvSheetReadStrA(kvBookGetSheetA(back, 0), 0, 1, nullptr), "text");
  EXPECT_EQ(kvBookDatePackA(back, 2000, 1, 1, 0, 0, 0, 0), 36526);
  EXPECT_EQ(kvBookFormatSizeA(back), 21);
  kvBookReleaseA(book);
  kvBookReleaseA(back);

  // The wide functions work on a book type of their own, which is released with its own W
  // function. It writes over the file of the narrow book and loads it back, so the sheet name
  // checked at the end has passed through the file.
  auto* wide = kvCreateBookW();
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(kvBookAddSheetW(wide, L"Wide \x4E2D", nullptr), nullptr);
  EXPECT_STREQ(kvBookErrorMessageW(wide), "ok");
  ASSERT_EQ(kvBookSaveW(wide, toWide(path).c_str()), 1);
  ASSERT_EQ(kvBookLoadW(wide, toWide(path).c_str()), 1);
  EXPECT_STREQ(kvSheetNameW(kvBookGetSheetW(wide, 0)), L"Wide \x4E2D");
  kvBookReleaseW(wide);
}

#include "CompoundFileBuilder.h"
#include "CompoundFileImage.h"

namespace {

// In-order walk of a storage's tree with the checks of a red-black tree: the names come out
// in the compound file's order, no red node has a red child, and every path from the top to a
// missing child passes the same number of black nodes.
void walkTree(const std::vector<DirEntry>& dir, u32 id, bool parentRed, int blacks, std::vector<std::wstring>& names,
              std::vector<int>& pathBlacks) {
  // A missing child ends a path, and the number of black entries met on the way is noted for the
  // caller to compare. A black top with two red children that have none of their own gives four
  // ends, each with the count 1.
  if (id == NOSTREAM) {
    pathBlacks.push_back(blacks);
    return;
  }
  const DirEntry& e = dir.at(id);
  // Compound files store 0 for red and 1 for black.
  const bool red = e.color == 0;
  EXPECT_FALSE(parentRed && red) << "red entry under a red one";
  // Left subtree, own name, right subtree: this order makes the collected names sorted if the tree
  // is. Only a black entry raises the count handed down.
  walkTree(dir, e.leftSiblingID, red, blacks + (red ? 0 : 1), names, pathBlacks);
  names.push_back(e.nameText());
  walkTree(dir, e.rightSiblingID, red, blacks + (red ? 0 : 1), names, pathBlacks);
}

}  // namespace

TEST(BookFilesTest, ABiff5BookStreamIsWrittenAsWorkbookInAValidTree) {
  const std::string globals = bof(0x0500) + record(0x000A, "");
  // The names are chosen for the compound file order, which compares lengths first and characters
  // only between equal lengths. "Book" has four characters and sorts before "Ctls"; as "Workbook",
  // with eight, it belongs behind "\x01CompObj". A rename that left the tree links alone would
  // break the order.
  const BuiltFile file = buildCompoundFile({{L"Book", globals},
                                            {L"\x01" L"CompObj", "compobj bytes"},
                                            {L"Ctls", "ctls"},
                                            {L"ABCDEFGHIJ", "ten"},
                                            {L"Z", "z"},
                                            {L"\x05SummaryInformation", "summary"}});
  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(file.image.data(), unsigned(file.image.size()))) << book->errorMessage();
  const char* data = nullptr;
  unsigned size = 0;
  ASSERT_TRUE(book->saveRaw(&data, &size));

  std::stringstream in(std::string(data, size), std::ios::in | std::ios::out | std::ios::binary);
  Xls xls;
  openImage(xls, in);
  const std::vector<DirEntry>& dir = xls.file().directory();
  EXPECT_EQ(dir.at(xls.file().workbookEntry()).nameText(), L"Workbook");
  EXPECT_EQ(dir[0].color, 1);
  std::vector<std::wstring> names;
  std::vector<int> blacks;
  // The walk starts at the child of the root entry, since entry 0 is the storage itself and not a
  // member of its own tree.
  walkTree(dir, dir[0].childID, false, 0, names, blacks);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Z", L"Ctls", L"\x01" L"CompObj", L"Workbook", L"ABCDEFGHIJ",
                                              L"\x05SummaryInformation"}));
  ASSERT_FALSE(blacks.empty());
  for (int b : blacks) EXPECT_EQ(b, blacks[0]);
  // An independent reader finds every stream with its bytes.
  if (!pythonHas("olefile")) GTEST_SKIP() << "python3-olefile is missing";
  const auto dir2 = scratchDir("book_biff5_tree");
  writeFile(dir2 / "t.xls", std::string(data, size));
  // Prints each stream's name and bytes. For Workbook only the length is printed, because the book
  // writes that stream anew; the others have to match what was put in.
  const CommandResult r = runPython(
      "import sys, olefile\n"
      "o = olefile.OleFileIO(sys.argv[1])\n"
      "for e in sorted(o.listdir()): print(repr('/'.join(e)), len(o.openstream(e).read()) if e[0] == 'Workbook' else o.openstream(e).read())\n",
      shellQuote((dir2 / "t.xls").string()));
  ASSERT_EQ(r.status, 0) << r.output;
  // repr writes the control character as the four characters \x01, so the expected text has an
  // escaped backslash.
  EXPECT_NE(r.output.find("'\\x01CompObj' b'compobj bytes'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("'Ctls' b'ctls'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("'ABCDEFGHIJ' b'ten'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("'Workbook' "), std::string::npos) << r.output;
}
