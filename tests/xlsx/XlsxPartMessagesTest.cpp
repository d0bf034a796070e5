// A package refused for what one of its parts holds names that part, whichever way the part is
// read: from memory or through the staging file, one sheet or a range of rows, on the loading
// thread or on a worker, whole or in pieces. Messages the library words itself keep their words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/BookPtr.h"
#include "../common/TestUtil.h"
#include "../xml/book/ZipFixture.h"
#include "core/BookFactory.h"
#include "core/TextConv.h"
#include "xml/book/ZipReader.h"
#include "xml/book/ZipWriter.h"
#include "xml/core/ContentSplit.h"

using namespace korvo;
using korvo_test::BookPtr;

namespace {

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A package the library saved: one sheet "S" with `strings` texts in column A and a number.
std::string madePackage(int strings = 1) {
  BookPtr<> book(newXmlBook<char>());
  ISheetT<char>* sheet = book->addSheet("S");
  for (int i = 0; i < strings; ++i) sheet->writeStr(i, 0, ("text " + std::to_string(i)).c_str());
  sheet->writeNum(0, 1, 2.5);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
  return std::string(data ? data : "", size);
}

// `package` with the bytes of entry `name` ("xl/styles.xml") replaced by `edit` of them.
template <class Edit>
std::string withEntry(const std::string& package, const std::string& name, Edit edit) {
  ZipReader in(package.data(), unsigned(package.size()));
  ZipWriter out;
  bool found = false;
  for (size_t i = 0; i < in.size(); ++i) {
    std::string bytes = korvo_test::entryBytes(in, i);
    if (in.name(i) == toWide("/" + name)) {
      bytes = edit(bytes);
      found = true;
    }
    out.add(in.name(i), bytes.data(), bytes.size());
  }
  EXPECT_TRUE(found) << name;
  out.close();
  const char* raw = nullptr;
  unsigned size = 0;
  out.getRaw(&raw, &size);
  std::string archive(raw, size);
  std::free(const_cast<char*>(raw));
  return archive;
}

std::string replaced(const std::string& bytes, const std::string& from, const std::string& to) {
  std::string s = bytes;
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The ways a package is loaded: each reads its parts by another path.
struct Loader {
  const char* what;
  bool staged;  // the parts are read from the staging file
  bool (*load)(IBookT<char>& book, const std::string& package, const std::string& file);
};

const Loader kLoaders[] = {
    {"from memory", false, [](IBookT<char>& b, const std::string& p, const std::string&) {
       return b.loadRaw(p.data(), unsigned(p.size()));
     }},
    {"through a staging file", true, [](IBookT<char>& b, const std::string&, const std::string& f) {
       return b.load(f.c_str(), (f + ".staging").c_str());
     }},
    {"one sheet, a range of rows", false, [](IBookT<char>& b, const std::string&, const std::string& f) {
       return b.loadPartially(f.c_str(), 0, 0, 3);
     }},
};

}  // namespace

// The part with "<x></y>" right inside its root element: the parser places the mismatched end
// tag at its name, which placeOfMismatch gives as "(line L, column C)".
std::string mismatched(const std::string& bytes) {
  size_t at = bytes.find('<');
  while (at != std::string::npos && bytes.compare(at, 2, "<?") == 0) at = bytes.find('<', at + 1);
  at = bytes.find('>', at);
  EXPECT_NE(at, std::string::npos);
  return bytes.substr(0, at + 1) + "<x></y>" + bytes.substr(at + 1);
}

std::string placeOfMismatch(const std::string& bytes) {
  const size_t at = bytes.find("</y>");
  const size_t lineStart = bytes.rfind('\n', at);
  const size_t line = 1 + size_t(std::count(bytes.begin(), bytes.begin() + long(at), '\n'));
  const size_t column = (lineStart == std::string::npos ? at + 1 : at - lineStart) + 2;
  return "(line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

TEST(XlsxPartMessages, ARefusedPartIsNamed) {
  const std::string good = madePackage();
  const std::string file = (korvo_test::scratchDir("xlsx-part-messages") / "damaged.xlsx").string();
  auto refuse = [&](const std::string& package, const std::string& expected, const std::string& fromFile) {
    korvo_test::writeFile(file, package);
    for (const Loader& loader : kLoaders) {
      SCOPED_TRACE(loader.what);
      BookPtr<> book(newXmlBook<char>());
      EXPECT_FALSE(loader.load(*book, package, file));
      EXPECT_EQ(book->errorMessage(), loader.staged ? fromFile : expected);
      // The book stays usable: the undamaged package loads, "ok".
      EXPECT_TRUE(book->loadRaw(good.data(), unsigned(good.size())));
      EXPECT_STREQ(book->errorMessage(), "ok");
    }
  };
  // XML that is not well-formed, in each part the book reads: the name and the parser's words.
  for (const char* entry : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                            "xl/styles.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
    SCOPED_TRACE(entry);
    std::string edited;
    const std::string package = withEntry(good, entry, [&](const std::string& b) { return edited = mismatched(b); });
    const std::string expected = std::string(entry) + ": mismatched tag " + placeOfMismatch(edited);
    refuse(package, expected, expected);
  }
  // Refusals of well-formed parts keep their description after the name.
  struct Case {
    const char* entry;
    std::string (*edit)(const std::string&);
    std::string message;
    std::string fromFile;  // when the part is read from the staging file, if it differs
  };
  const std::string sheetStart = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
  const Case cases[] = {
      {"xl/styles.xml",
       [](const std::string&) { return "<styleSheet xmlns=\"" + kMain + "\"><fonts><font/></fonts><fonts/></styleSheet>"; },
       "xl/styles.xml: element appears more than once: fonts (line 1, column 101)", ""},
      {"xl/worksheets/sheet1.xml",
       [](const std::string&) { return "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"1048577\"/></sheetData></worksheet>"; },
       "xl/worksheets/sheet1.xml: incorrect row number: 1048577", ""},
      {"xl/worksheets/sheet1.xml",
       [](const std::string&) { return "<worksheet xmlns=\"" + kMain + "\"><sheetData><row r=\"x\"/></sheetData></worksheet>"; },
       "xl/worksheets/sheet1.xml: invalid attribute value: r=\"x\" of CT_Row (line 1, column 89)", ""},
      // A part of no bytes keeps the loader's words, which it has for parts read from memory.
      {"xl/styles.xml", [](const std::string&) { return std::string(); }, "data is empty",
       "xl/styles.xml: no element found (line 1, column 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    refuse(withEntry(good, c.entry, c.edit), c.message, c.fromFile.empty() ? c.message : c.fromFile);
  }
}

// Large parts are read on worker threads and in pieces; a damaged one is named all the same,
// with the position that the read of the whole part finds. The strings part comes before the
// sheet in the package, so it is read aside while the sheet is read here.
TEST(XlsxPartMessages, ALargePartReadAsideOrInPiecesIsNamed) {
  const size_t pieceBytes = xml::pieceBytes;
  xml::pieceBytes = 16 * 1024;
  const std::string good = madePackage(8000);
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"xl/sharedStrings.xml", {"</sst>", "</sxt>"}},
      {"xl/worksheets/sheet1.xml", {"<v>", "<v><w></v>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string package = withEntry(
        good, c.first, [&](const std::string& b) { return replaced(b, c.second.first, c.second.second); });
    ASSERT_GT(package.size(), 64u * 1024 / 8);
    BookPtr<> book(newXmlBook<char>());
    EXPECT_FALSE(book->loadRaw(package.data(), unsigned(package.size())));
    const std::string message = book->errorMessage();
    EXPECT_EQ(message.rfind(std::string(c.first) + ": mismatched tag (line ", 0), 0u) << message;
  }
  xml::pieceBytes = pieceBytes;
}
