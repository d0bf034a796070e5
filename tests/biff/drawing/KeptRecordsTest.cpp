// OfficeArt records the drawing model does not read are kept in the container that holds them, in
// their place: such a drawing reads whole, writes back byte for byte from its model as well as
// from its bytes, and can be edited (comments and pictures added, boxes moved), keeping each
// of those records once.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "../book/BookTestUtil.h"
#include "DrawingData.h"
#include "DrawingTestUtil.h"
#include "TestUtil.h"
#include "biff/sheet/SheetImplT.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// An OfficeArt record of a type the model has no class for.
std::string unknownRecord(unsigned type, const std::string& body) { return oaHeader(0, 0, type, u32(body.size())) + body; }

// A shape whose records are `body`, its length counting them.
std::string shapeOf(const std::string& body) { return shapeHeader(0, u32(body.size())) + body; }

std::string pictureBody(u32 spid) {
  std::string opt = oaHeader(3, 1, 0xF00B, 6);
  add16(opt, 0x4104);
  add32(opt, 1);
  return fsp(75, spid, 0x0A00) + opt + anchor(2, 1) + oaHeader(0, 0, 0xF011, 0);
}

// A sheet drawing layer: the first fragment holds the container, the drawing record, `beforeGroup`,
// the group with the patriarch and pieces[0]; each further piece is a fragment of its own; every
// fragment is followed by an Obj. `rules` (when given) is a last fragment of its own. The
// container's and the group's lengths count every fragment, the group's not the rules.
std::string drawingLayer(const std::vector<std::string>& pieces, const std::string& rules = "",
                         const std::string& beforeGroup = "", size_t chunk = 8224) {
  size_t shapes = 0;
  for (const std::string& p : pieces) shapes += p.size();
  const u32 groupLen = u32(48 + shapes);
  const u32 dgLen = u32(16 + beforeGroup.size() + 8 + groupLen + rules.size());
  const std::string start = drawingStart(dgLen, groupLen);
  const std::string first = start.substr(0, 24) + beforeGroup + start.substr(24) + pieces[0];
  const std::string end(4, '\0');
  std::string stream = biffContinued(0x00EC, first, chunk) + biff(0x005D, objBody(8, 1, end));
  for (size_t i = 1; i < pieces.size(); ++i)
    stream += biff(0x00EC, pieces[i]) + biff(0x005D, objBody(8, u16(i + 1), end));
  if (!rules.empty()) stream += biff(0x00EC, rules);
  return stream;
}

// Bytes of the records kept without a model: those inside shapes, and all of them.
struct Kept {
  u64 inShapes = 0, all = 0;
  void add(const OfficeArtSpContainer& shape) {
    inShapes += shape.kept.size(0, 13);
    all += shape.kept.size(0, 13);
  }
  void add(const OfficeArtShapeList& list) {
    for (const auto& r : list) {
      if (auto shape = dynamic_cast<const OfficeArtSpContainer*>(r.get())) add(*shape);
      if (auto group = dynamic_cast<const OfficeArtSpgrContainer*>(r.get())) add(group->children);
      if (dynamic_cast<const OfficeArtUnknownRecord*>(r.get())) all += r->size();
    }
  }
};

Kept keptOf(const Objects& objects) {
  Kept kept;
  for (const MsoDrawingWithObjects& f : objects.fragments) {
    const OfficeArtDgContainer& dg = f.drawing.container;
    kept.all += dg.kept.size(0, OfficeArtDgContainer::kAfterRules + 1);
    kept.add(dg.group.children);
    kept.add(dg.shape);
    kept.add(dg.shapes);
  }
  return kept;
}

std::string written(Objects& objects) {
  StreamWriter w;
  objects.write(w.xls);
  return w.bytes();
}


}  // namespace

// Records the model does not read, wherever they stand: read whole, written back byte for byte
// from the bytes read and from the model, lengths recomputed over them too.
TEST(KeptRecordsTest, RecordsTheModelDoesNotReadAreKeptInPlace) {
  const std::string odd = unknownRecord(0xF1AB, "kept");
  const std::string big = unknownRecord(0xF1CD, std::string(9000, 'b'));
  const std::string clientDataWithBody = oaHeader(0, 0, 0xF011, 4) + "cdat";
  std::string fopt = oaHeader(3, 1, 0xF00B, 6);
  add16(fopt, 0x4104);
  add32(fopt, 1);
  const std::string picture = pictureBody(1025);
  // A comment's box: its text box and what follows it go on in the next fragment.
  const std::string box = fsp(202, 1025, 0x0A00) + anchor(2, 1) + oaHeader(0, 0, 0xF011, 0);
  const std::string boxStart = shapeHeader(0, u32(box.size() + 8 + odd.size())) + box;
  std::string rules = oaHeader(15, 1, 0xF005, 16) + oaHeader(0, 0, 0xF014, 8);
  add32(rules, 1);
  add32(rules, 1025);
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string rules, beforeGroup;
    size_t kept;      // bytes of the kept records
    bool inShape;     // all of them inside a shape
    size_t chunk;
  };
  const Case cases[] = {
      {"between a shape's property table and its anchor",
       {shapeOf(fsp(75, 1025, 0x0A00) + fopt + odd + anchor(2, 1) + oaHeader(0, 0, 0xF011, 0))}, "", "", odd.size(),
       true, 8224},
      {"at the end of a shape", {shapeOf(picture + odd)}, "", "", odd.size(), true, 8224},
      {"a client data record with a body", {shapeOf(fsp(75, 1025, 0x0A00) + fopt + anchor(2, 1) + clientDataWithBody)},
       "", "", clientDataWithBody.size(), true, 8224},
      {"in the group between two shapes", {odd + shapeOf(picture)}, "", "", odd.size(), false, 8224},
      {"in a later fragment, after its shape", {shapeOf(picture), shapeOf(pictureBody(1026)) + odd}, "", "",
       odd.size(), false, 8224},
      {"after a comment's text box", {boxStart, oaHeader(0, 0, 0xF00D, 0) + odd}, "", "",
       odd.size(), false, 8224},
      {"before the group", {shapeOf(picture)}, "", odd, odd.size(), false, 8224},
      {"after the rules", {shapeOf(picture)}, rules + odd, "", odd.size(), false, 8224},
      {"over a Continue record, inside a shape", {shapeOf(picture + big)}, "", "", big.size(), true, 8224},
      {"in pieces of 100 bytes", {shapeOf(picture + big) + odd}, "", "", big.size() + odd.size(), false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stream = drawingLayer(c.pieces, c.rules, c.beforeGroup, c.chunk);
    StreamReader r(stream + biff(0x000A, ""));
    Objects objects;
    EXPECT_EQ(objects.read(r.xls(), r.begin(0x00EC)), stream.size() - 4);
    EXPECT_TRUE(objects.editable());
    const Kept kept = keptOf(objects);
    EXPECT_EQ(kept.all, c.kept);
    EXPECT_EQ(kept.inShapes, c.inShape ? c.kept : c.kept - odd.size());
    // Every shape read whole: the pictures with their anchors, no piece of one left over.
    for (const OfficeArtSpContainer* shape : objects.shapes())
      EXPECT_TRUE(shape->fsp.absent || shape->haveAnchor() == !shape->clientAnchor.absent);
    EXPECT_EQ(objects.shapes().size(), 1 + c.pieces.size());
    EXPECT_EQ(written(objects), stream);
    // From the model, the container's and the group's lengths recomputed.
    Objects copy(objects);
    for (MsoDrawingWithObjects& f : copy.fragments) f.drawing.changed = true;
    copy.fragments.front().drawing.container.recomputeLength = true;
    EXPECT_EQ(continuesJoined(written(copy)), continuesJoined(stream));
  }
}

// A kept record longer than its container, or than the records hold, is damage: the container
// alone refuses it with its message, and the sheet's drawing stops before it, is not read whole
// and is written back as read, so the sheet still loads.
TEST(KeptRecordsTest, AKeptRecordRunningPastItsContainerIsDamage) {
  const std::string picture = pictureBody(1025);
  const std::string past = oaHeader(0, 0, 0xF1AB, 100) + "short";
  const std::string huge = oaHeader(0, 0, 0xF1AB, 0xFFFFFFF0u) + "short";
  struct Case {
    const char* what;
    std::string stream;
    const char* message;  // of the container that holds the damage, read alone
  };
  const Case cases[] = {
      {"past its shape", biff(0x00EC, drawingStart(0x1000, 0x1000) + shapeHeader(0, u32(picture.size() + 20)) +
                                          picture + past),
       "error in record OfficeArtSpContainer"},
      {"past its group", biff(0x00EC, drawingStart(0x1000, 60) + past), "error in record OfficeArtSpgrContainer"},
      {"of 0xFFFFFFF0 bytes in a shape", biff(0x00EC, drawingStart(0x1000, 0x1000) + shapeHeader(0, 0xFFFFFFFFu) + huge),
       "error in record OfficeArtSpContainer"},
      {"past its records, in a fragment of its own",
       biff(0x00EC, drawingStart(0x1000, 0x1000) + shapeOf(picture)) + biff(0x00EC, huge),
       "OfficeArtDgContainer: file is corrupt"},
      {"past the drawing", biff(0x00EC, drawingStart(0x40, 0x1000).substr(0, 24) + past),
       "OfficeArtDgContainer: file is corrupt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // A fragment of its own is read alone.
      const size_t own = c.stream.rfind(biff(0x00EC, huge));
      const std::string alone = c.stream.substr(own == std::string::npos ? 0 : own);
      StreamReader r(alone + biff(0x000A, ""));
      OfficeArtDgContainer container;
      u16 remaining = r.begin(0x00EC);
      EXPECT_EQ(messageOf([&] { container.read(r.xls(), remaining); }), c.message);
    }
    StreamReader r(c.stream + biff(0x000A, ""));
    Objects objects;
    EXPECT_EQ(messageOf([&] { objects.read(r.xls(), r.begin(0x00EC)); }), "no error");
    EXPECT_FALSE(objects.editable());
    EXPECT_EQ(written(objects), c.stream);
  }
}

namespace {

std::filesystem::path scratch(const std::string& name) {
  const std::filesystem::path dir = scratchDir("drawing-kept-records");
  return dir / name;
}

const std::string kInShape = "kept in the shape";
const std::string kInGroup = "kept in the group";

OfficeArtUnknownRecord keptRecord(u16 type, const std::string& body) {
  OfficeArtUnknownRecord r;
  r.absent = false;
  r.header = OfficeArtRecordHeader(0, 0, type, u32(body.size()));
  r.body.assign(body.begin(), body.end());
  return r;
}

// A book whose sheet drawing (a comment and a picture) holds a record the model does not read in
// the comment's shape and another in the group, as the library writes it.
std::string bookWithKeptRecords() {
  auto book = newBook();
  ISheetT<char>* made = book->addSheet("Kept");
  made->writeComment(1, 1, "first", "ann", 100, 60);
  const std::string png = fakePng(4, 3, 64);
  made->setPicture2(3, 3, book->addPicture2(png.data(), unsigned(png.size())), 20, 20);
  const char* data = nullptr;
  unsigned size = 0;
  EXPECT_TRUE(book->saveRaw(&data, &size));
  auto edited = newBook();
  EXPECT_TRUE(edited->loadRaw(data, size)) << edited->errorMessage();
  auto* sheet = dynamic_cast<SheetImplT<char>*>(edited->getSheet(0));
  MsoDrawing& first = sheet->drawing().fragments.front().drawing;
  OfficeArtShapeList& children = first.container.group.children;
  EXPECT_EQ(children.size(), 2u);  // the patriarch and the comment's box
  auto* box = dynamic_cast<OfficeArtSpContainer*>(children.back().get());
  // After the box's property table; the box's length also counts its text box, elsewhere.
  const OfficeArtUnknownRecord inShape = keptRecord(0xF1AB, kInShape);
  box->header.setLen(u32(box->header.len() + inShape.size()));
  box->kept.add(4, inShape);
  children.emplace(std::next(children.begin()), new OfficeArtUnknownRecord(keptRecord(0xF1CD, kInGroup)));
  first.changed = true;
  first.container.recomputeLength = true;
  EXPECT_TRUE(edited->saveRaw(&data, &size)) << edited->errorMessage();
  return std::string(data, size);
}

// xlrd's notes of the first sheet, one line each: row, column, author, text.
std::string xlrdNotes(const std::filesystem::path& file) {
  const CommandResult r = runPython(
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
      "for (r, c), n in sorted(b.sheet_by_index(0).cell_note_map.items()):\n"
      "    sys.stdout.buffer.write(('%d %d %s|%s\\n' % (r, c, n.author, n.text)).encode('utf-8'))\n",
      shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

// POI's comments (row, column, author|text) and pictures (their byte counts) of the first sheet.
std::string poiDrawing(const std::filesystem::path& file) {
  const CommandResult r = runPoi("DrawingKeptRecordsPoi", R"(
import java.io.*;
import java.util.*;
import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.ss.util.CellAddress;
public class DrawingKeptRecordsPoi {
  public static void main(String[] a) throws Exception {
    HSSFWorkbook b = new HSSFWorkbook(new FileInputStream(a[0]));
    HSSFSheet s = b.getSheetAt(0);
    List<String> lines = new ArrayList<>();
    for (HSSFComment c : s.getCellComments().values())
      lines.add("comment " + c.getRow() + " " + c.getColumn() + " " + c.getAuthor() + "|" + c.getString().getString());
    for (HSSFShape shape : s.getDrawingPatriarch().getChildren())
      if (shape instanceof HSSFPicture) {
        lines.add("picture " + ((HSSFPicture) shape).getPictureData().getData().length);
      }
    Collections.sort(lines);
    for (String line : lines) System.out.println(line);
  }
}
)",
                                   shellQuote(file.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  return r.output;
}

}  // namespace

// A drawing holding records the model does not read, in a shape and in the group: it comes back
// byte for byte, takes a comment and a picture, moves its boxes with a structure edit, and
// the result reads in the library, xlrd and POI with each kept record there once.
TEST(KeptRecordsTest, ADrawingWithKeptRecordsIsEditable) {
  const std::string image = bookWithKeptRecords();
  ASSERT_EQ(occurrences(drawingData(workbookRecords(image)), kInShape), 1u);
  ASSERT_EQ(occurrences(drawingData(workbookRecords(image)), kInGroup), 1u);

  auto book = newBook();
  ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
  auto* sheet = dynamic_cast<SheetImplT<char>*>(book->getSheet(0));
  ASSERT_TRUE(sheet->drawing().editable());
  // Each where it was put: the box holds one with its other records, the group the other.
  const OfficeArtShapeList& group = sheet->drawing().fragments.front().drawing.container.group.children;
  ASSERT_EQ(group.size(), 3u);
  EXPECT_NE(dynamic_cast<const OfficeArtUnknownRecord*>(group[1].get()), nullptr);
  auto* box = dynamic_cast<const OfficeArtSpContainer*>(group[2].get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->kept.size(0, 13), 8 + kInShape.size());
  EXPECT_FALSE(box->clientAnchor.absent);
  const std::vector<Record> read = workbookRecords(image), again = savedRecords(book.get());
  ASSERT_EQ(again.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(again[i].id, read[i].id) << i;
    EXPECT_EQ(again[i].data, read[i].data) << i;
  }

  auto boxRow = [&] {
    const auto& children = sheet->drawing().fragments.front().drawing.container.group.children;
    auto* box = dynamic_cast<const OfficeArtSpContainer*>(children.back().get());
    return box ? int(box->clientAnchor.coord().rwT) : -1;
  };
  const int row = boxRow();
  ASSERT_NE(row, -1);
  ASSERT_TRUE(sheet->insertRow(0, 0));
  sheet->writeComment(6, 2, "second \xF0\x9F\x98\x80", "bob", 120, 80);
  ASSERT_STREQ(book->errorMessage(), "ok");
  const std::string png = fakePng(5, 6, 80);
  sheet->setPicture2(9, 1, book->addPicture2(png.data(), unsigned(png.size())), 30, 30);
  ASSERT_STREQ(book->errorMessage(), "ok");
  EXPECT_EQ(boxRow(), row + 1);  // the first comment's box moved with its cell
  sheet->writeComment(7, 0, "gone soon", "bob", 50, 50);
  sheet->removeComment(7, 0);
  ASSERT_STREQ(book->errorMessage(), "ok");

  const std::filesystem::path file = scratch("edited.xls");
  ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
  const std::string saved = drawingData(workbookRecords(readFile(file)));
  EXPECT_EQ(occurrences(saved, kInShape), 1u);
  EXPECT_EQ(occurrences(saved, kInGroup), 1u);

  auto loaded = newBook();
  ASSERT_TRUE(loaded->load(file.string().c_str())) << loaded->errorMessage();
  ISheetT<char>* back = loaded->getSheet(0);
  EXPECT_STREQ(back->readComment(2, 1), "first");
  EXPECT_STREQ(back->readComment(6, 2), "second \xF0\x9F\x98\x80");
  EXPECT_EQ(back->pictureSize(), 2);
  EXPECT_TRUE(dynamic_cast<SheetImplT<char>*>(back)->drawing().editable());

  if (haveOrSkip(pythonHas("xlrd"), "python3-xlrd is missing")) {
    EXPECT_EQ(xlrdNotes(file), "2 1 ann|first\n6 2 bob|second \xF0\x9F\x98\x80\n");
  }
  if (haveOrSkip(poiAvailable(), "Apache POI or a Java compiler is missing")) {
    std::vector<std::string> want = {"comment 2 1 ann|first", "comment 6 2 bob|second \xF0\x9F\x98\x80",
                                     "picture " + std::to_string(fakePng(4, 3, 64).size()),
                                     "picture " + std::to_string(png.size())};
    std::sort(want.begin(), want.end());
    std::string lines;
    for (const std::string& line : want) lines += line + "\n";
    EXPECT_EQ(poiDrawing(file), lines);
  }
}
