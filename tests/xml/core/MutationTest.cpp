// Damaged parts: thousands of deterministic mutations of small real-looking parts. Each read
// either succeeds or ends in a status; whatever is read writes out and reads back again, and
// loads in a book that saves what loads again.
#include <gtest/gtest.h>

#include <cstdint>

#include <cstdlib>
#include <string>

#include "BookPtr.h"
#include "SavesAgain.h"
#include "ZipBytes.h"
#include "core/BookFactory.h"
#include "core/TextConv.h"
#include "xml/book/ZipWriter.h"
#include "xml/generated/DmlTransitional.h"
#include "xml/generated/SmlTransitional.h"

using namespace korvo;

namespace {

// A one-sheet package whose worksheet part is `sheet` and whose drawing part, which the sheet
// shows, is `drawing`.
std::string packageWith(const std::string& sheet, const std::string& drawing) {
  const std::string type = "application/vnd.openxmlformats-officedocument.";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  // The ids here tie three texts together: rId1 of the sheet is the external hyperlink that
  // sheetText names, and rId2 is the drawing that the last test adds a reference to. Changing an
  // id here means changing it there too.
  const std::pair<const char*, std::string> parts[] = {
      {"/[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + type + "spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + type + "spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"" + type + "drawing+xml\"/></Types>"},
      {"/_rels/.rels", rels + "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                       "</Relationships>"},
      {"/xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
                               rel + "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"/xl/_rels/workbook.xml.rels",
       rels + "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
      {"/xl/worksheets/_rels/sheet1.xml.rels",
       rels + "<Relationship Id=\"rId1\" Type=\"" + rel + "/hyperlink\" Target=\"http://example.com/\" "
              "TargetMode=\"External\"/><Relationship Id=\"rId2\" Type=\"" + rel + "/drawing\" "
              "Target=\"../drawings/drawing1.xml\"/></Relationships>"},
      {"/xl/worksheets/sheet1.xml", sheet},
      {"/xl/drawings/drawing1.xml", drawing}};
  // A zip's central directory comes after its entries, so close() has to run before the bytes are
  // taken.
  ZipWriter zip;
  for (const auto& p : parts) zip.add(toWide(p.first), p.second.data(), p.second.size());
  zip.close();
  return korvo_test::archiveBytes(zip);
}

// Counts over both runs of survive and is never reset. It is a global because the callbacks are
// plain function pointers, which can't capture a counter.
int booksLoaded = 0;

// A mutant that the part reads, in a book: the package loads or is refused with a message, and
// a book that loads saves what loads again.
void survivesInABook(const std::string& sheet, const std::string& drawing) {
  const std::string package = packageWith(sheet, drawing);
  // A new book for each mutant, so nothing left from a refused load reaches the next one.
  korvo_test::BookPtr<> book(newXmlBook<char>());
  // Being refused is a valid outcome for a damaged package, provided the error message has moved
  // on from "ok".
  if (!book->loadRaw(package.data(), unsigned(package.size()))) {
    EXPECT_STRNE(book->errorMessage(), "ok");
    return;
  }
  ++booksLoaded;
  // An empty result means success; otherwise both part texts are printed, which is enough to
  // rebuild the failing package.
  EXPECT_EQ(korvo_test::savesAndLoadsAgain(*book, false), "") << sheet << "\n" << drawing;
}

// Mixes shared, boolean, inline and formula cells with merges, a link, foreign attributes and an
// extension, so that random edits hit many kinds of value.
const char sheetText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
    "<sheetPr><tabColor rgb=\"FFFF0000\"/></sheetPr><dimension ref=\"A1:C3\"/>"
    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"1\" "
    "topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/></sheetView></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/><cols><col min=\"1\" max=\"2\" "
    "width=\"12.5\" customWidth=\"1\"/></cols><sheetData><row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v>"
    "</c><c r=\"B1\" s=\"1\"><f>SUM(A2:A3)</f><v>3</v></c><c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
    " x </t></is></c></row><row r=\"2\" ht=\"20\" customHeight=\"1\"><c r=\"A2\" t=\"b\"><v>1</v></c></row></sheetData>"
    "<mergeCells count=\"1\"><mergeCell ref=\"B2:C3\"/></mergeCells><hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/>"
    "</hyperlinks><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "<extLst><ext uri=\"{X}\"><a:b xmlns:a=\"urn:a\">t</a:b></ext></extLst></worksheet>";

const char drawingText[] =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:twoCellAnchor editAs=\"oneCell\">"
    "<xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
    "<xdr:to><xdr:col>4</xdr:col><xdr:colOff>9525</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>9525</xdr:rowOff>"
    "</xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Picture 1\"/><xdr:cNvPicPr><a:picLocks "
    "noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats."
    "org/officeDocument/2006/relationships\" r:embed=\"rId1\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>"
    "<xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"9525\" cy=\"9525\"/></a:xfrm><a:prstGeom prst=\"rect\">"
    "<a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";

// A small linear congruential generator: the same mutations on every run.
struct Rng {
  uint64_t state;
  uint32_t next() {
    // Unsigned arithmetic wraps modulo 2^64. The low bits of such a generator repeat quickly (the
    // lowest just alternates), so the shift keeps the upper 31, giving 0 to 2^31 - 1. Every draw
    // advances the state: adding or removing one changes all later mutants.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
};

std::string mutate(const std::string& text, Rng& rng) {
  std::string s = text;
  // Mostly markup fragments; \xff is a byte that UTF-8 never uses, and &#0; refers to a character
  // XML forbids.
  const char pieces[][8] = {"<", ">", "\"", "&", "/", "=", "x", "1", "-", "\xff", "<a>", "</", "&#0;", " "};
  int edits = 1 + static_cast<int>(rng.next() % 4);
  // Erasing can use up the text, and the next modulo by s.size() would then divide by zero.
  for (int e = 0; e < edits && !s.empty(); ++e) {
    size_t at = rng.next() % s.size();
    switch (rng.next() % 5) {
      // Removes 1 to 8 bytes, fewer near the end, where erase stops at the last byte.
      case 0: s.erase(at, 1 + rng.next() % 8); break;
      case 1: s.insert(at, pieces[rng.next() % (sizeof pieces / sizeof pieces[0])]); break;
      // Any byte value may result, including NUL, so mutants are passed on with their size and not
      // as C strings.
      case 2: s[at] = static_cast<char>(rng.next()); break;
      case 3: {
        size_t from = rng.next() % s.size();
        // Duplicates up to 39 bytes from elsewhere. substr makes its own copy first, so
        // overlapping source and target do no harm.
        s.insert(at, s.substr(from, rng.next() % 40));
        break;
      }
      // A digit often leaves the markup well formed, for example 15 becoming 75, so the damage
      // gets as far as the value checks.
      default: s.replace(at, 1, std::string(1, static_cast<char>('0' + rng.next() % 10))); break;
    }
  }
  return s;
}

// `inBook` puts each mutant that reads into a book (survivesInABook).
template <class Root>
void survive(const char* original, size_t size, uint64_t seed, void (*inBook)(const std::string&)) {
  Rng rng{seed};
  std::string base(original, size);
  int parsed = 0;
  for (int i = 0; i < 1500; ++i) {
    // Each mutant starts from the intact base, so damage doesn't pile up; only the generator's
    // state carries over.
    std::string damaged = mutate(base, rng);
    Root root;
    xml::Status st = root.unmarshal(damaged.data(), damaged.size());
    if (!st.ok()) {
      EXPECT_FALSE(st.message.empty());
      continue;
    }
    ++parsed;
    inBook(damaged);
    std::string out;
    st = root.marshal(out);
    if (!st.ok()) {
      // Some text that reads can't be written; badCharacter is the one write error accepted.
      EXPECT_EQ(st.code, xml::Errc::badCharacter) << st.message;
      continue;
    }
    Root again;
    st = again.unmarshal(out.data(), out.size());
    EXPECT_TRUE(st.ok()) << st.message << "\n" << out;
    std::string out2;
    EXPECT_TRUE(again.marshal(out2).ok());
    // The first output is compared with the second, not with the mutant, because writing may
    // change the form of what was read. From then on it must stay the same.
    EXPECT_EQ(out, out2);
  }
  // Without this the loop would pass even if every mutant were rejected.
  EXPECT_GT(parsed, 0);
}

}  // namespace

TEST(XmlMutation, DamagedPartsFailCleanlyOrRoundTrip) {
  // The size leaves out the literal's terminating NUL. The two runs use different seeds, 1 and 2.
  survive<sheet::c_worksheet>(sheetText, sizeof sheetText - 1, 1,
                              [](const std::string& s) { survivesInABook(s, drawingText); });
  survive<drawing::c_wsDr>(drawingText, sizeof drawingText - 1, 2, [](const std::string& d) {
    // The sheet shows the drawing.
    static const std::string shown = [] {
      std::string s = sheetText;
      // The reference goes just before extLst, which the schema puts last in a worksheet. It is
      // built once and reused for every drawing mutant.
      return s.insert(s.find("<extLst>"), "<drawing r:id=\"rId2\"/>");
    }();
    survivesInABook(shown, d);
  });
  // Out of 3000 mutants, this keeps the book checks from passing merely because nearly every
  // package was refused.
  EXPECT_GT(booksLoaded, 100);  // most mutants that the part reads
}
