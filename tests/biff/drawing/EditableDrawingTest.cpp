// Sheet drawings as other writers leave them: lengths that claim more or less than the bytes,
// records after the top group, rules, shapes split over records, a drawing continued in Continue
// records, bytes after the last container. Each is a saved book with its drawing records edited;
// each loads, takes a comment and a picture, saves, and reads back in the library, xlrd and POI
// with the original shapes' bytes still there.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "../book/BookTestUtil.h"
#include "../sheet/PictureTestUtil.h"
#include "DrawingData.h"
#include "DrawingTestUtil.h"
#include "TestUtil.h"

using namespace korvo;
using namespace korvo_test;

namespace {

constexpr u16 kEof = 0x000A, kMsoDrawing = 0x00EC, kObj = 0x005D, kTxo = 0x01B6, kContinue = 0x003C,
              kSelection = 0x00ED;

using Layer = std::vector<Record>;

// The records of a new book whose one sheet has a cell, the comment "note" by "me" on B2 and a
// picture on D4. Its drawing layer: the first MsoDrawing (container, drawing record, group,
// patriarch, the comment's box), Obj, MsoDrawing (the box's text box), TxO and its two Continue
// records, MsoDrawing (the picture), Obj.
std::vector<Record> baseBook() {
  auto book = newBook();
  ISheetT<char>* sheet = book->addSheet("Drawn");
  sheet->writeStr(0, 0, "cell");
  sheet->writeComment(1, 1, "note", "me", 100, 60);
  const std::string picture = png(4, 3);
  sheet->setPicture2(3, 3, book->addPicture2(picture.data(), unsigned(picture.size())), 20, 20);
  EXPECT_STREQ(book->errorMessage(), "ok");
  return savedRecords(book.get());
}

// Where the sheet's drawing layer is: [first, end).
std::pair<size_t, size_t> layerSpan(const std::vector<Record>& records) {
  size_t i = 0;
  while (records[i].id != kEof) ++i;
  while (records[i].id != kMsoDrawing) ++i;
  size_t end = i;
  while (end < records.size() && (records[end].id == kMsoDrawing || records[end].id == kObj ||
                                  records[end].id == kTxo || records[end].id == kContinue))
    ++end;
  return {i, end};
}

std::string imageWith(const std::function<void(Layer&)>& edit) {
  std::vector<Record> records = baseBook();
  const auto span = layerSpan(records);
  Layer layer(records.begin() + long(span.first), records.begin() + long(span.second));
  edit(layer);
  records.erase(records.begin() + long(span.first), records.begin() + long(span.second));
  records.insert(records.begin() + long(span.first), layer.begin(), layer.end());
  return imageOfRecords(records);
}

// Indexes of the layer's MsoDrawing records.
std::vector<size_t> drawings(const Layer& layer) {
  std::vector<size_t> out;
  for (size_t i = 0; i < layer.size(); ++i)
    if (layer[i].id == kMsoDrawing) out.push_back(i);
  return out;
}

void put32(std::string& s, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// Cuts record `index` at `at`: the rest goes into a record `id` right after it.
void cut(Layer& layer, size_t index, size_t at, u16 id) {
  Record rest{id, layer[index].data.substr(at)};
  layer[index].data.resize(at);
  layer.insert(layer.begin() + long(index) + 1, rest);
}

std::string unknownRecord(unsigned type, const std::string& body) { return oaHeader(0, 0, type, u32(body.size())) + body; }

// The base book's lengths: the container's (all three drawing records) and the group's.
constexpr u32 kDgLen = 282, kGroupLen = 258;
// Bytes of the first record before the group's children (container, drawing record, group
// headers) and of the children in that record (the patriarch and the comment's box).
constexpr size_t kBeforeChildren = 32, kChildrenOfFirst = 168;
// Where the picture's anchor starts in its record: after the shape's header, its shape record
// and its property table of two properties.
constexpr size_t kPictureAnchorAt = 8 + 16 + 8 + 16;

const std::string kMarker = "kept as it was";
const std::string kPadding("\0\0\0\0", 4);

std::string calloutRules(unsigned count) {
  std::string rules = oaHeader(15, count, 0xF005, 16) + oaHeader(0, 0, 0xF017, 8);
  add32(rules, 2);
  add32(rules, 1025);  // the comment's box
  return rules;
}

std::string selection() {
  std::string sel = oaHeader(0, 0, 0xF119, 16);
  for (u32 v : {1u, 0u, 1025u, 1025u}) add32(sel, v);
  return sel;
}

// A shape of the table: how the base book's drawing records are edited, and bytes of it that the
// edited book must still hold once each (the picture's and the comment's shapes always).
struct Shape {
  const char* what;
  std::function<void(Layer&)> edit;
  std::string kept;   // besides the shapes, when not empty
  bool paddingLast;   // the drawing data ends in kPadding, before and after the edit
  int pictures;       // the library counts after the edit: a picture whose anchor is in a
                      // piece of its shape of its own is not seen as one
};

const Shape kShapes[] = {
    {"as the library writes it", [](Layer&) {}, "", false, 2},
    {"continued in Continue records cut inside records",
     [](Layer& l) {
       cut(l, drawings(l)[2], 30, kContinue);
       cut(l, 0, 150, kContinue);
       cut(l, 0, 37, kContinue);
     },
     "", false, 2},
    {"the text box piece in a Continue record after the Obj", [](Layer& l) { l[drawings(l)[1]].id = kContinue; }, "", false, 2},
    {"a shape over two MsoDrawing records, cut between its records",
     [](Layer& l) { cut(l, drawings(l)[2], kPictureAnchorAt, kMsoDrawing); }, "", false, 1},
    {"MsoDrawing records cut inside records' headers and bodies, as Continue records are",
     [](Layer& l) {
       cut(l, drawings(l)[2], 40, kMsoDrawing);
       cut(l, drawings(l)[2], 27, kMsoDrawing);
       cut(l, 0, 150, kMsoDrawing);
       cut(l, 0, 37, kMsoDrawing);
     },
     "", false, 2},
    {"4 zero bytes after the last container", [](Layer& l) { l[drawings(l)[2]].data += kPadding; }, "", true, 2},
    {"zero bytes after the last container that the container counts",
     [](Layer& l) {
       l[drawings(l)[2]].data += kPadding + kPadding;
       put32(l[0].data, 4, kDgLen + 8);
     },
     "", true, 2},
    {"a record of zero bytes after the last container",
     [](Layer& l) { l.push_back(Record{kMsoDrawing, kPadding + kPadding + kPadding}); }, "", true, 2},
    {"container length claiming more", [](Layer& l) { put32(l[0].data, 4, kDgLen + 64); }, "", false, 2},
    {"container length claiming its first record only",
     [](Layer& l) { put32(l[0].data, 4, u32(l[0].data.size() - 8)); }, "", false, 2},
    {"container length 0", [](Layer& l) { put32(l[0].data, 4, 0); }, "", false, 2},
    {"group length claiming more", [](Layer& l) { put32(l[0].data, 28, kGroupLen + 64); }, "", false, 2},
    {"group length claiming its first record only",
     [](Layer& l) { put32(l[0].data, 28, u32(kChildrenOfFirst)); }, "", false, 2},
    {"a record of unknown type after the group, counted",
     [](Layer& l) {
       l[drawings(l)[2]].data += unknownRecord(0xF1AB, kMarker);
       put32(l[0].data, 4, u32(kDgLen + 8 + kMarker.size()));
     },
     unknownRecord(0xF1AB, kMarker), false, 2},
    {"a record of unknown type after the group, not counted",
     [](Layer& l) { l[drawings(l)[2]].data += unknownRecord(0xF1AB, kMarker); }, unknownRecord(0xF1AB, kMarker),
     false, 2},
    {"a record of unknown type in a record of its own",
     [](Layer& l) {
       l.push_back(Record{kMsoDrawing, unknownRecord(0xF1AB, kMarker)});
       put32(l[0].data, 4, u32(kDgLen + 8 + kMarker.size()));
     },
     unknownRecord(0xF1AB, kMarker), false, 2},
    {"a rule container in a record of its own",
     [](Layer& l) {
       l.push_back(Record{kMsoDrawing, calloutRules(1)});
       put32(l[0].data, 4, u32(kDgLen + calloutRules(1).size()));
     },
     calloutRules(1).substr(8), false, 2},
    {"a rule container counting two rules, holding one",
     [](Layer& l) {
       l.push_back(Record{kMsoDrawing, calloutRules(2)});
       put32(l[0].data, 4, u32(kDgLen + calloutRules(2).size()));
     },
     calloutRules(2), false, 2},
    {"container, group and shape headers of instance 1",
     [](Layer& l) {
       for (size_t at : {size_t(0), size_t(24), kBeforeChildren}) l[0].data[at] = char(0x1F);
     },
     std::string("\x1F\x00\x04\xF0", 4), false, 2},
    {"a selection record", [](Layer& l) { l.push_back(Record{kSelection, selection()}); }, selection(), false, 2},
};

const char* const kAdded = "added \xF0\x9F\x98\x80";

std::filesystem::path scratch() {
  static const std::filesystem::path dir = scratchDir("drawing-editable");
  return dir;
}

// A reader run's output of "FILE: notes" lines, by file; a failed run fails the test.
std::map<std::string, std::string> byFile(const CommandResult& r) {
  EXPECT_EQ(r.status, 0) << r.output;
  std::map<std::string, std::string> out;
  std::istringstream in(r.output);
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos) out[line.substr(0, colon)] = line.substr(colon + 1);
  }
  return out;
}

// The comments and pictures of each file's first sheet as POI reads them, one Java run for all:
// per file a line "FILE: row col author|text; ... pictures N", or "FILE: refused".
std::map<std::string, std::string> poiDrawings(const std::vector<std::filesystem::path>& files) {
  std::string args;
  for (const auto& f : files) args += " " + shellQuote(f.string());
  const CommandResult r = runPoi("EditableDrawingPoi", R"(
import java.io.*;
import java.util.*;
import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.ss.util.CellAddress;
public class EditableDrawingPoi {
  public static void main(String[] a) throws Exception {
    PrintStream out = new PrintStream(System.out, true, "UTF-8");
    for (String file : a) {
      StringBuilder line = new StringBuilder(new File(file).getName() + ":");
      try {
        HSSFSheet s = new HSSFWorkbook(new FileInputStream(file)).getSheetAt(0);
        for (HSSFComment c : new TreeMap<CellAddress, HSSFComment>(s.getCellComments()).values())
          line.append(" " + c.getRow() + " " + c.getColumn() + " " + c.getAuthor() + "|" + c.getString().getString() + ";");
        int pictures = 0;
        for (HSSFShape shape : s.getDrawingPatriarch().getChildren())
          if (shape instanceof HSSFPicture) ++pictures;
        line.append(" pictures " + pictures);
      } catch (Exception e) {
        line.append(" refused");
      }
      out.println(line);
    }
  }
}
)",
                                 args);
  return byFile(r);
}

// xlrd's notes of each file's first sheet, one Python run for all: "FILE: row col author|text;".
std::map<std::string, std::string> xlrdNotesOf(const std::vector<std::filesystem::path>& files) {
  std::string args;
  for (const auto& f : files) args += " " + shellQuote(f.string());
  const CommandResult r = runPython(
      "import os, sys, xlrd\n"
      "for f in sys.argv[1:]:\n"
      "    line = os.path.basename(f) + ':'\n"
      "    try:\n"
      "        s = xlrd.open_workbook(f, formatting_info=True).sheet_by_index(0)\n"
      "        for (r, c), n in sorted(s.cell_note_map.items()):\n"
      "            line += ' %d %d %s|%s;' % (r, c, n.author, n.text)\n"
      "    except Exception:\n"
      "        line += ' refused'\n"
      "    sys.stdout.buffer.write((line + '\\n').encode('utf-8'))\n",
      args);
  return byFile(r);
}

}  // namespace

// Each shape loads, saves unedited with its drawing records as read, takes a comment and a
// picture, and saves; the saved book loads with both comments and both pictures, can be edited
// again, and holds the original shapes' bytes once, padding after the last container last.
TEST(EditableDrawingTest, EachShapeTakesACommentAndAPicture) {
  const std::string base = imageWith([](Layer&) {});
  const std::string baseData = drawingData(workbookRecords(base), true);
  // The comment's box (up to its text box, in the next record) and the picture's shape.
  const std::string box = baseData.substr(kBeforeChildren + 48, kChildrenOfFirst - 48);
  std::string pictureShape;
  imageWith([&](Layer& l) { pictureShape = l[drawings(l)[2]].data; });
  ASSERT_EQ(pictureShape.substr(0, 4), std::string("\x0F\x00\x04\xF0", 4));
  const std::string picture = png(5, 6);

  std::vector<std::filesystem::path> originals, saved;
  for (size_t i = 0; i < sizeof kShapes / sizeof kShapes[0]; ++i) {
    const Shape& shape = kShapes[i];
    SCOPED_TRACE(shape.what);
    const std::string image = imageWith(shape.edit);
    const std::string data = drawingData(workbookRecords(image), true);
    auto book = newBook();
    ASSERT_TRUE(book->loadRaw(image.data(), unsigned(image.size()))) << book->errorMessage();
    {
      const char* bytes = nullptr;
      unsigned size = 0;
      ASSERT_TRUE(book->saveRaw(&bytes, &size)) << book->errorMessage();
      EXPECT_EQ(drawingData(workbookRecords(std::string(bytes, size)), true), data);
    }
    ISheetT<char>* sheet = book->getSheet(0);
    sheet->writeComment(6, 2, kAdded, "bob", 120, 80);
    EXPECT_STREQ(book->errorMessage(), "ok");
    sheet->setPicture2(9, 1, book->addPicture2(picture.data(), unsigned(picture.size())), 30, 30);
    EXPECT_STREQ(book->errorMessage(), "ok");
    const std::filesystem::path file = scratch() / ("shape-" + std::to_string(i) + ".xls");
    ASSERT_TRUE(book->save(file.string().c_str())) << book->errorMessage();
    writeFile(scratch() / ("original-" + std::to_string(i) + ".xls"), image);
    originals.push_back(scratch() / ("original-" + std::to_string(i) + ".xls"));
    saved.push_back(file);

    const std::string after = drawingData(workbookRecords(readFile(file)), true);
    EXPECT_EQ(occurrences(after, pictureShape), 1u);
    EXPECT_EQ(occurrences(after, box), 1u);
    if (!shape.kept.empty()) {
      EXPECT_EQ(occurrences(after, shape.kept), occurrences(data, shape.kept));
      EXPECT_GE(occurrences(after, shape.kept), 1u);
    }
    if (shape.paddingLast) {
      ASSERT_GE(after.size(), kPadding.size());
      EXPECT_EQ(data.substr(data.size() - kPadding.size()), kPadding);
      EXPECT_EQ(after.substr(after.size() - kPadding.size()), kPadding);
    }

    auto loaded = newBook();
    ASSERT_TRUE(loaded->load(file.string().c_str())) << loaded->errorMessage();
    ISheetT<char>* back = loaded->getSheet(0);
    EXPECT_EQ(std::string(back->readComment(1, 1) ? back->readComment(1, 1) : "null"), "note");
    EXPECT_EQ(std::string(back->readComment(6, 2) ? back->readComment(6, 2) : "null"), kAdded);
    EXPECT_EQ(back->pictureSize(), shape.pictures);
    back->writeComment(12, 0, "again", "bob", 100, 60);
    EXPECT_STREQ(loaded->errorMessage(), "ok");
  }

  // Each reader is asked about the saved books whose original it reads as the library wrote it:
  // what it cannot read in the original is no finding here (POI refuses bytes after the last
  // container and a container of length 0, and sees no comment on a sheet whose drawing ends in a
  // selection record).
  const std::string note = " 1 1 me|note;", want = note + " 6 2 bob|" + kAdded + ";";
  if (pythonHas("xlrd")) {
    const auto before = xlrdNotesOf(originals), notes = xlrdNotesOf(saved);
    ASSERT_EQ(before.at(originals[0].filename().string()), note);
    for (size_t i = 0; i < saved.size(); ++i) {
      SCOPED_TRACE(kShapes[i].what);
      if (before.at(originals[i].filename().string()) != note) continue;
      EXPECT_EQ(notes.at(saved[i].filename().string()), want);
    }
  }
  if (poiAvailable()) {
    std::vector<std::filesystem::path> all = originals;
    all.insert(all.end(), saved.begin(), saved.end());
    const auto read = poiDrawings(all);
    ASSERT_EQ(read.at(originals[0].filename().string()), note + " pictures 1");
    for (size_t i = 0; i < saved.size(); ++i) {
      SCOPED_TRACE(kShapes[i].what);
      if (read.at(originals[i].filename().string()) != note + " pictures 1") continue;
      EXPECT_EQ(read.at(saved[i].filename().string()), want + " pictures 2");
    }
  }
}
