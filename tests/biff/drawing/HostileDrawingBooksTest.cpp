// Whole books with hostile drawings, loaded through the public interface: each ends in its
// message or in a sound book, never in a crash or in an allocation out of proportion to the
// file. The books are a new book with one comment, saved by the library and then damaged record
// by record. (Only this file of the program replaces the global allocation functions.)
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>

#include "../book/BookTestUtil.h"
#include "DrawingTestUtil.h"
#include "ReplacedNew.h"
#include "SavesAgain.h"
#include "biff/sheet/SheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

const bool hooked = (korvo_test::allocationHook = korvo_test::recordLargestAllocation, true);

constexpr u16 kBof = 0x0809, kEof = 0x000A, kMsoDrawing = 0x00EC, kMsoDrawingGroup = 0x00EB, kObj = 0x005D,
              kTxo = 0x01B6, kContinue = 0x003C, kNote = 0x001C, kBoundSheet = 0x0085;

// The records of a new book whose one sheet has a cell and the comment "note" by "me" on B2.
std::vector<Record> commentedBook() {
  auto book = newBook();
  ISheetT<char>* sheet = book->addSheet("Hostile");
  sheet->writeStr(0, 0, "cell");
  sheet->writeComment(1, 1, "note", "me", 100, 60);
  return savedRecords(book.get());
}

// Index of the first record with `id` in the sheet's substream (after the globals' EOF).
size_t inSheet(const std::vector<Record>& records, u16 id) {
  size_t i = 0;
  while (records[i].id != kEof) ++i;
  for (++i; i < records.size(); ++i)
    if (records[i].id == id) return i;
  ADD_FAILURE() << "no record " << std::hex << id;
  return 0;
}

// Replaces the sheet's drawing layer and notes by `layer` (records in a stream).
void replaceLayer(std::vector<Record>& records, const std::string& layer) {
  const size_t first = inSheet(records, kMsoDrawing);
  std::vector<Record> kept(records.begin(), records.begin() + long(first));
  for (const auto& r : splitRecords(layer)) kept.push_back(Record{u16(r.first), r.second});
  for (size_t i = first; i < records.size(); ++i) {
    const u16 id = records[i].id;
    if (id != kMsoDrawing && id != kObj && id != kTxo && id != kContinue && id != kNote) kept.push_back(records[i]);
  }
  records.swap(kept);
}

void replaceGroup(std::vector<Record>& records, const std::string& data) {
  for (Record& r : records)
    if (r.id == kMsoDrawingGroup) r.data = data;
}

// The sheet's drawing layer records of a workbook image (MsoDrawing, Obj, TxO, Continue, Note).
std::vector<std::pair<u16, std::string>> layerOf(const std::string& image) {
  std::vector<std::pair<u16, std::string>> out;
  const std::vector<Record> records = workbookRecords(image);
  int depth = 0, sheets = 0;
  for (const Record& r : records) {
    if (r.id == kBof && depth++ == 0) ++sheets;
    if (sheets == 2 && (r.id == kMsoDrawing || r.id == kObj || r.id == kTxo || r.id == kContinue || r.id == kNote))
      out.emplace_back(r.id, r.data);
    if (r.id == kEof) --depth;
  }
  return out;
}

// 100,000 nested groups, each claiming 0xFFFFFFF0 bytes, under a container that claims as many.
std::string nestedGroups() {
  std::string data = oaHeader(15, 0, 0xF002, 0xFFFFFFF0u);
  for (int i = 0; i < 100000; ++i) data += oaHeader(15, 0, 0xF003, 0xFFFFFFF0u);
  return biffContinued(kMsoDrawing, data);
}

std::string hugeProperties() {
  std::string shape = shapeHeader(0, 0xFFFFFFF0u) + oaHeader(3, 1, 0xF00B, 0xFFFFFFF0u);
  add16(shape, 0x0104);
  add32(shape, 1);
  return biff(kMsoDrawing, drawingStart(0, 0) + shape);
}

// A drawing group whose block (0xF006) has the given cluster count, or whose store holds a
// picture record claiming 0xFFFFFFF0 bytes.
std::string drawingGroup(u32 cidcl, bool hugePicture = false) {
  std::string block = oaHeader(0, 0, 0xF006, 24);
  for (u32 v : {1026u, cidcl, 2u, 1u, 1u, 2u}) add32(block, v);
  std::string members = block;
  if (hugePicture)
    members += oaHeader(15, 1, 0xF001, 0xFFFFFFF0u) + oaHeader(0, 0x6E0, 0xF01E, 0xFFFFFFF0u) + std::string(16, 'u') + "\xFF";
  return oaHeader(15, 0, 0xF000, u32(members.size())) + members;
}

// A list box whose FtLbsData has 2 of the 4 bytes it needs.
std::string shortListData() {
  std::string sbs;
  add16(sbs, 0x0C);
  add16(sbs, 0x14);
  sbs += std::string(20, '\0');
  const std::string fmla("\x0E\x00\x00\x00", 4);
  const std::string lbs = std::string("\x13\x00\xEE\x1F", 4) + "\x01\x02";
  std::string shape = fsp(201, 1025, 0x0A00) + anchor(1, 1) + oaHeader(0, 0, 0xF011, 0);
  shape = shapeHeader(0, u32(shape.size())) + shape;
  return biff(kMsoDrawing, drawingStart(0, 0) + shape) + biff(kObj, objBody(18, 1, sbs + fmla + lbs));
}

struct Outcome {
  bool loaded = false;
  std::string message;
  size_t largest = 0;
};

Outcome loadImage(IBookT<char>* book, const std::string& image) {
  Outcome o;
  largestAllocation = 0;
  o.loaded = book->loadRaw(image.data(), unsigned(image.size()));
  o.largest = largestAllocation.load();
  o.message = book->errorMessage();
  return o;
}

// The largest single allocation a load may make: what loading the undamaged book takes (the
// book's own tables) or twice the file and a little, whichever is more.
size_t allocationBound(const std::string& image) {
  static const size_t undamaged = [] {
    auto book = newBook();
    const std::vector<Record> records = commentedBook();
    return loadImage(book.get(), imageOfRecords(records)).largest;
  }();
  return std::max(undamaged, 2 * image.size() + 65536);
}

}  // namespace

// Damaged drawings refuse the book with the message of what is wrong.
TEST(HostileDrawingBooksTest, DamagedDrawingsEndInTheirMessage) {
  const std::vector<Record> base = commentedBook();
  ASSERT_FALSE(base.empty());
  struct Case {
    const char* what;
    std::function<void(std::vector<Record>&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"an MsoDrawing under 8 bytes", [](auto& r) { r[inSheet(r, kMsoDrawing)].data = "1234567"; },
       "MsoDrawing size is incorrect"},
      {"100,000 nested groups of 0xFFFFFFF0 bytes", [](auto& r) { replaceLayer(r, nestedGroups()); },
       "error in record OfficeArtSpgrContainer"},
      {"a property table of 0xFFFFFFF0 bytes", [](auto& r) { replaceLayer(r, hugeProperties()); },
       "error in record OfficeArtFOPT"},
      {"a cluster count of 0xFFFFFFFF", [](auto& r) { replaceGroup(r, drawingGroup(0xFFFFFFFF)); },
       "error in record OfficeArtFDGGBlock"},
      {"a picture of 0xFFFFFFF0 bytes", [](auto& r) { replaceGroup(r, drawingGroup(2, true)); },
       "error in record OfficeArtBlip"},
      {"a short FtLbsData", [](auto& r) { replaceLayer(r, shortListData()); }, "error in record FtLbsData"},
      {"a chart BOF without EOF in the drawing",
       [](auto& r) {
         const size_t at = inSheet(r, kNote);
         r.erase(r.begin() + long(at), r.end());
         r.push_back(Record{kBof, std::string(16, 'b')});
         r.push_back(Record{0x1001, "xy"});
       },
       nullptr},
      {"a sheet BOF without EOF", [](auto& r) { r.erase(r.begin() + long(inSheet(r, kMsoDrawing)), r.end()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Record> records = base;
    c.damage(records);
    const std::string image = imageOfRecords(records);
    auto book = newBook();
    const Outcome o = loadImage(book.get(), image);
    EXPECT_FALSE(o.loaded);
    if (c.message) {
      EXPECT_EQ(o.message, c.message);
    } else {
      EXPECT_NE(o.message, "ok");
      EXPECT_NE(o.message, "");
    }
    EXPECT_LE(o.largest, allocationBound(image)) << "allocation out of proportion to the file";
  }
}

// Text objects whose run count is under 8 have no runs: each loads with its text, and the saved
// book keeps the text object as it was read.
TEST(HostileDrawingBooksTest, RunCountsUnderEightMeanNoRuns) {
  const std::vector<Record> base = commentedBook();
  for (u16 runs = 0; runs < 8; ++runs) {
    SCOPED_TRACE(runs);
    std::vector<Record> records = base;
    const size_t txo = inSheet(records, kTxo);
    putU16(records[txo].data, 12, runs);
    ASSERT_EQ(records[txo + 2].id, kContinue);
    records.erase(records.begin() + long(txo + 2));  // the runs record
    const std::string image = imageOfRecords(records);
    auto book = newBook();
    const Outcome o = loadImage(book.get(), image);
    ASSERT_TRUE(o.loaded) << o.message;
    EXPECT_STREQ(book->getSheet(0)->readComment(1, 1), "note");
    EXPECT_LE(o.largest, allocationBound(image));
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();
    EXPECT_EQ(korvo_test::loadsAgain(data, size, true), "");
    EXPECT_EQ(layerOf(std::string(data, size)), layerOf(image));
  }
}

// A drawing whose shape id counter, or one of whose shapes, stands at 0xFFFFFFFF takes a new
// comment all the same; the saved book has sound ids and both comments.
TEST(HostileDrawingBooksTest, ShapeIdsAtTheLimitStillTakeAComment) {
  const std::vector<Record> base = commentedBook();
  const std::string boxId = fsp(202, 1025, 0x0A00).substr(0, 12);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"the counter", [](std::string& d) { putU32(d, 20, 0xFFFFFFFF); }},
      {"the comment's shape",
       [&](std::string& d) {
         const size_t at = d.find(boxId);
         ASSERT_NE(at, std::string::npos);
         putU32(d, at + 8, 0xFFFFFFFF);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Record> records = base;
    std::string& first = records[inSheet(records, kMsoDrawing)].data;
    ASSERT_EQ(getU32(first, 20), 1025u);  // the counter: the comment's shape id
    c.damage(first);
    auto book = newBook();
    ASSERT_TRUE(loadImage(book.get(), imageOfRecords(records)).loaded) << book->errorMessage();
    book->getSheet(0)->writeComment(4, 4, "another", "me", 100, 60);
    ASSERT_STREQ(book->errorMessage(), "ok");
    const char* data = nullptr;
    unsigned size = 0;
    ASSERT_TRUE(book->saveRaw(&data, &size)) << book->errorMessage();

    auto back = newBook();
    ASSERT_TRUE(back->loadRaw(data, size)) << back->errorMessage();
    EXPECT_STREQ(back->getSheet(0)->readComment(1, 1), "note");
    EXPECT_STREQ(back->getSheet(0)->readComment(4, 4), "another");
    auto* sheet = dynamic_cast<SheetImplT<char>*>(back->getSheet(0));
    ASSERT_NE(sheet, nullptr);
    // Shape ids unique, each in a cluster of the drawing; the counts and the largest id agree.
    const OfficeArtFDG& fdg = sheet->drawing().fragments.front().drawing.container.fdg;
    const OfficeArtFDGGBlock& block = dynamic_cast<BookImplT<char>&>(*back).msoDrawingGroup().container.block;
    std::set<u32> ids;
    u32 largest = 0;
    for (const OfficeArtSpContainer* shape : sheet->drawing().shapes()) {
      if (shape->fsp.absent) continue;
      const u32 spid = shape->fsp.spid();
      EXPECT_TRUE(ids.insert(spid).second) << spid;
      ASSERT_GE(spid, 1024u);
      ASSERT_LT(spid / 1024 - 1, block.clusters.size()) << spid;
      EXPECT_EQ(block.clusters[spid / 1024 - 1].dgid, fdg.header.instance()) << spid;
      largest = std::max(largest, spid);
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(fdg.csp(), 3u);
    EXPECT_EQ(fdg.spidCur(), largest);
    EXPECT_EQ(block.fdgg.spidMax, largest + 1);
    EXPECT_EQ(block.fdgg.cspSaved, 3u);
    EXPECT_EQ(block.fdgg.cidcl, block.clusters.size() + 1);
  }
}

// A drawing followed by many Continue records, each holding a record of a type the drawing does
// not model that claims 2 GB: each is refused at its header, not read to the end of the chain
// once for every record after it. The load ends (kept as read, or refused) in about the time
// of loading the undamaged book, far from the minutes a chain-sized read per record takes.
TEST(HostileDrawingBooksTest, ManyRecordsClaimingMoreThanTheChainCostTheirSize) {
  std::vector<Record> records = commentedBook();
  ASSERT_FALSE(records.empty());
  const size_t at = inSheet(records, kMsoDrawing) + 1;
  std::vector<Record> chain;
  for (int i = 0; i < 40000; ++i) chain.push_back(Record{kContinue, oaHeader(0, 0, 0xF100, 0x7FFFFFFF) + "abcd"});
  records.insert(records.begin() + long(at), chain.begin(), chain.end());
  const std::string image = imageOfRecords(records);
  const auto start = std::chrono::steady_clock::now();
  auto book = newBook();
  const Outcome o = loadImage(book.get(), image);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0) << o.message;
  if (!o.loaded) {
    EXPECT_NE(o.message, "");
  } else {
    EXPECT_EQ(korvo_test::savesAndLoadsAgain(*book, true), "");
  }
  EXPECT_LE(o.largest, allocationBound(image));
}
