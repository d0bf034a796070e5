// Pictures placed by the library as other programs see them: PNG, JPEG, GIF and a top-down BMP
// on a new book and on books written by openpyxl, xlsxwriter and LibreOffice; openpyxl's reading
// of the anchors, the schemas of the parts, and LibreOffice's rendering to PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "TestUtil.h"
#include "core/BookFactory.h"
#include "korvo/IBookT.h"
#include "xml/book/XMLBookImplT.h"

using namespace korvo;
using namespace korvo_test;
namespace fs = std::filesystem;

namespace {

// The images are 100 by 50 (png), 16 by 8 (jpg), 6 by 4 (gif) and 30 by 20 (bmp) pixels. At scale
// 1 the png ends 100 - 64 = 36 px into column 1 and 50 - 40 = 10 px into row 2. The bmp fills its
// 20 px row exactly, so its end is written as offset 0 of the next row, not 20 of the same one.
const struct Placement {
  const char* file;
  PictureType type;
  int row, col;
  double scale;  // 0: placed with setPicture2 at width x height
  int width, height, offsetX, offsetY;
  Position position;
  // openpyxl's anchor on columns of 64 px and rows of 20 px: from column, offset, row, offset,
  // to column, offset, row, offset.
  const char* anchor;
} kPlacements[] = {
    {"picture.png", PICTURETYPE_PNG, 0, 0, 1.0, 0, 0, 0, 0, POSITION_TWOCELL, "0 0 0 0 1 36 2 10"},
    {"picture.jpg", PICTURETYPE_JPEG, 5, 1, 0, 40, 30, 3, 4, POSITION_TWOCELL, "1 3 5 4 1 43 6 14"},
    {"picture.gif", PICTURETYPE_GIF, 10, 2, 2.0, 0, 0, 0, 0, POSITION_TWOCELL, "2 0 10 0 2 12 10 8"},
    {"picture.bmp", PICTURETYPE_DIB, 15, 3, 1.0, 0, 0, 0, 0, POSITION_ONECELL, "3 0 15 0 3 30 16 0"},
    // The same picture again, filling its cell.
    {"picture.png", PICTURETYPE_PNG, 20, 0, 0, -1, -1, 0, 0, POSITION_ABSOLUTE, "0 0 20 0 1 0 21 0"},
};

CommandResult script(const std::string& command, const fs::path& target) {
  return runCommand(std::string(KORVO_PYTHON) + " " + shellQuote(sourcePath("xml/objects/pictures_interop.py").string()) +
                    " " + command + " " + shellQuote(target.string()) + " 2>&1");
}

using Report = std::vector<int>;

// Slot 0 holds the picture id, followed by top row, left column, bottom row, right column, width,
// height, x offset and y offset. The -7 filler makes an output that getPicture never wrote stand
// out.
Report report(ISheetT<char>* sheet, int index) {
  Report r(9, -7);
  r[0] = sheet->getPicture(index, &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8]);
  return r;
}

// Places every picture of kPlacements on `sheet` and returns what getPicture reports of them.
std::vector<Report> placeAll(IBookT<char>& book, ISheetT<char>* sheet, const fs::path& images) {
  // Each file is added to the book once, so the second placement of picture.png reuses its id.
  std::map<std::string, int> ids;
  // A loaded sheet may already hold pictures. New ones are appended, so their indexes start at
  // this count.
  const int before = sheet->pictureSize();
  std::vector<Report> reports;
  for (const Placement& p : kPlacements) {
    if (!ids.count(p.file)) ids[p.file] = book.addPicture((images / p.file).string().c_str());
    const int id = ids[p.file];
    EXPECT_GE(id, 0) << p.file << ": " << book.errorMessage();
    // A scale of 0 selects the call with explicit pixels, where -1 for width and height means
    // filling the cell.
    if (p.scale > 0) sheet->setPicture(p.row, p.col, id, p.scale, p.offsetX, p.offsetY, p.position);
    else sheet->setPicture2(p.row, p.col, id, p.width, p.height, p.offsetX, p.offsetY, p.position);
    EXPECT_STREQ(book.errorMessage(), "ok") << p.file;
    // reports.size() is read before the new entry goes in, so it is the index of the picture just
    // placed.
    reports.push_back(report(sheet, before + int(reports.size())));
    EXPECT_EQ(reports.back()[0], id) << p.file;
  }
  return reports;
}

// xmllint's verdict on the part `entry` of `file` against `schema`; "" when it validates.
std::string validate(const fs::path& file, const std::string& entry, const fs::path& schema, const fs::path& dir) {
  // Every call overwrites the same part.xml, so calls sharing a directory must not run at the same
  // time.
  const fs::path part = dir / "part.xml";
  if (runCommand("unzip -p " + shellQuote(file.string()) + " " + shellQuote(entry) + " > " + shellQuote(part.string()))
          .status != 0)
    return "no entry " + entry;
  // --nonet keeps xmllint from fetching anything, so the schemas have to be complete on disk.
  CommandResult r = runCommand("xmllint --noout --nonet --schema " + shellQuote(schema.string()) + " " +
                               shellQuote(part.string()) + " 2>&1");
  return r.status == 0 ? std::string() : entry + ": " + r.output;
}

void validatePackage(const fs::path& file, const std::string& flavour, const fs::path& dir) {
  const fs::path schemas = schemasDir() / flavour;
  EXPECT_EQ(validate(file, "xl/drawings/drawing1.xml", schemas / "dml-spreadsheetDrawing.xsd", dir), "");
  EXPECT_EQ(validate(file, "xl/worksheets/sheet1.xml", schemas / "sml.xsd", dir), "");
  for (const char* rels : {"xl/drawings/_rels/drawing1.xml.rels", "xl/worksheets/_rels/sheet1.xml.rels"})
    EXPECT_EQ(validate(file, rels, schemas / "opc-relationships.xsd", dir), "");
  // unzip reads brackets as a pattern.
  EXPECT_EQ(validate(file, "\\[Content_Types\\].xml", schemas / "opc-contentTypes.xsd", dir), "");
}

// Places the same five pictures on a new book and on each book the script writes, then checks the
// result three ways: read back by the library, read by openpyxl, and validated against the
// schemas.
TEST(PicturesInterop, PlacedOnNewAndLoadedBooks) {
  if (!pythonHas("openpyxl") || !haveProgram("unzip")) GTEST_SKIP() << "openpyxl or unzip is missing";
  const fs::path dir = scratchDir("xml_objects_pictures_interop");
  CommandResult made = script("images", dir);
  ASSERT_EQ(made.status, 0) << made.output;
  made = script("books", dir);
  ASSERT_EQ(made.status, 0) << made.output;
  // The script prints the names of the books it wrote, separated by white space; "new" stands for
  // a book made here without loading.
  std::vector<std::string> sources{"new"};
  std::istringstream names(made.output);
  for (std::string name; names >> name;) sources.push_back(name);
  // At least two foreign books are expected besides the new one.
  EXPECT_GE(sources.size(), 3u) << made.output;

  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    BookPtr<> book(newXmlBook<char>());
    ISheetT<char>* sheet = nullptr;
    if (source == "new") {
      sheet = book->addSheet("Data");
    } else {
      ASSERT_TRUE(book->load((dir / source).string().c_str())) << book->errorMessage();
      sheet = book->getSheet(0);
    }
    ASSERT_NE(sheet, nullptr);
    const int before = sheet->pictureSize();
    // The books other than the new one and openpyxl's bring one picture of their own. Placing more
    // must keep it and its index.
    EXPECT_EQ(before, source == "new" || source == "openpyxl.xlsx" ? 0 : 1);
    const std::vector<Report> placed = placeAll(*book, sheet, dir);
    // The other source names already end in their extension.
    const fs::path out = dir / ("placed-" + source + (source == "new" ? ".xlsx" : ""));
    ASSERT_TRUE(book->save(out.string().c_str())) << book->errorMessage();

    // The library reads back what it placed.
    BookPtr<> again(newXmlBook<char>());
    ASSERT_TRUE(again->load(out.string().c_str())) << again->errorMessage();
    ISheetT<char>* loaded = again->getSheet(0);
    ASSERT_EQ(loaded->pictureSize(), before + int(placed.size()));
    for (size_t i = 0; i < placed.size(); ++i) {
      const Report r = report(loaded, before + int(i));
      // The id in slot 0 is left out because loading may number the pictures differently. The type
      // check below uses the new id to show that the anchor still leads to the right image.
      EXPECT_EQ(Report(r.begin() + 1, r.end()), Report(placed[i].begin() + 1, placed[i].end())) << i;
      const char* data = nullptr;
      unsigned size = 0;
      EXPECT_EQ(again->getPicture(r[0], &data, &size), kPlacements[i].type) << i;
    }

    // openpyxl finds every picture, with the anchors the arithmetic gives.
    CommandResult anchors = script("anchors", out);
    ASSERT_EQ(anchors.status, 0) << anchors.output;
    std::vector<std::string> lines;
    std::istringstream in(anchors.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), size_t(before) + placed.size()) << anchors.output;
    for (size_t i = 0; i < placed.size(); ++i) {
      // openpyxl lists the pictures that were already there first, so those lines are skipped.
      const std::string& line = lines[size_t(before) + i];
      if (source != "libreoffice.xlsx") {
        EXPECT_EQ(line, std::string("Data ") + kPlacements[i].anchor) << i;
        continue;
      }
      // LibreOffice writes columns and rows of its own sizes: the cells agree with the library's.
      std::istringstream fields(line);
      std::string title;
      int fc, fco, fr, fro, tc, tco, tr, tro;
      fields >> title >> fc >> fco >> fr >> fro >> tc >> tco >> tr >> tro;
      // The script prints columns before rows while a report holds rows first, hence the
      // reordering. The end offsets are not compared here.
      EXPECT_EQ((Report{fr, fc, tr, tc, fco, fro}),
                (Report{placed[i][1], placed[i][2], placed[i][3], placed[i][4], placed[i][7], placed[i][8]}))
          << line;
    }

    // A missing xmllint drops only the validation, and the loop goes on with the remaining books.
    if (!haveOrSkip(haveProgram("xmllint"), "xmllint is missing: packages not validated")) continue;
    if (source == "new" || source == "openpyxl.xlsx") validatePackage(out, "transitional", dir);
  }
}

// Runs the same placements through a strict book, which is created from its class template
// directly, then checks the saved package against the strict schemas and reads it back.
TEST(PicturesInterop, StrictBookValidates) {
  if (!haveProgram("unzip") || !haveProgram("xmllint")) GTEST_SKIP() << "unzip or xmllint is missing";
  const fs::path dir = scratchDir("xml_objects_pictures_strict");
  CommandResult made = script("images", dir);
  ASSERT_EQ(made.status, 0) << made.output;
  XMLBookImplT<char, excelStrict_tag> book;
  ISheetT<char>* sheet = book.addSheet("Data");
  const std::vector<Report> placed = placeAll(book, sheet, dir);
  const fs::path out = dir / "strict.xlsx";
  ASSERT_TRUE(book.save(out.string().c_str())) << book.errorMessage();
  validatePackage(out, "strict", dir);
  XMLBookImplT<char, excelStrict_tag> again;
  ASSERT_TRUE(again.load(out.string().c_str())) << again.errorMessage();
  // Loading numbers the pictures in package order; each anchor finds its own.
  for (size_t i = 0; i < placed.size(); ++i) {
    const Report r = report(again.getSheet(0), int(i));
    EXPECT_EQ(Report(r.begin() + 1, r.end()), Report(placed[i].begin() + 1, placed[i].end())) << i;
    // The type is the return value, so null is passed for the data and size that are not wanted.
    EXPECT_EQ(again.getPicture(r[0], nullptr, nullptr), kPlacements[i].type) << i;
  }
}

// Converts a book with one picture of each format to PDF and counts the images in it, so a format
// LibreOffice cannot show would be missed.
TEST(PicturesInterop, LibreOfficeShowsEveryPicture) {
  if (!haveProgram("soffice")) GTEST_SKIP() << "LibreOffice is missing";
  const fs::path dir = scratchDir("xml_objects_pictures_pdf");
  CommandResult made = script("images", dir);
  ASSERT_EQ(made.status, 0) << made.output;
  BookPtr<> book(newXmlBook<char>());
  ISheetT<char>* sheet = book->addSheet("Data");
  std::map<std::string, int> ids;
  int row = 0;
  for (const char* file : {"picture.png", "picture.jpg", "picture.gif", "picture.bmp"}) {
    sheet->setPicture(row, 1, book->addPicture((dir / file).string().c_str()), 1.0, 0, 0, POSITION_TWOCELL);
    ASSERT_STREQ(book->errorMessage(), "ok") << file;
    // Five rows are 100 px, more than the tallest picture's 50, so the pictures do not overlap.
    row += 5;
  }
  const fs::path out = dir / "pictures.xlsx";
  ASSERT_TRUE(book->save(out.string().c_str())) << book->errorMessage();
  // A profile inside the scratch directory keeps the run apart from the user's own LibreOffice
  // settings and any open instance. The exit status is not looked at; the checks on the PDF itself
  // catch a failed conversion.
  runCommand("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
             " --headless --convert-to pdf --outdir " + shellQuote(dir.string()) + " " + shellQuote(out.string()) +
             " >/dev/null 2>&1");
  const std::string pdf = readFile(dir / "pictures.pdf");
  ASSERT_FALSE(pdf.empty());
  size_t images = 0;
  // Stepping `at` on by one after a match keeps find from returning the same match forever.
  for (size_t at = 0; (at = pdf.find("/Subtype/Image", at)) != std::string::npos; ++at) ++images;
  EXPECT_EQ(images, 4u);
  // Each image keeps its own size in pixels.
  for (const char* size : {"100\\s*/Height\\s*50", "16\\s*/Height\\s*8", "6\\s*/Height\\s*4", "30\\s*/Height\\s*20"})
    EXPECT_TRUE(std::regex_search(pdf, std::regex(std::string("/Subtype/Image/Width\\s*") + size + "\\s*/"))) << size;
}

}  // namespace
