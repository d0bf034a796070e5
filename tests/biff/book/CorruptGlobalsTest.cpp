// Damaged workbook-level records: a stream of valid global records is corrupted byte by byte
// and cut at many lengths, then walked with the record classes as a book would. Every outcome
// must be a success or a kverror; what was read must write back without failing.
#include <gtest/gtest.h>

#include <memory>

#include "GlobalsTestUtil.h"
#include "core/kverror.h"
#include "biff/globals/Font.h"
#include "biff/globals/Format.h"
#include "biff/globals/GlobalRecords.h"
#include "biff/globals/Palette.h"
#include "biff/globals/SST.h"
#include "biff/globals/Style.h"
#include "biff/globals/XF.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// Holds the record objects for one walk of a stream. The book is declared first and so destroyed
// last, which lets the formats and sheets built with its address, and the string table bound to
// it, stay valid until they are gone.
struct Globals {
  TestBook<char> book;
  std::vector<std::unique_ptr<FormatImplT<char>>> xfs;
  std::vector<Format<char>> formats;
  std::vector<StyleBlock<char>> styles;
  std::vector<BoundSheet8<char>> sheets;
  Palette palette;
  SST<char> sst;
  ExtSST extSst;
  Window1 window;
  RRTabId tabs;
  BookExt bookExt;
  Mms mms;
  CodePage codePage;

  Globals() { sst.setBook(&book); }

  // Reads records up to EOF as the book's globals loop does; throws what the records throw.
  void read(Xls& xls) {
    // The guard bounds the walk at 100000 records, so that no damaged stream can keep the loop
    // running.
    for (int guard = 0; guard < 100000 && !xls.eof(); ++guard) {
      u16 id = 0, length = 0;
      xls.readInt16(&id);
      xls.readInt16(&length);
      // The end of the stream is asked for again after the header, so an id or length cut off by
      // the end is not handed to a record class.
      if (id == 0x000A || xls.eof()) return;
      switch (id) {
        case 0x0031: book.addFont()->read(xls, length); break;
        case 0x041E: formats.emplace_back().read(xls, length, false, &book.pool_); break;
        case 0x00E0:
          xfs.push_back(std::make_unique<FormatImplT<char>>(&book));
          xfs.back()->read(xls, length);
          break;
        // A style block also takes a 0x0892 record that directly follows it, so the loop meets
        // that id only when it stands elsewhere.
        case 0x0293: styles.emplace_back().read(xls, length, false, &book.pool_); break;
        case 0x0092: palette.read(xls, length); break;
        case 0x00FC: sst.read(xls, length, &book.pool_); break;
        case 0x00FF: extSst.read(xls, length); break;
        case 0x0085: sheets.emplace_back(&book).read(xls, length); break;
        case 0x003D: window.read(xls, length); break;
        case 0x013D: tabs.read(xls, length); break;
        case 0x0863: bookExt.read(xls, length); break;
        case 0x00C1: mms.read(xls, length); break;
        case 0x0042: codePage.read(xls, length); break;
        // Damage can turn an id into an unlisted one. Its body is still consumed by the stated
        // length, up to 65535 bytes, to keep the walk on record boundaries.
        default: {
          std::vector<char> skip(length);
          xls.read(skip.data(), length);
        }
      }
    }
  }

  void write(Xls& xls) {
    for (auto* f : book.fonts) f->write(xls);
    for (auto& f : formats) f.write(xls);
    for (auto& x : xfs) x->write(xls);
    for (auto& s : styles) s.write(xls);
    palette.write(xls);
    for (auto& s : sheets) s.write(xls);
    window.write(xls);
    tabs.write(xls);
    mms.write(xls);
    codePage.write(xls);
    sst.write(xls);
    extSst.write(xls);
  }
};

// Builds the undamaged stream with the classes' own writers, ending in the 0x000A record that
// stops Globals::read.
std::string seedStream() {
  Globals g;
  RecordOutput<> out;
  auto* font = g.book.addFont();
  font->setName("Courier New");
  g.book.addFont()->write(out.xls);
  font->write(out.xls);
  Format<char> f;
  f.ifmt = 164;
  f.stFormat.setString("#,##0.00", &g.book.pool_, true);
  f.write(out.xls);
  FormatImplT<char> xf(&g.book);
  xf.setBorder(BORDERSTYLE_THIN);
  xf.write(out.xls);
  StyleBlock<char>(0x8000, 0).write(out.xls);
  Style<char> user(0x0011, 0);
  user.user.setString("Mine", &g.book.pool_, true);
  user.write(out.xls);
  // Written right behind the user style so that reading attaches it to that style. The length is
  // passed explicitly because the body contains zero bytes.
  out.xls.write(0x0892, "\x92\x08\0\0\0\0\0\0\0\0\x01\0", 12);
  Palette().write(out.xls);
  BoundSheet8<char> sheet(&g.book);
  sheet.stName.setString("Sheet1", &g.book);
  sheet.write(out.xls);
  Window1().write(out.xls);
  RRTabId().write(out.xls);
  Mms().write(out.xls);
  g.sst.insert("alpha", false);
  g.sst.insert("\xE4\xB8\xAD\xE6\x96\x87", false);
  // Longer than the 8224 bytes one BIFF8 record can hold, so the table has to go on in a further
  // record; "omega" then lies behind that break.
  g.sst.insert(std::string(8300, 'x').c_str(), false);
  g.sst.insert("omega", false);
  g.sst.write(out.xls);
  ExtSST().write(out.xls);
  out.xls.write(0x000A, 0);
  return out.bytes();
}

// A kverror while reading is a good outcome and ends the walk. Once reading has succeeded, an
// exception from writing is a failure, even a kverror.
void walk(const std::string& stream, const std::string& label) {
  RecordInput<> input(stream);
  Globals g;
  try {
    g.read(input.xls);
  } catch (const kverror&) {
    return;  // damage reported
  } catch (const std::exception& e) {
    ADD_FAILURE() << label << ": not a kverror: " << e.what();
    return;
  }
  RecordOutput<> out;
  try {
    g.write(out.xls);
  } catch (const std::exception& e) {
    ADD_FAILURE() << label << ": what was read does not write: " << e.what();
  }
}

TEST(CorruptGlobalsTest, EveryDamageEndsInAMessage) {
  const std::string seed = seedStream();
  ASSERT_GT(seed.size(), 8224u);
  {
    // The seed must first read completely, or the damaged runs would stop early and prove little.
    RecordInput<> input(seed);
    Globals intact;
    intact.read(input.xls);
    EXPECT_EQ(intact.book.fonts.size(), 2u);
    EXPECT_EQ(intact.formats.size(), 1u);
    EXPECT_EQ(intact.xfs.size(), 1u);
    ASSERT_EQ(intact.styles.size(), 2u);
    EXPECT_TRUE(intact.styles[1].hasStyleExt);
    EXPECT_EQ(intact.sheets.size(), 1u);
    EXPECT_EQ(intact.sst.count(), 4u);
    EXPECT_EQ(std::wstring(intact.sst.extract(3)), L"omega");
  }
  // Steps through 0 to 699 one by one, then 700, 729 and so on, to sample the long string's many
  // equal bytes.
  for (size_t at = 0; at < seed.size(); at += (at < 700 ? 1 : 29)) {
    for (unsigned char v : {0x00, 0xFF, 0x3C}) {
      std::string damaged = seed;
      // A byte that already has the value would give the intact seed. The cast matters where char
      // is signed, since 0xFF would otherwise compare as -1.
      if (static_cast<unsigned char>(damaged[at]) == v) continue;
      damaged[at] = static_cast<char>(v);
      walk(damaged, "byte " + std::to_string(at) + " = " + std::to_string(v));
    }
  }
  // Lengths run 1, 4, 7 up to 700, then 797 and on, so cuts fall inside headers as well as bodies;
  // the full length is left out.
  for (size_t n = 1; n < seed.size(); n += (n < 700 ? 3 : 97)) walk(seed.substr(0, n), "cut at " + std::to_string(n));
}

}  // namespace
