// The package of an .xlsx book: a new book's five parts, saving to memory and to files (with and
// without staging), loading whole, one sheet or a row range, and hostile packages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../../common/TestUtil.h"
#include "ZipBytes.h"
#include "xml/book/BinaryFile.h"
#include "xml/book/XMLBookImplT.h"
#include "xml/book/XMLBookProxy.h"
#include "xml/book/ZipReader.h"
#include "xml/book/ZipWriter.h"
#include "xml/sheet/XMLSheetImplT.h"
#include "xml/styles/Styles.h"

using namespace korvo;
using korvo_test::readFile;
using korvo_test::scratchDir;
using korvo_test::writeFile;

namespace {

using Book = XMLBookImplT<char, excelNormal_tag>;

// One zip entry as the tests see it: the name without a leading slash, and the uncompressed bytes.
struct Entry {
  std::string name;
  std::string bytes;
};

// Unpacks a package into its entries in the order they are stored. Tests compare that order, so
// the result must not be sorted.
std::vector<Entry> entriesOf(const std::string& package) {
  ZipReader zip(package.data(), unsigned(package.size()));
  std::vector<Entry> out;
  for (size_t i = 0; i < zip.size(); ++i) {
    const char* data = nullptr;
    size_t size = 0;
    zip.data(i, &data, &size);
    // ZipReader gives names with a leading slash ("/xl/workbook.xml"); substr(1) drops it here and
    // makePackage puts it back, so the two helpers use the same names.
    out.push_back({toUtf8(zip.name(i)).substr(1), std::string(data ? data : "", size)});
    // The caller owns the block that data() hands out and releases it with free; a null pointer is
    // fine there.
    std::free(const_cast<char*>(data));
  }
  return out;
}

// A missing entry gives "<absent>" and not an empty string, so that tests can tell a dropped part
// from one saved with no bytes. If a name occurs twice, the first entry is returned.
std::string entry(const std::vector<Entry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return e.bytes;
  return "<absent>";
}

// Saves to memory and copies the result, because the block belongs to the book and the next
// saveRaw releases it. A failed save is reported with the book's message but does not stop the
// calling test.
std::string saveRaw(IBookT<char>& book) {
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book.saveRaw(&data, &size)) << book.errorMessage();
  return std::string(data ? data : "", size);
}

// A package from (name, bytes) pairs, in that order.
std::string makePackage(const std::vector<Entry>& entries) {
  // A zip archive ends with its central directory, so the writer is closed before its bytes are
  // taken.
  ZipWriter zip;
  for (const auto& e : entries) zip.add(toWide("/" + e.name), e.bytes.data(), e.bytes.size());
  zip.close();
  return korvo_test::archiveBytes(zip);
}

// Content types for twoSheetPackage. "xl/no-type" has no extension and no Override, so nothing
// here gives it a type. Tests that add jpg or gif parts must add a Default for them.
const char* const kTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
    "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Default Extension=\"bin\" ContentType=\"application/octet-stream\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
    "officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd."
    "openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd."
    "openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-"
    "officedocument.spreadsheetml.calcChain+xml\"/></Types>";
// Two sheets with the second one active (activeTab counts from 0). calcPr has no fullCalcOnLoad,
// so a test can see the save add it, and extLst stands for markup that has to survive a save.
const char* const kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"1\"/></bookViews><sheets>"
    "<sheet name=\"One\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Two\" sheetId=\"2\" "
    "r:id=\"rId2\"/></sheets><calcPr calcId=\"191029\"/><extLst><ext uri=\"{X}\"/></extLst>"
    "</workbook>";
// Targets are relative to the folder of the workbook part: "worksheets/sheet1.xml" means
// "/xl/worksheets/sheet1.xml". rId3 names the calculation chain, which a save must drop together
// with its part and its content type.
const char* const kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>";
// Rows 1, 11 and 30 have the zero-based indexes 0, 10 and 29, so a load limited to rows 10 to 20
// finds just the middle one.
const char* const kSheet =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"11\"><c r=\"A11\"><v>11</v></c></row>"
    "<row r=\"30\"><c r=\"A30\"><v>30</v></c></row></sheetData></worksheet>";
// A PNG header with a 3 x 2 image.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x02", 24);

// Tests change entries by position: 0 is the content types, 1 the workbook relationships, 2 the
// workbook, 3 and 4 the sheets. Add new entries at the end, or those tests will edit the wrong
// part.
std::vector<Entry> twoSheetPackage() {
  return {{"[Content_Types].xml", kTypes},
          {"xl/_rels/workbook.xml.rels", kWorkbookRels},
          {"xl/workbook.xml", kWorkbook},
          {"xl/worksheets/sheet1.xml", kSheet},
          {"xl/worksheets/sheet2.xml", kSheet},
          {"xl/calcChain.xml", "<calcChain/>"},
          {"xl/media/image7.png", kPng},
          {"docProps/unknown.bin", "kept as bytes"},
          {"xl/no-type", "kept"}};
}

}  // namespace

TEST(BookPackage, NewBookHasFivePartsInMapOrder) {
  Book book;
  EXPECT_STREQ(book.errorMessage(), "ok");
  const auto entries = entriesOf(saveRaw(book));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels",
                                             "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                             "xl/workbook.xml"}));
  const std::string workbook = entry(entries, "xl/workbook.xml");
  // The exact run of elements is compared, so it also fixes that a book without sheets writes an
  // empty sheets element, placed between workbookPr and calcPr.
  EXPECT_NE(workbook.find("<workbookPr/><sheets/><calcPr calcId=\"125725\" fullCalcOnLoad=\"true\"/>"),
            std::string::npos)
      << workbook;
  // The same workbook is named from two levels: the package relationships give a path from the
  // root, the workbook's own give one from the xl folder, hence "styles.xml" without "xl/".
  EXPECT_NE(entry(entries, "_rels/.rels").find("Target=\"xl/workbook.xml\""), std::string::npos);
  EXPECT_NE(entry(entries, "xl/_rels/workbook.xml.rels").find("Target=\"styles.xml\""),
            std::string::npos);
  // A second call releases the first block and gives the same package.
  const std::string again = saveRaw(book);
  EXPECT_EQ(entriesOf(again).size(), 5u);
  // Repeated calls must give the same object. If styles() built a new part each time, changes made
  // through an earlier pointer would be lost.
  EXPECT_EQ(book.styles(), book.styles());
  EXPECT_EQ(book.contentTypes()->root.size_Override(), 2u);
}

TEST(BookPackage, LoadKeepsUnmodelledPartsAndSaveDropsCalcChainOnly) {
  Book book;
  const std::string package = makePackage(twoSheetPackage());
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  EXPECT_EQ(book.sheetCount(), 2);
  // The value comes from activeTab="1" in kWorkbook.
  EXPECT_EQ(book.activeSheet(), 1);
  // Pictures are indexed from 0 in the book, whatever number their file name carries: image7.png
  // is picture 0 here.
  ASSERT_EQ(book.pictureSize(), 1);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_EQ(book.getPicture(0, &data, &size), PICTURETYPE_PNG);
  EXPECT_EQ(std::string(data, size), kPng);
  // One picture gives index 0 as the only valid one, so 1 is the first index past the end.
  EXPECT_EQ(book.getPicture(1, &data, &size), PICTURETYPE_ERROR);
  EXPECT_STREQ(book.errorMessage(), "index is out of range");

  const auto entries = entriesOf(saveRaw(book));
  EXPECT_EQ(entry(entries, "xl/calcChain.xml"), "<absent>");
  EXPECT_EQ(entry(entries, "xl/no-type"), "kept");  // no content type, still kept as bytes
  EXPECT_EQ(entry(entries, "docProps/unknown.bin"), "kept as bytes");
  EXPECT_EQ(entry(entries, "xl/media/image7.png"), kPng);
  // Dropping the part is not enough: an Override or a relationship left behind would name a part
  // that the package no longer has.
  EXPECT_EQ(entry(entries, "[Content_Types].xml").find("calcChain"), std::string::npos);
  EXPECT_EQ(entry(entries, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  const std::string workbook = entry(entries, "xl/workbook.xml");
  // The calcId of the loaded file is kept, not replaced by the 125725 that a new book gets; the
  // save adds only the request for a full calculation.
  EXPECT_NE(workbook.find("<calcPr calcId=\"191029\" fullCalcOnLoad=\"true\"/>"), std::string::npos);
  EXPECT_NE(workbook.find("<extLst><ext uri=\"{X}\"/></extLst>"), std::string::npos) << workbook;
  // Parts in path order; "xl/_rels/workbook.xml.rels" before "xl/workbook.xml".
  EXPECT_EQ(entries[0].name, "[Content_Types].xml");
  // Starts at 2 so that the first pair compared is entries 1 and 2: the content types come first
  // by rule, not by their place in the sorting. The strict comparison also catches an entry
  // written twice.
  for (size_t i = 2; i < entries.size(); ++i)
    EXPECT_LT(sicmp2(toWide(entries[i - 1].name), toWide(entries[i].name)), 0);
}

TEST(BookPackage, ImagesWhoseHeaderDoesNotReadStayAsBytes) {
  auto entries = twoSheetPackage();
  std::string types = kTypes;
  // Gives both new files an image content type, so that they stay bytes because of their headers
  // and not because their type is unknown. Inserting with a replaced length of 0 leaves the other
  // defaults as they are.
  types.replace(types.find("<Default Extension=\"bin\""), 0,
                "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"
                "<Default Extension=\"gif\" ContentType=\"image/gif\"/>");
  entries[0].bytes = types;
  const std::string badJpg = "not a jpeg at all";
  // The signature and the first fields are there, but the data stops after 15 bytes, before any
  // image. The explicit length is needed because of the zero bytes inside.
  const std::string badGif = std::string("GIF89a\x01\0\x01\0\0\0\0\x21\xF9", 15);
  entries.push_back({"xl/media/image1.jpg", badJpg});
  entries.push_back({"xl/media/image2.gif", badGif});
  const std::string package = makePackage(entries);
  Book book;
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  EXPECT_EQ(book.pictureSize(), 1);  // only the PNG reads as a picture
  const auto saved = entriesOf(saveRaw(book));
  EXPECT_EQ(entry(saved, "xl/media/image1.jpg"), badJpg);
  EXPECT_EQ(entry(saved, "xl/media/image2.gif"), badGif);
  EXPECT_EQ(entry(saved, "xl/media/image7.png"), kPng);
}

TEST(BookPackage, LoadSheetAndRowRanges) {
  const std::string package = makePackage(twoSheetPackage());
  Book book;
  // The fourth argument of the load, here 1, picks one sheet by its zero-based position in the
  // workbook. That sheet becomes sheet 0 of the loaded book, so the active index goes from 1 to 0.
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()), 1)) << book.errorMessage();
  EXPECT_EQ(book.sheetCount(), 1);
  EXPECT_EQ(book.activeSheet(), 0);
  // The part of the sheet left out must not be in the book at all, not merely be missing from the
  // sheet list.
  EXPECT_EQ(book.getXml<XFile>(L"/xl/worksheets/sheet1.xml"), nullptr);
  EXPECT_NE(book.getXml<XFile>(L"/xl/worksheets/sheet2.xml"), nullptr);
  ISheetT<char>* sheet = book.getSheet(0);
  ASSERT_NE(sheet, nullptr) << book.errorMessage();
  EXPECT_EQ(book.root.get_sheets().get_sheet(0).get_name(), L"Two");

  // With two sheets, 2 is the first invalid index. The same book object is loaded again below, so
  // a failed load must not spoil the next one.
  EXPECT_FALSE(book.loadRaw(package.data(), unsigned(package.size()), 2));
  EXPECT_STREQ(book.errorMessage(), "sheet index is out of range");

  // A sheet index of -1 loads both sheets, with the row range 10 to 20 applied to each.
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()), -1, 10, 20));
  ASSERT_EQ(book.sheetCount(), 2);
  for (int s = 0; s < 2; ++s) {
    sheet = book.getSheet(s);
    ASSERT_NE(sheet, nullptr);
    // Row 11 of the file is index 10. lastRow is one past the last row that was read, hence 11;
    // rows 1 and 30 lie outside the range and must not widen it.
    EXPECT_EQ(sheet->firstRow(), 10) << s;
    EXPECT_EQ(sheet->lastRow(), 11) << s;
  }

  // The workbook relationships after the workbook part: the selection is made at the end.
  auto late = twoSheetPackage();
  // Until the relationships are read, an r:id in the workbook cannot be turned into a part path,
  // so a loader that picked sheets while reading the workbook would fail here.
  std::swap(late[1], late[2]);
  const std::string latePackage = makePackage(late);
  ASSERT_TRUE(book.loadRaw(latePackage.data(), unsigned(latePackage.size()), 0));
  EXPECT_EQ(book.sheetCount(), 1);
  EXPECT_EQ(book.getXml<XFile>(L"/xl/worksheets/sheet2.xml"), nullptr);
  // The index check must hold in this order of entries too, with the same message.
  EXPECT_FALSE(book.loadRaw(latePackage.data(), unsigned(latePackage.size()), 2));
  EXPECT_STREQ(book.errorMessage(), "sheet index is out of range");
}

// After loading one sheet, the saved workbook part, its relationships and the content types
// name that sheet only; names local to the others go and the kept sheet's become local to 0.
TEST(BookPackage, OneSheetLoadSavesAConsistentPackage) {
  // Relationship parts without content are enough, since the test looks only at whether they are
  // present after the save.
  const char* const kSheetRels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "</Relationships>";
  // Four combinations: either sheet kept, with the workbook relationships stored before or after
  // the workbook part.
  for (const bool late : {false, true}) {
    for (int keep = 0; keep < 2; ++keep) {
      SCOPED_TRACE(std::to_string(keep) + (late ? " late" : ""));
      auto entries = twoSheetPackage();
      std::string workbook = kWorkbook;
      // Adds one name local to each sheet. Both refer to their own sheet, so the text after
      // localSheetId shows which of the two survived.
      workbook.replace(workbook.find("<calcPr"), 0,
                       "<definedNames><definedName name=\"a\" localSheetId=\"0\">One!$A$1"
                       "</definedName><definedName name=\"b\" localSheetId=\"1\">Two!$A$1"
                       "</definedName></definedNames>");
      entries[2].bytes = workbook;
      entries.push_back({"xl/worksheets/_rels/sheet1.xml.rels", kSheetRels});
      entries.push_back({"xl/worksheets/_rels/sheet2.xml.rels", kSheetRels});
      // The swap must follow the edit of entries[2] above; done earlier, position 2 would hold the
      // relationships and the workbook text would overwrite them.
      if (late) std::swap(entries[1], entries[2]);
      const std::string package = makePackage(entries);
      Book book;
      ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()), keep, 1, 20))
          << book.errorMessage();
      const auto saved = entriesOf(saveRaw(book));
      // For keep 0 these are sheet1.xml and sheet2.xml; for keep 1 they are sheet2.xml (1 + 1) and
      // sheet1.xml (2 - 1). The part keeps its file name although its index in the book becomes 0.
      const std::string kept = "sheet" + std::to_string(keep + 1) + ".xml";
      const std::string gone = "sheet" + std::to_string(2 - keep) + ".xml";
      const std::string types = entry(saved, "[Content_Types].xml");
      const std::string rels = entry(saved, "xl/_rels/workbook.xml.rels");
      const std::string wb = entry(saved, "xl/workbook.xml");
      EXPECT_NE(types.find(kept), std::string::npos) << types;
      EXPECT_EQ(types.find(gone), std::string::npos) << types;
      EXPECT_NE(rels.find(kept), std::string::npos) << rels;
      EXPECT_EQ(rels.find(gone), std::string::npos) << rels;
      // The sheet's own relationships part must go with it; left alone, it would belong to no
      // part.
      EXPECT_EQ(entry(saved, "xl/worksheets/" + gone), "<absent>");
      EXPECT_EQ(entry(saved, "xl/worksheets/_rels/" + gone + ".rels"), "<absent>");
      EXPECT_NE(entry(saved, "xl/worksheets/_rels/" + kept + ".rels"), "<absent>");
      const std::string name = keep == 0 ? "One" : "Two";
      EXPECT_NE(wb.find("<sheet name=\"" + name + "\""), std::string::npos) << wb;
      EXPECT_EQ(wb.find("<sheet name=\"" + std::string(keep == 0 ? "Two" : "One")),
                std::string::npos) << wb;
      // For keep 1, the name b was local to sheet 1 and must now read localSheetId="0">Two!$A$1.
      // An index left at 1 would point past the one sheet in the workbook.
      EXPECT_NE(wb.find("localSheetId=\"0\">" + name + "!$A$1"), std::string::npos) << wb;
      EXPECT_EQ(wb.find("localSheetId=\"1\""), std::string::npos) << wb;
      // Every worksheet override names a part that is in the package.
      for (const auto& e : saved) {
        // The relationship parts lie under "worksheets/_rels/" and do not match this text, so just
        // the sheet parts are compared.
        if (e.name.find("worksheets/sheet") != std::string::npos) {
          EXPECT_EQ(e.name, "xl/worksheets/" + kept);
        }
      }
    }
  }
}

TEST(BookPackage, FilesWithAndWithoutStagingGiveTheSameEntries) {
  const auto dir = scratchDir("BookPackageFiles");
  Book book;
  ASSERT_NE(book.addSheet("Data"), nullptr) << book.errorMessage();
  book.getSheet(0)->writeStr(0, 0, "text");
  // The capitals are deliberate input: the extension must be recognised whatever its case, which
  // the content type checked further down shows.
  const std::string plain = (dir / "plain.XLTM").string();
  const std::string staged = (dir / "staged.xlsx").string();
  ASSERT_TRUE(book.save(plain.c_str())) << book.errorMessage();
  EXPECT_FALSE(book.isTemplate());  // the macro-enabled template is not counted
  // The second argument asks for a save through a staging file; the entries must come out the same
  // as those written without one.
  ASSERT_TRUE(book.save(staged.c_str(), true)) << book.errorMessage();
  auto a = entriesOf(readFile(plain));
  auto b = entriesOf(readFile(staged));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    // The content types are left out of the comparison because the extension decides the type of
    // the workbook part, and the two files differ in it: xltm against xlsx.
    if (a[i].name != "[Content_Types].xml") {
      EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].name;
    }
  }
  EXPECT_NE(entry(a, "[Content_Types].xml").find("template.macroEnabled.main+xml"),
            std::string::npos);
  // A new file gets the permissions of any new file; a replaced one keeps its own.
  const mode_t mask = umask(022);
  umask(mask);
  // With a mask of 022, for example, the mode is 0644. A save that goes through a private
  // temporary file and keeps its narrower mode would fail here.
  EXPECT_EQ(std::filesystem::status(staged).permissions(),
            std::filesystem::perms(0666 & ~mask));
  std::filesystem::permissions(plain, std::filesystem::perms(0640));
  ASSERT_TRUE(book.save(plain.c_str()));
  EXPECT_EQ(std::filesystem::status(plain).permissions(), std::filesystem::perms(0640));
  // Nothing but the two outputs is left in the folder: no staging or half-written file.
  size_t files = 0;
  // Counts the directory entries; the cast silences the warning about the unused loop variable.
  for (const auto& f : std::filesystem::directory_iterator(dir)) (void)f, ++files;
  EXPECT_EQ(files, 2u);

  // The package itself is refused as staging file, and stays as it was.
  const std::string before = readFile(staged);
  Book refused;
  // Staging would overwrite the very file being read, so the load has to notice this before it
  // writes anything.
  EXPECT_FALSE(refused.load(staged.c_str(), staged.c_str()));
  EXPECT_STREQ(refused.errorMessage(), "the temporary file is the file being loaded");
  EXPECT_EQ(readFile(staged), before);
  // Loading with a staging file gives the same book and removes the file.
  const std::string temp = (dir / "stage.tmp").string();
  Book loaded;
  ASSERT_TRUE(loaded.load(staged.c_str(), temp.c_str())) << loaded.errorMessage();
  EXPECT_FALSE(std::filesystem::exists(temp));
  ASSERT_NE(loaded.getSheet(0), nullptr);
  // A failed load that staged entries removes the file too; one that failed before staging
  // anything leaves a file the caller had there.
  Book failing;
  auto damaged = twoSheetPackage();
  // Position 4 is the second sheet. The entries before it are good, so the staging file is already
  // in use when the load fails.
  damaged[4].bytes = "<worksheet";
  writeFile(dir / "damaged.xlsx", makePackage(damaged));
  EXPECT_FALSE(failing.load((dir / "damaged.xlsx").string().c_str(), temp.c_str()));
  EXPECT_FALSE(std::filesystem::exists(temp));
  // The staging name is now a file of the caller's own. The package does not exist, so the load
  // fails before it stages an entry and has no right to remove that file.
  writeFile(temp, "callers");
  EXPECT_FALSE(failing.load((dir / "absent.xlsx").string().c_str(), temp.c_str()));
  EXPECT_EQ(readFile(temp), "callers");
  std::filesystem::remove(temp);
  std::filesystem::remove(dir / "damaged.xlsx");
  // Read last on purpose: the staging file is long gone, so the book must hold its content in
  // memory.
  EXPECT_STREQ(loaded.getSheet(0)->readStr(0, 0), "text");
}

// Strings read back through the char interface, plain, non-ASCII, escaped and with
// underscores, and a pointer that stays valid across reads that do not change the text.
TEST(BookPackage, StringsReadBackThroughTheCharInterface) {
  Book written;
  ISheetT<char>* sheet = written.addSheet("S");
  ASSERT_NE(sheet, nullptr);
  // The literal "a\x01" "b" is split because in "\x01b" the b would count as a hex digit and give
  // one character, 0x1b. "x_x0041_y" contains what looks like the escape for "A" and must not come
  // back as "xAy"; "_x005F_" looks like the escape of the underscore itself.
  const std::string texts[] = {"plain", "caf\xc3\xa9 \xe2\x82\xac", std::string("a\x01" "b"), "under_score",
                               "x_x0041_y", "_x005F_"};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(sheet->writeStr(i, 0, texts[i].c_str())) << written.errorMessage();
  ASSERT_TRUE(sheet->writeNum(0, 1, 2.5));
  const std::string package = saveRaw(written);
  Book book;
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  ISheetT<char>* loaded = book.getSheet(0);
  ASSERT_NE(loaded, nullptr);
  for (int i = 0; i < 6; ++i) {
    const char* text = loaded->readStr(i, 0);
    ASSERT_NE(text, nullptr) << book.errorMessage();
    EXPECT_EQ(std::string(text), texts[i]) << i;
  }
  // Holds on to the pointer while the calls below read a number and a cell type, then compares the
  // text again: those reads must not release or overwrite it.
  const char* kept = loaded->readStr(1, 0);
  EXPECT_EQ(loaded->readNum(0, 1), 2.5);
  EXPECT_EQ(loaded->cellType(1, 0), CELLTYPE_STRING);
  EXPECT_EQ(std::string(kept), texts[1]);
  // A number read as text gives its decimal form with a point.
  EXPECT_EQ(loaded->readStr(0, 1), std::string("2.5"));
  // A cell that does not exist gives null and a message, so a caller can tell it from an empty
  // string.
  EXPECT_EQ(loaded->readStr(9, 0), nullptr);
  EXPECT_STREQ(book.errorMessage(), "cell is not found");
}

TEST(BookPackage, FailedSaveKeepsTheExistingFile) {
  const auto dir = scratchDir("BookPackageFailedSave");
  const auto target = dir / "keep.xlsx";
  writeFile(target, "precious");
  Book book;
  // A text XML cannot carry makes the workbook part fail to serialise.
  ASSERT_NE(book.addSheet("S"), nullptr);
  // Sets the name directly in the model. XML 1.0 has no way to write the character U+0001, not
  // even as a reference, so the error shows up only when the part is written.
  book.root.get_sheets().get_sheet(0).set_name(std::wstring(L"bad\x01name"));
  EXPECT_FALSE(book.save(target.string().c_str()));
  EXPECT_EQ(readFile(target), "precious");
  size_t files = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) (void)f, ++files;
  // Still one file: whatever the failed save had begun to write has been removed.
  EXPECT_EQ(files, 1u);
  // An existing file named like the staging file is not touched either.
  writeFile(dir / "korvo-temp.xml", "mine");
  // The same book must be able to save once the name is mended; the failure may not leave it in a
  // broken state.
  book.root.get_sheets().get_sheet(0).set_name(L"good");
  EXPECT_TRUE(book.save(target.string().c_str(), true)) << book.errorMessage();
  EXPECT_EQ(readFile(dir / "korvo-temp.xml"), "mine");
}

TEST(BookPackage, HostilePackagesGiveMessages) {
  auto base = twoSheetPackage();
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    const char* message;  // null: any message
  };
  // Drops one entry but leaves what refers to it. Without the workbook, for example, the content
  // types still name it and its relationships are still present.
  auto without = [&](const std::string& name) {
    std::vector<Entry> out;
    for (const auto& e : base)
      if (e.name != name) out.push_back(e);
    return out;
  };
  auto replaced = [&](const std::string& name, const std::string& bytes) {
    auto out = base;
    for (auto& e : out)
      if (e.name == name) e.bytes = bytes;
    return out;
  };
  // Three wrong targets: rId1 climbs above the package root, rId2 asks for shared strings but
  // names the workbook part, and rId3 asks for styles but names this relationships part.
  const std::string outside =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"../../../etc/passwd\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/sharedStrings\" Target=\"/xl/workbook.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/styles\" Target=\"_rels/workbook.xml.rels\"/></Relationships>";
  // Exact messages are expected where the book itself finds that something is absent or empty. For
  // malformed XML and for a document type with an entity it is enough that the load fails with
  // some message.
  const Case cases[] = {
      {"no content types", without("[Content_Types].xml"), "content types part is not found"},
      {"no workbook", without("xl/workbook.xml"), "workbook main xml file is not found"},
      {"no workbook rels", without("xl/_rels/workbook.xml.rels"),
       "workbook relationships not found"},
      {"empty drawing-free part", replaced("xl/worksheets/sheet1.xml", ""), "data is empty"},
      {"not xml", replaced("xl/workbook.xml", "<<<"), nullptr},
      {"entity", replaced("xl/workbook.xml", "<!DOCTYPE x [<!ENTITY a \"b\">]><x/>"), nullptr},
  };
  for (const auto& c : cases) {
    const std::string package = makePackage(c.entries);
    Book book;
    EXPECT_FALSE(book.loadRaw(package.data(), unsigned(package.size()))) << c.what;
    if (c.message) {
      EXPECT_STREQ(book.errorMessage(), c.message) << c.what;
    } else {
      EXPECT_STRNE(book.errorMessage(), "ok") << c.what;
    }
  }
  // Targets outside the package, pointing at parts of another kind, or at the rels part itself
  // (a cycle) find nothing, and the book still works.
  const std::string package = makePackage(replaced("xl/_rels/workbook.xml.rels", outside));
  Book book;
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  // The target exists but is a part of another kind. The lookup must check the type of what it
  // finds and give null, not treat the workbook as shared strings.
  EXPECT_EQ(book.sharedStringsPart(), nullptr);
  // The load itself succeeds; the bad target shows only when the sheet is asked for.
  EXPECT_EQ(book.getSheet(0), nullptr);
  EXPECT_STREQ(book.errorMessage(), "sheet not found");
  // Styles are available although their relationship leads to the wrong part, so callers need not
  // expect null here.
  EXPECT_NE(book.styles(), nullptr);
  // A sheet whose relationship names the workbook part itself, or the workbook's own
  // relationships: deleting it keeps those parts, and the book still saves.
  std::string selfRels = kWorkbookRels;
  // Both old targets are 21 characters long ("worksheets/" is 11 and "sheet2.xml" is 10).
  // Afterwards sheet 0 leads to the workbook part and sheet 1 to its relationships.
  selfRels.replace(selfRels.find("worksheets/sheet2.xml"), 21, "_rels/workbook.xml.rels");
  selfRels.replace(selfRels.find("worksheets/sheet1.xml"), 21, "workbook.xml");
  const std::string self = makePackage(replaced("xl/_rels/workbook.xml.rels", selfRels));
  for (int victim : {0, 1}) {
    // A fresh book for each victim, so that the second deletion is not affected by the first.
    Book book2;
    ASSERT_TRUE(book2.loadRaw(self.data(), unsigned(self.size())));
    // The target is not a sheet part, so the type is reported as other; the entry in the sheet
    // list can still be deleted.
    EXPECT_EQ(book2.sheetType(victim), SHEETTYPE_OTHER);
    EXPECT_TRUE(book2.delSheet(victim)) << book2.errorMessage();
    const auto saved = entriesOf(saveRaw(book2));
    // Deleting a sheet normally removes its part. Here that would take away the workbook or its
    // relationships, and the package could not be opened again.
    EXPECT_NE(entry(saved, "xl/workbook.xml"), "<absent>") << victim;
    EXPECT_NE(entry(saved, "xl/_rels/workbook.xml.rels"), "<absent>") << victim;
  }
  // Three failures of different kinds: a zip signature followed by rubbish, no data, and a path
  // that does not exist. The 11 is 4 signature bytes plus the 7 of "garbage".
  EXPECT_FALSE(book.loadRaw("PK\3\4garbage", 11));
  EXPECT_FALSE(book.loadRaw(nullptr, 0));
  EXPECT_FALSE(book.load("/nonexistent/file.xlsx"));
  // A failed load leaves a book that refuses work with a message instead of crashing.
  EXPECT_EQ(book.addSheet("x"), nullptr);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_FALSE(book.saveRaw(&data, &size));
}

TEST(BookPackage, NumericLocaleIsRestoredAfterLoadsAndSaves) {
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string it returned.
  const std::string saved = before ? before : "";
  Book book;
  saveRaw(book);
  // One byte is no package, so this load fails; the locale has to be right on the error path as
  // well as after the successful save.
  book.loadRaw("x", 1);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), saved);
}

// Loads and saves never touch the process's numeric locale, not even for a moment (another
// thread formatting numbers meanwhile would see it change), and still write "." decimals.
TEST(BookPackage, CommaDecimalLocaleIsLeftAloneAndNumbersKeepTheirPoint) {
  const std::string original = std::setlocale(LC_NUMERIC, nullptr);
  // The same locale goes by two spellings on different systems. Without either, the test is
  // skipped, since a locale with a decimal point would prove nothing.
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!german) german = std::setlocale(LC_NUMERIC, "de_DE.utf8");
  if (!german) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  const std::string name = german;
  // Puts the first locale back when the test is left, also when a failed ASSERT returns early;
  // otherwise later tests would run with decimal commas.
  struct Restore {
    std::string name;
    ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
  } restore{original};

  std::atomic<bool> done{false};
  std::atomic<bool> changed{false};
  // Compares the name without pause while the main thread saves and loads. A check afterwards
  // would miss a locale that was switched and restored within one call.
  std::thread watcher([&] {
    // Only reads the locale name: nothing in the process sets it while the loop runs.
    while (!done) {
      const char* now = std::setlocale(LC_NUMERIC, nullptr);
      if (!now || name != now) changed = true;
    }
  });
  const std::string dir = scratchDir("numeric-locale");
  const std::string file = dir + "/n.xlsx";
  std::string package;
  // Twenty rounds give the watcher many chances to catch a short change. Odd rounds save through a
  // staging file and even ones without, so both ways are watched.
  for (int round = 0; round < 20; ++round) {
    Book book;
    ISheetT<char>* sheet = book.addSheet("S");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->writeNum(1, 1, 1.5));
    // A column width with a fraction, because widths are written as numbers too; formatted by the
    // locale it would start with "12,", which is looked for at the end.
    ASSERT_TRUE(sheet->setCol(2, 2, 12.25));
    package = saveRaw(book);
    ASSERT_TRUE(book.save(file.c_str(), round % 2 == 1)) << book.errorMessage();
    Book again;
    ASSERT_TRUE(again.load(file.c_str())) << again.errorMessage();
    EXPECT_EQ(again.getSheet(0)->readNum(1, 1), 1.5);
    ASSERT_TRUE(again.loadRaw(package.data(), unsigned(package.size()))) << again.errorMessage();
  }
  // The flag must be set before the join, or the watcher would loop on and the join would not
  // return.
  done = true;
  watcher.join();
  EXPECT_FALSE(changed);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), name);
  // The package of the last round is searched as text, because a reader with the same locale fault
  // as the writer would hide a comma.
  const std::string sheet = entry(entriesOf(package), "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<v>1.5</v>"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("1,5"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("12,"), std::string::npos) << sheet;
}

// A worksheet keeps its alternate content (controls), mc:Ignorable attributes and extLst
// through a load, an edit and a save.
TEST(BookPackage, WorksheetKeepsForeignMarkupOnSave) {
  auto entries = twoSheetPackage();
  // Position 3 is the first sheet. The text mixes what the sheet models with attributes and
  // elements from other namespaces, in the places where they occur in real files.
  entries[3].bytes =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
      "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
      "mc:Ignorable=\"x14ac\"><sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
      "<sheetData><row r=\"1\" spans=\"1:1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\"><v>1</v></c></row>"
      "</sheetData><controls><mc:AlternateContent><mc:Choice Requires=\"x14\" "
      "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
      "<control shapeId=\"1025\" r:id=\"rId9\" name=\"Button 1\"/></mc:Choice>"
      "</mc:AlternateContent></controls><extLst><ext uri=\"{Y}\"><x14ac:z/></ext></extLst>"
      "</worksheet>";
  const std::string package = makePackage(entries);
  Book book;
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  // Writes to A3, a row the file does not have, so the saved part contains an edit and cannot be
  // the loaded text handed back.
  ASSERT_TRUE(book.getSheet(0)->writeNum(2, 0, 2)) << book.errorMessage();
  const std::string saved = entry(entriesOf(saveRaw(book)), "xl/worksheets/sheet1.xml");
  // The row is expected without its spans attribute, between r and dyDescent. In the input,
  // xmlns:x14 stands between Requires and the control; here Requires comes last in the tag, so a
  // namespace declaration may move while the content stays the same.
  for (const char* kept : {"mc:Ignorable=\"x14ac\"", "x14ac:dyDescent=\"0.25\"/>",
                           "<row r=\"1\" x14ac:dyDescent=\"0.25\">", "<controls><mc:AlternateContent>",
                           "Requires=\"x14\"><control shapeId=\"1025\"", "name=\"Button 1\"",
                           "<extLst><ext uri=\"{Y}\"><x14ac:z/></ext></extLst>"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
  EXPECT_EQ(saved.find("spans"), std::string::npos) << saved;  // derived, and stale after edits
}

// Markup the workbook part does not model is written back as read, mc:Ignorable together with
// what it excuses, and reads back the same.
TEST(BookPackage, WorkbookKeepsForeignMarkupOnSave) {
  auto entries = twoSheetPackage();
  std::string workbook = kWorkbook;
  workbook.replace(workbook.find("<bookViews>"), 0,
                   "<workbookPr/><mc:AlternateContent><mc:Choice Requires=\"x15\">"
                   "<x15ac:absPath xmlns:x15ac=\"http://schemas.microsoft.com/office/"
                   "spreadsheetml/2010/11/ac\" url=\"/tmp/\"/></mc:Choice></mc:AlternateContent>"
                   "<x:extra xmlns:x=\"urn:x\"><x:deep/></x:extra>");
  // The first ">" closes the workbook start tag, so the new attributes land inside it.
  // mc:Ignorable names the prefix x15, which must stay declared on saving or the attribute would
  // refer to nothing.
  workbook.replace(workbook.find(">"), 0,
                   " xmlns:y=\"urn:y\" y:attr=\"1\" xmlns:mc=\"http://schemas.openxmlformats.org/"
                   "markup-compatibility/2006\" xmlns:x15=\"http://schemas.microsoft.com/office/"
                   "spreadsheetml/2010/11/main\" mc:Ignorable=\"x15\"");
  entries[2].bytes = workbook;
  const std::string package = makePackage(entries);
  Book book;
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  const std::string again = saveRaw(book);
  const std::string saved = entry(entriesOf(again), "xl/workbook.xml");
  // The searches are for fragments, and "<mc:AlternateContent" has no closing bracket, because the
  // writer may add namespace declarations to the element.
  for (const char* kept : {"<x:extra xmlns:x=\"urn:x\"><x:deep/></x:extra>", "y:attr=\"1\"",
                           "mc:Ignorable=\"x15\"", "xmlns:x15=\"", "<mc:AlternateContent",
                           "<mc:Choice Requires=\"x15\">", "url=\"/tmp/\"",
                           "<extLst><ext uri=\"{X}\"/></extLst>", "<sheet "})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept << "\n" << saved;
  Book reread;
  ASSERT_TRUE(reread.loadRaw(again.data(), unsigned(again.size()))) << reread.errorMessage();
  // Saving the reread book must give the same text. Markup that was doubled, moved or declared
  // again on each pass would show up here.
  EXPECT_EQ(entry(entriesOf(saveRaw(reread)), "xl/workbook.xml"), saved);
}

namespace {

// A book of three worksheets and a shared strings part, each large enough to be parsed beside
// the rest of the load, plus the small parts of every book, saved to a package.
std::string largePartsPackage() {
  Book book;
  char text[64];
  for (int s = 0; s < 3; ++s) {
    // The sheets are named "A", "B" and "C".
    ISheetT<char>* sheet = book.addSheet(std::string(1, char('A' + s)).c_str());
    EXPECT_NE(sheet, nullptr) << book.errorMessage();
    // An EXPECT does not end the function, so it returns early instead of using a null sheet.
    // Callers assert that the package is not empty.
    if (!sheet) return std::string();
    for (int row = 0; row < 1500; ++row) {
      std::snprintf(text, sizeof text, "text %d/%d", s, row);
      // Row, column and sheet can be told from the values: row 1499 of sheet 2 holds 14990 + 2 +
      // 0.5 = 14992.5 and the text "text 2/1499".
      EXPECT_TRUE(sheet->writeNum(row, 0, row * 10.0 + s + 0.5));
      EXPECT_TRUE(sheet->writeStr(row, 1, text));
      // The same text in 4500 cells takes one place in the shared strings, next to the 4500
      // different ones from the line above.
      EXPECT_TRUE(sheet->writeStr(row, 2, "shared by every row"));
      EXPECT_TRUE(sheet->writeBool(row, 3, row % 2 == 0));
    }
  }
  return saveRaw(book);
}

// `entries` moved so that those named in `first` (in that order) come right after the content
// types, the others keeping their order.
std::vector<Entry> reordered(const std::vector<Entry>& entries, const std::vector<std::string>& first) {
  // The content types keep the first place and must not be named in `first`, or they would appear
  // twice. A name that no entry has is passed over without an error.
  std::vector<Entry> out{entries[0]};
  for (const auto& name : first)
    for (const auto& e : entries)
      if (e.name == name) out.push_back(e);
  // Starts at 1 because entry 0 is already in the result, and skips what the loop above has moved.
  for (size_t i = 1; i < entries.size(); ++i)
    if (std::find(first.begin(), first.end(), entries[i].name) == first.end()) out.push_back(entries[i]);
  return out;
}

}  // namespace

// Large parts are parsed on worker threads: the book is the one a load that parses every part in
// turn gives (the load through a staging file does), whatever the order of the entries.
TEST(BookPackage, LargePartsLoadAsWhenParsedInTurn) {
  const std::string package = largePartsPackage();
  ASSERT_FALSE(package.empty());
  const auto entries = entriesOf(package);
  // The test means something only while these parts are big. The two checks fail if a change to
  // largePartsPackage makes them small, instead of letting the test pass without its subject.
  ASSERT_GT(entry(entries, "xl/sharedStrings.xml").size(), 64u * 1024);
  ASSERT_GT(entry(entries, "xl/worksheets/sheet2.xml").size(), 64u * 1024);
  const auto dir = scratchDir("BookPackageLargeParts");
  const std::string temp = (dir / "stage.tmp").string();
  // First the order in which the book saved them, then one with sheets ahead of the shared
  // strings, the relationships and the workbook, so that a sheet is met before the parts it
  // depends on.
  const std::vector<std::string> orders[] = {
      {},
      {"xl/worksheets/sheet3.xml", "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
       "xl/_rels/workbook.xml.rels", "xl/workbook.xml"}};
  for (const auto& order : orders) {
    const std::string moved = makePackage(reordered(entries, order));
    writeFile(dir / "book.xlsx", moved);
    // The reference: giving a staging file makes this load parse the parts one after another.
    Book inTurn;
    ASSERT_TRUE(inTurn.load((dir / "book.xlsx").string().c_str(), temp.c_str())) << inTurn.errorMessage();
    Book book;
    ASSERT_TRUE(book.loadRaw(moved.data(), unsigned(moved.size()))) << book.errorMessage();
    ASSERT_EQ(book.parts().size(), inTurn.parts().size());
    // Walks both part maps in step; the sizes were asserted equal above, so the second iterator
    // cannot run past its end.
    for (auto a = book.parts().begin(), b = inTurn.parts().begin(); a != book.parts().end(); ++a, ++b)
      EXPECT_EQ(a->first, b->first);
    ASSERT_NE(book.sharedStringsPart(), nullptr);
    // 3 sheets with 1500 different texts each, plus the one shared text: 4500 + 1.
    EXPECT_EQ(book.sharedStringsPart()->size(), 4501u);
    const auto saved = entriesOf(saveRaw(book));
    const auto savedInTurn = entriesOf(saveRaw(inTurn));
    ASSERT_EQ(saved.size(), savedInTurn.size());
    for (size_t i = 0; i < saved.size(); ++i) {
      EXPECT_EQ(saved[i].name, savedInTurn[i].name);
      // Compared inside EXPECT_TRUE, so that a difference prints the name of the part and not two
      // texts of many kilobytes.
      EXPECT_TRUE(saved[i].bytes == savedInTurn[i].bytes) << saved[i].name;
    }
    ASSERT_EQ(book.sheetCount(), 3);
    ISheetT<char>* sheet = book.getSheet(2);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->readNum(1499, 0), 14992.5);
    EXPECT_STREQ(sheet->readStr(1499, 1), "text 2/1499");
    EXPECT_STREQ(sheet->readStr(7, 2), "shared by every row");
  }
  std::filesystem::remove(dir / "book.xlsx");
}

// A damaged large part fails the load with the message of the part itself, and when several
// parts are damaged the first of them in entry order decides, as in a load in turn; the book
// then loads the next package as usual.
TEST(BookPackage, DamagedLargePartsFailAsTheFirstInEntryOrder) {
  const std::string package = largePartsPackage();
  ASSERT_FALSE(package.empty());
  const auto entries = entriesOf(package);
  const std::string sst = entry(entries, "xl/sharedStrings.xml");
  const std::string sheet1 = entry(entries, "xl/worksheets/sheet1.xml");
  const std::string sheet2 = entry(entries, "xl/worksheets/sheet2.xml");
  // Damage near the end, so that the loading thread is well past the entry when it shows.
  std::string badSst = sst;
  // The damage is well-formed XML with a value that does not parse: a fontId of "x". Only reading
  // the items finds it, not checking the tags.
  badSst.insert(badSst.rfind("</sst>"), "<si><t>x</t></si><si><phoneticPr fontId=\"x\"/></si>");
  std::string badSheet1 = sheet1;
  // Again well-formed, but the row number is not a number; the second sheet below gets broken
  // markup instead.
  badSheet1.insert(badSheet1.rfind("</sheetData>"), "<row r=\"x\"/>");
  std::string badSheet2 = sheet2;
  badSheet2.insert(badSheet2.rfind("</sheetData>"), "<row><c r=\"A1\"><<</c></row>");
  // The messages of the parts alone, all different.
  auto failure = [](auto make) {
    try {
      make();
    } catch (const kverror& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  const std::string sstMessage = failure([&] { SharedStrings<excelNormal_tag>(badSst.data(), badSst.size()); });
  const std::string sheet1Message =
      failure([&] { XMLSheetImplT<char, excelNormal_tag>(badSheet1.data(), badSheet1.size(), -1, -1); });
  const std::string sheet2Message =
      failure([&] { XMLSheetImplT<char, excelNormal_tag>(badSheet2.data(), badSheet2.size(), -1, -1); });
  const std::string stylesMessage = failure([&] { Styles<char, excelNormal_tag>("<<", 2, true); });
  // Four different messages, none of them "no failure". If two were equal, a load that reported
  // the wrong part could still look right.
  ASSERT_EQ(std::set<std::string>({sstMessage, sheet1Message, sheet2Message, stylesMessage}).size(), 4u);
  ASSERT_EQ(std::set<std::string>({sstMessage, sheet1Message, sheet2Message, stylesMessage}).count("no failure"), 0u);

  // One run: the replacement bytes by entry name, the entries to move to the front, and the
  // message both ways of loading must give.
  struct Case {
    std::map<std::string, std::string> damaged;
    std::vector<std::string> order;  // the entries moved to the front
    std::string message;
  };
  const std::string sstName = "xl/sharedStrings.xml", stylesName = "xl/styles.xml";
  const std::string sheet1Name = "xl/worksheets/sheet1.xml", sheet2Name = "xl/worksheets/sheet2.xml";
  // The last large entry, which the loading thread parses itself.
  const std::string sheet3Name = "xl/worksheets/sheet3.xml";
  const std::string sheet3Message = failure([&] { XMLSheetImplT<char, excelNormal_tag>("<<", 2, -1, -1); });
  // In the book, the message of a part names it; the name tells that XML is malformed.
  auto in = [](const std::string& name, const std::string& message) {
    const std::string malformed = "malformed XML: ";
    return name + ": " + (message.rfind(malformed, 0) == 0 ? message.substr(malformed.size()) : message);
  };
  // The pairs with swapped orders matter most: the same two damaged parts must give a different
  // message when their order changes, however soon each thread finishes. In the last case the
  // loading thread can meet its own error in sheet3 first, yet the shared strings come earlier in
  // the package and decide.
  const Case cases[] = {
      {{{sstName, badSst}}, {}, in(sstName, sstMessage)},
      {{{sheet2Name, badSheet2}}, {}, in(sheet2Name, sheet2Message)},
      {{{sstName, badSst}, {sheet2Name, badSheet2}}, {sstName, sheet2Name}, in(sstName, sstMessage)},
      {{{sstName, badSst}, {sheet2Name, badSheet2}}, {sheet2Name, sstName}, in(sheet2Name, sheet2Message)},
      {{{sheet1Name, badSheet1}, {sheet2Name, badSheet2}}, {sheet2Name, sheet1Name}, in(sheet2Name, sheet2Message)},
      // A small part, parsed by the loading thread, after and before a damaged large one.
      {{{sheet1Name, badSheet1}, {stylesName, "<<"}}, {sheet1Name, stylesName}, in(sheet1Name, sheet1Message)},
      {{{sheet1Name, badSheet1}, {stylesName, "<<"}}, {stylesName, sheet1Name}, in(stylesName, stylesMessage)},
      {{{sheet3Name, "<<"}}, {}, in(sheet3Name, sheet3Message)},
      {{{sheet3Name, "<<"}, {sstName, badSst}}, {}, in(sstName, sstMessage)},
  };
  const auto dir = scratchDir("BookPackageDamagedLargeParts");
  const std::string temp = (dir / "stage.tmp").string();
  // One book goes through all the cases, so work left over from a failed load would disturb the
  // next one.
  Book book;
  for (const auto& c : cases) {
    auto damaged = entries;
    for (auto& e : damaged) {
      auto it = c.damaged.find(e.name);
      if (it != c.damaged.end()) e.bytes = it->second;
    }
    const std::string bad = makePackage(reordered(damaged, c.order));
    EXPECT_FALSE(book.loadRaw(bad.data(), unsigned(bad.size())));
    EXPECT_EQ(book.errorMessage(), c.message);
    // The same in a load in turn through a staging file.
    writeFile(dir / "bad.xlsx", bad);
    // The expected message is the same as above, which shows that parsing beside the load does not
    // change what the user is told.
    EXPECT_FALSE(book.load((dir / "bad.xlsx").string().c_str(), temp.c_str()));
    EXPECT_EQ(book.errorMessage(), c.message);
  }
  // After the failures the undamaged package must load into the same book, with nothing left of
  // the earlier errors.
  ASSERT_TRUE(book.loadRaw(package.data(), unsigned(package.size()))) << book.errorMessage();
  ASSERT_NE(book.getSheet(1), nullptr);
  EXPECT_STREQ(book.getSheet(1)->readStr(3, 1), "text 1/3");
  std::filesystem::remove(dir / "bad.xlsx");
}
