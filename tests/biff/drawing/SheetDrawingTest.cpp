// The sheet drawing model from byte images: shapes built by the library with their exact bytes,
// fragments that take exactly their records, Obj and TxO bodies of every kind read and written
// back byte for byte, and hostile drawings that must end in a message.
#include <gtest/gtest.h>

#include <memory>

#include "DrawingTestUtil.h"
#include "biff/drawing/Objects.h"

using namespace korvo;
using namespace korvo_test;

namespace {

// The bytes begin with the 4-byte BIFF record header (type and length), so a caller that wants the
// tree alone must drop those four, as the comment shape's check does with substr(4).
template <class Tree>
std::string treeBytes(Tree& tree) {
  StreamWriter w;
  w.writeRecord(tree);
  return w.bytes();
}

// Takes a callback because an object may write several records: a TextObject writes its TxO and
// the Continue records after it, and the result holds them one after another with their headers.
std::string written(const std::function<void(Xls&)>& work) {
  StreamWriter w;
  work(w.xls);
  return w.bytes();
}

}  // namespace

// Shapes built by the library have the bytes of their layout.
TEST(SheetDrawingTest, BuiltShapesHaveTheirBytes) {
  // The eight values go into the anchor in this order, after a flag word of 0; the loop that
  // builds anchorBytes repeats them.
  OfficeArtCoord coord{1, 0, 2, 0, 4, 0, 7, 0};
  OfficeArtSpContainer frame(1025, 1, coord);
  // With this flag the lengths come from the parts: 16 bytes of FSP, 24 of properties, 26 of
  // anchor and 8 of empty 0xF011 record make the 74 in the shape's header, and with that header
  // size() is 82.
  frame.recomputeLength = true;
  EXPECT_EQ(frame.size(), 82u);
  EXPECT_EQ(frame.pib(), 1u);
  EXPECT_TRUE(frame.haveAnchor());
  // Instance 2 counts the properties. Their 16 bytes are two entries of 6 bytes and the 4 bytes of
  // data that follow the table; the second entry's value, 4, is the length of that data, the first
  // entry's value is what pib() returns.
  std::string opt = oaHeader(3, 2, 0xF00B, 16);
  add16(opt, 0x4104);
  add32(opt, 1);
  add16(opt, 0xC105);
  add32(opt, 4);
  opt += std::string("\x33\0\0\0", 4);
  std::string anchorBytes = oaHeader(0, 0, 0xF010, 18);
  add16(anchorBytes, 0);
  for (u16 v : {1, 0, 2, 0, 4, 0, 7, 0}) add16(anchorBytes, v);
  const std::string frameBytes =
      shapeHeader(0, 74) + fsp(75, 1025, 0x0A00) + opt + anchorBytes + oaHeader(0, 0, 0xF011, 0);
  EXPECT_EQ(treeBytes(frame), biff(0x00EC, frameBytes));

  OfficeArtSpContainer patriarch(1024);
  patriarch.recomputeLength = true;
  // A shape without a picture property answers 0xFFFFFFFF, so 0 can't be used as the test for "no
  // picture".
  EXPECT_EQ(patriarch.pib(), 0xFFFFFFFFu);
  EXPECT_EQ(treeBytes(patriarch),
            biff(0x00EC, shapeHeader(0, 40) + oaHeader(1, 0, 0xF009, 16) + std::string(16, '\0') + fsp(0, 1024, 5)));

  OfficeArtSpContainer comment;
  comment.initForComment(1026, coord);
  // The length is set by hand and is 8 more than this tree holds. The shape's header takes 8 bytes
  // and its parts 16 + 62 + 26 + 8 = 112; the other 8 are the header of the text box record
  // (0xF00D), which belongs to the shape but goes out in a later MsoDrawing record.
  comment.header.setLen(120);
  comment.absent = false;
  const std::string c = treeBytes(comment).substr(4);
  ASSERT_EQ(c.size(), 120u);
  EXPECT_EQ(hex(c.substr(0, 8)), "0f0004f078000000");
  // The bytes a2 0c are the word 0x0CA2: version 2 in the low four bits and instance 0xCA, 202,
  // the shape type of a text box.
  EXPECT_EQ(hex(c.substr(8, 4)), "a20c0af0");
  // The word 0x0093 is version 3 and instance 9: nine properties of 6 bytes are the 54 (0x36)
  // bytes of the length.
  EXPECT_EQ(hex(c.substr(24, 8)), "93000bf036000000");
  EXPECT_EQ(comment.pib(), 0xFFFFFFFFu);
}

// Obj bodies of every kind come back byte for byte; the new picture object has its 42 bytes.
TEST(SheetDrawingTest, ObjRecordsComeBackByteForByte) {
  // The record length 0x26 is 38: 22 bytes of FtCmo with type 8 and id 7, 6 of FtCf, 6 of
  // FtPioGrbit and the 4 zeros of FtEnd. With the record header that makes 42.
  EXPECT_EQ(hex(written([](Xls& x) { Obj(7).write(x); })),
            "5d002600" "15001200080007001160" "000000000000000000000000" "07000200ffff" "080002000100" "00000000");
  // The sub-records below are a type word, a length word and a body. Filler letters do for the
  // bodies, since the test asks that they are carried, not understood.
  std::string nts;
  add16(nts, 0x0D);
  add16(nts, 0x16);
  nts += std::string(22, 'g');
  std::string sbs;
  add16(sbs, 0x0C);
  add16(sbs, 0x14);
  sbs += std::string(20, 's');
  // The literals with zero bytes are given their length, because std::string would otherwise stop
  // at the first zero.
  const std::string fmla = std::string("\x14\x00\x06\x00\x01\x02\x03\x04\x05\x06", 10);
  const std::string cbls = std::string("\x0A\x00\x0C\x00", 4) + std::string(12, 'c');
  const std::string cblsData = std::string("\x12\x00\x08\x00", 4) + std::string(8, 'd');
  const std::string rbo = std::string("\x0B\x00\x06\x00", 4) + std::string(6, 'r');
  const std::string rboData = std::string("\x11\x00\x04\x00\x01\x00\x01\x00", 8);
  // The length word is 0x1FEE (8174) while 14 bytes follow, and the list box case must still read:
  // for list data this word can't be used as a plain count of the bytes present.
  const std::string lbs = std::string("\x13\x00\xEE\x1F", 4) + std::string(14, 'l');
  const std::string end(4, '\0');
  // The first 6 bytes are FtCf and the last 6 FtPioGrbit, so substr(0, 6) gives the body of 22 + 6
  // = 28 bytes that ends without FtEnd.
  const std::string pict = std::string("\x07\x00\x02\x00\xFF\xFF\x08\x00\x02\x00\x01\x00", 12);
  struct Case {
    const char* what;
    std::string body;
    u16 ot;
  };
  const Case cases[] = {
      {"picture of 38 bytes", objBody(8, 1, pict + end), 8},
      {"picture of 26 bytes", objBody(8, 1, end), 8},
      {"picture ending after FtCf (28)", objBody(8, 1, pict.substr(0, 6)), 8},
      {"picture of 42 bytes", objBody(8, 1, pict + end + "tail"), 8},
      {"note of 52 bytes", objBody(25, 2, nts + end), 25},
      {"note of 26 bytes", objBody(25, 2, end), 25},
      {"check box", objBody(11, 3, cbls + fmla + cblsData + end), 11},
      {"check box without its data", objBody(11, 3, cbls + fmla + end), 11},
      {"radio button", objBody(12, 4, cbls + rbo + fmla + cblsData + rboData + end), 12},
      {"spinner", objBody(16, 5, sbs + fmla + end), 16},
      {"list box", objBody(18, 6, sbs + fmla + lbs + end), 18},
      {"list box without list data", objBody(18, 6, sbs + fmla + std::string("\x13\x00\x00\x00", 4) + end), 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record 0x000A behind the Obj shows where reading stopped: begin(0x000A) succeeds only if
    // read took the whole body and no more.
    StreamReader r(biff(0x005D, c.body) + biff(0x000A, ""));
    const u16 len = r.begin(0x005D);
    Obj obj;
    EXPECT_EQ(obj.read(r.xls(), len), c.body.size());
    EXPECT_EQ(obj.ot, c.ot) << c.what;
    EXPECT_EQ(r.begin(0x000A), 0) << c.what;
    // The clone is written while changed is still false, so this checks that a copy carries the
    // bytes as read; setting changed on obj afterwards switches that object to writing from its
    // fields.
    std::unique_ptr<ObjBase> copy(obj.clone());
    EXPECT_EQ(written([&](Xls& x) { copy->write(x); }), biff(0x005D, c.body)) << c.what;
    // Written from its fields, a body without trailing bytes is the same.
    obj.changed = true;
    // The four bytes "tail" after FtEnd belong to no field. They come back from the bytes as read
    // but are lost when the body is built from the fields, so this case is left out.
    if (std::string(c.what) != "picture of 42 bytes") {
      EXPECT_EQ(written([&](Xls& x) { obj.write(x); }), biff(0x005D, c.body)) << c.what;
    }
  }
  // In these cases ot is not looked at. The order must match messages, which is paired with it by
  // index.
  const Case bad[] = {
      {"shorter than FtCmo", objBody(8, 1, "").substr(0, 20), 0},
      {"list data under 4 bytes", objBody(18, 6, sbs + fmla + std::string("\x13\x00\x10\x00\x01\x02", 6)), 0},
      {"odd formula length", objBody(16, 5, sbs + std::string("\x00\x00\x03\x00\x01\x02\x03", 7) + end), 0},
      {"radio data of another kind", objBody(12, 4, cbls + rbo + fmla + cblsData + std::string("\x12\x00\x04\x00\x01\x00\x01\x00", 8) + end), 0},
  };
  const char* messages[] = {"error in record Obj", "error in record FtLbsData", "error in record ObjFmla",
                            "error in record FtRboData"};
  // parse takes the body without a stream, so the message can only come from the body's own
  // checks.
  for (size_t i = 0; i < sizeof bad / sizeof bad[0]; ++i) {
    Obj obj;
    EXPECT_EQ(messageOf([&] { obj.parse(bad[i].body); }), messages[i]) << bad[i].what;
  }
}

// TxO records take exactly their text and run Continue records; the text of a new object has
// its exact bytes.
TEST(SheetDrawingTest, TextObjectsTakeExactlyTheirRecords) {
  TextObject made;
  made.setText(u"Hello");
  // The text record is 11 bytes: the flag 1 for 16-bit units and five units. The 16 bytes of runs
  // are two entries of 8: the first starts at character 0 with font index 5, the second stands at
  // 5, the text's length, and closes the list.
  EXPECT_EQ(hex(written([&](Xls& x) { made.write(x); })),
            "b6011200" "12020000" "000000000000" "05001000" "00000000"
            "3c000b00" "01480065006c006c006f00"
            "3c001000" "0000050000000000" "0500000000000000");

  // The body is 18 bytes. cch and cbRuns alone tell the reader how much text and how many run
  // bytes to take from the Continue records, so a case can declare more than it supplies.
  auto txo = [](u16 cch, u16 cbRuns) {
    std::string s = std::string("\x12\x02\0\0", 4) + std::string(6, '\0');
    add16(s, cch);
    add16(s, cbRuns);
    add16(s, 0);
    add16(s, 0);
    return biff(0x01B6, s);
  };
  // Two runs of 8 bytes, the second at position cch, the end of the text.
  auto runs = [](u16 cch) {
    std::string s = std::string(8, '\0');
    add16(s, cch);
    return s + std::string(6, '\0');
  };
  // The flag byte and 4111 units of two bytes make 8223 bytes; one more unit would pass the 8224
  // bytes a BIFF8 record body can hold, so the text has to go on in the next record.
  std::string wide8224(1, '\x01');
  for (int i = 0; i < 4111; ++i) add16(wide8224, 'a' + i % 26);
  // One character outside the basic plane is two UTF-16 units, and cch counts units: 2 here.
  std::string emoji(1, '\x01');
  for (u16 u : {0xD83D, 0xDE00}) add16(emoji, u);
  struct Case {
    const char* what;
    std::string records;
    size_t chars;
  };
  // Where text is split, the next piece begins with its own flag byte, which is not text: "\0he"
  // and "\0llo" give 5 characters. Runs have no such byte and may be cut anywhere, here after 5 of
  // 16 bytes. A cbRuns of 7 is less than one run, so no run record is taken, yet the 7 is written
  // back.
  const Case cases[] = {
      {"no text", txo(0, 0), 0},
      {"one-byte text", txo(5, 16) + biff(0x3C, std::string("\0hello", 6)) + biff(0x3C, runs(5)), 5},
      {"emoji as a surrogate pair", txo(2, 16) + biff(0x3C, emoji) + biff(0x3C, runs(2)), 2},
      {"text over two records", txo(4111 + 3, 16) + biff(0x3C, wide8224.substr(0, 8223)) +
                                    biff(0x3C, "\x01" + wide8224.substr(8223) + std::string("x\0y\0z\0", 6)) +
                                    biff(0x3C, runs(4114)), 4114},
      {"runs over two records", txo(5, 16) + biff(0x3C, std::string("\0hello", 6)) + biff(0x3C, runs(5).substr(0, 5)) +
                                    biff(0x3C, runs(5).substr(5)), 5},
      {"run count under 8", txo(5, 7) + biff(0x3C, std::string("\0hello", 6)), 5},
      {"an empty Continue record inside the text", txo(5, 16) + biff(0x3C, std::string("\0he", 3)) + biff(0x3C, "") +
                                                       biff(0x3C, std::string("\0llo", 4)) + biff(0x3C, runs(5)), 5},
  };
  for (const Case& c : cases) {
    // A stand-alone Continue record follows: it is not the TxO's.
    StreamReader r(c.records + biff(0x3C, "other") + biff(0x000A, ""));
    const u16 len = r.begin(0x01B6);
    TextObject t(25);
    // read returns the TxO body alone, 18 bytes, whatever the Continue records held; that those
    // were taken shows in the next begin, which must find the 5 bytes of "other".
    EXPECT_EQ(t.read(r.xls(), len), 18u) << c.what;
    EXPECT_EQ(t.text.size(), c.chars) << c.what;
    EXPECT_EQ(r.begin(0x3C), 5) << c.what;
    EXPECT_EQ(written([&](Xls& x) { t.write(x); }), c.records) << c.what;
  }
  // In the split case the first record ends after one byte of "b"; the next record opens with a
  // flag byte, so the two halves of a unit are not joined but refused.
  const Case bad[] = {
      {"body cut", biff(0x01B6, std::string(12, '\0')), 0},
      {"text not in a Continue record", txo(5, 16) + biff(0x0031, std::string("\0hello", 6)), 0},
      {"text cut by the stream's end", txo(50, 16) + biff(0x3C, std::string("\0hello", 6)), 0},
      {"a 16-bit character split between records",
       txo(2, 16) + biff(0x3C, std::string("\x01" "a\0b", 4)) + biff(0x3C, std::string("\x01\0", 2)), 0},
  };
  for (const Case& c : bad) {
    StreamReader r(c.records + biff(0x000A, ""));
    const u16 len = r.begin(0x01B6);
    TextObject t(25);
    EXPECT_EQ(messageOf([&] { t.read(r.xls(), len); }), "error in record TextObject") << c.what;
  }
  // 32768 units are one more than the longest text a cell comment takes, and setText refuses them
  // itself, before anything is written.
  EXPECT_EQ(messageOf([] { TextObject().setText(std::u16string(32768, u'x')); }), "error in record TextObject");
}

// A whole drawing layer: each fragment takes its MsoDrawing record and the Continue records its
// shapes run into, objects stay with the fragment before them, a chart runs to its EOF, the
// selection ends the layer, and the record after it is left for the sheet.
TEST(SheetDrawingTest, ALayerIsReadIntoFragmentsAndWrittenBackAsRead) {
  const std::string picture = pictureShape(1025, 1);
  std::string commentShape = fsp(202, 1026, 0x0A00) + anchor(4, 4) + oaHeader(0, 0, 0xF011, 0);
  // The 8 added bytes are the header of the text box record, which follows in its own MsoDrawing
  // record after the Obj but counts in this shape's length.
  commentShape = shapeHeader(0, u32(commentShape.size() + 8)) + commentShape;
  // The lengths given here, 0x1000, are larger than the record: a drawing's container spans the
  // shapes of later fragments, so its length can't serve as the end of this one.
  const std::string first = drawingStart(0x1000, 0x1000) + picture;
  std::string fdgsl = oaHeader(0, 0, 0xF119, 20);
  for (u32 v : {1u, 0u, 1025u, 1025u, 1026u}) add32(fdgsl, v);
  std::string chart = biff(0x0809, std::string(16, 'b')) + biff(0x1001, "xy") + biff(0x000A, "");
  // The comment's shape is split inside its shape id, its second half in a Continue record.
  const std::string layer = biff(0x00EC, first) + biff(0x005D, objBody(8, 1, std::string(4, '\0'))) +
                            biff(0x00EC, commentShape.substr(0, 22)) + biff(0x3C, commentShape.substr(22)) +
                            biff(0x005D, objBody(25, 2, std::string(4, '\0'))) +
                            biff(0x00EC, oaHeader(0, 0, 0xF00D, 0)) +
                            biff(0x01B6, std::string("\x12\x02\0\0\0\0\0\0\0\0\x02\0\x10\0\0\0\0\0", 18)) +
                            biff(0x3C, std::string("\0hi", 3)) + biff(0x3C, std::string(8, '\0') + "\x02" + std::string(7, '\0')) +
                            biff(0x3C, picture) + chart + biff(0x00ED, fdgsl);
  // The record 0x023E stands for what a sheet has after its drawing; it must still be unread when
  // the layer ends.
  StreamReader r(layer + biff(0x023E, std::string(18, 'w')) + biff(0x000A, ""));
  const u16 size = r.begin(0x00EC);
  Objects objects;
  // The count includes the headers of the later records but not the first one's 4 bytes, which
  // begin had already taken.
  EXPECT_EQ(objects.read(r.xls(), size), layer.size() - 4);
  EXPECT_EQ(r.begin(0x023E), 18);
  ASSERT_EQ(objects.fragments.size(), 4u);
  auto it = objects.fragments.begin();
  EXPECT_FALSE(it->drawing.container.absent);
  ASSERT_EQ(it->drawing.container.group.children.size(), 2u);  // the patriarch and the picture
  EXPECT_EQ(dynamic_cast<OfficeArtSpContainer&>(*it->drawing.container.group.children[1]).pib(), 1u);
  EXPECT_EQ(it->objects.size(), 1u);
  ++it;
  EXPECT_EQ(it->drawing.raw.size(), 2u);  // the MsoDrawing and the Continue its shape runs into
  EXPECT_EQ(it->drawing.container.shape.fsp.spid(), 1026u);
  ++it;
  // This fragment holds a text box and no shape: the shape it belongs to is in the fragment before
  // it.
  EXPECT_TRUE(it->drawing.container.shape.absent);
  EXPECT_FALSE(it->drawing.container.shape.clientTextbox.absent);
  ASSERT_EQ(it->objects.size(), 1u);
  // The 25 is the type of the Obj in the preceding fragment: the reader hands it on to the text
  // that follows.
  EXPECT_EQ(dynamic_cast<TextObject*>(it->objects[0].get())->ownerType, 25);
  ++it;  // the stand-alone Continue record with a shape, and the chart after it
  EXPECT_EQ(it->drawing.raw[0].id(), 0x3C);
  EXPECT_EQ(it->drawing.container.shape.pib(), 1u);
  ASSERT_EQ(it->objects.size(), 1u);
  EXPECT_EQ(dynamic_cast<ChartSheet*>(it->objects[0].get())->records.size(), 3u);
  EXPECT_FALSE(objects.selection.absent);
  EXPECT_EQ(objects.selection.selection.shapes.size(), 2u);

  // Nothing is marked changed, so this checks the bytes as read; the copy below sets changed on
  // its first fragment to make that one go through the model, where the declared 0x1000 lengths
  // must survive too.
  StreamWriter w;
  objects.write(w.xls);
  EXPECT_EQ(w.bytes(), layer);
  // The first fragment written from its model is the same record.
  Objects copy(objects);
  copy.fragments.front().drawing.changed = true;
  StreamWriter again;
  copy.write(again.xls);
  EXPECT_EQ(again.bytes(), layer);
}

// Lengths of the first fragment recomputed over every fragment when shapes were added.
TEST(SheetDrawingTest, AddedShapesRecomputeTheFirstFragmentsLengths) {
  Objects objects;
  OfficeArtDgContainer& dg = newDrawingLayer(objects);
  // The group starts absent, and its header with the patriarch has to be in the output for the
  // lengths checked below.
  dg.group.absent = false;
  dg.group.addShape(new OfficeArtSpContainer(1024));
  dynamic_cast<OfficeArtSpContainer&>(*dg.group.children[0]).recomputeLength = true;
  dg.shape = OfficeArtSpContainer(1025, 1, OfficeArtCoord{});
  dg.shape.recomputeLength = true;
  objects.fragments.back().objects.emplace_back(new Obj(1));
  // The second fragment has only a shape, without a container of its own. Its 82 bytes go into a
  // later record and still count in the first fragment's container and group.
  objects.fragments.emplace_back();
  OfficeArtDgContainer& second = objects.fragments.back().drawing.container;
  second.shape = OfficeArtSpContainer(1026, 2, OfficeArtCoord{});
  second.shape.recomputeLength = true;
  objects.fragments.back().objects.emplace_back(new Obj(2));
  StreamWriter w;
  objects.write(w.xls);
  const std::string bytes = w.bytes();
  // 8 container + 16 FDG + 8 group + 48 patriarch + 82 + 82.
  EXPECT_EQ(getU32(bytes, 4 + 4), 16u + 8 + 48 + 82 + 82);
  // The offset skips the record header (4), the container header (8), the FDG (16) and the group's
  // version and type words (4). The length, 212, leaves out the group's own header.
  EXPECT_EQ(getU32(bytes, 4 + 8 + 16 + 4), 48u + 82 + 82);
}

// Hostile drawings end in a message, never a crash or an allocation beyond the file.
TEST(SheetDrawingTest, HostileDrawingsEndInAMessage) {
  // Headers alone, 800,000 bytes of them, with lengths far past the data: a reader that went down
  // one call per level without a limit would run out of stack.
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += oaHeader(15, 0, 0xF003, 0xFFFFFFF0u);
  // One property is declared, but the table claims 0xFFFFFFF0 bytes; the claim has to be refused
  // before memory is reserved for it.
  std::string hugeOpt = shapeHeader(0, 0xFFFFFFF0u) + oaHeader(3, 1, 0xF00B, 0xFFFFFFF0u);
  add16(hugeOpt, 0x0104);
  add32(hugeOpt, 1);
  std::string rules = oaHeader(15, 1, 0xF005, 8) + oaHeader(0, 0, 0xF013, 8) + std::string(8, '\0');
  struct Case {
    const char* what;
    std::string stream;
    const char* message;
  };
  // A null message means that the exact words are not fixed.
  const Case cases[] = {
      {"MsoDrawing under 8 bytes", biff(0x00EC, "1234567"), "MsoDrawing size is incorrect"},
      {"100,000 nested groups", biffContinued(0x00EC, oaHeader(15, 0, 0xF002, 0xFFFFFFF0u) + nested),
       "error in record OfficeArtSpgrContainer"},
      {"property table of 0xFFFFFFF0 bytes", biff(0x00EC, drawingStart(0, 0) + hugeOpt),
       "error in record OfficeArtFOPT"},
      {"rule of type 0xF013", biff(0x00EC, drawingStart(0, 0) + rules), "error in record OfficeArtSolverContainer"},
      {"a chart BOF without EOF", biff(0x00EC, drawingStart(0, 0)) + biff(0x0809, std::string(16, 'b')) +
                                       biff(0x1001, "xy"), nullptr},
      // A record of identifier 0 in a chart is kept; zeros where one should start end the data.
      {"record id 0 in a chart", biff(0x00EC, drawingStart(0, 0)) + biff(0x0809, std::string(16, 'b')) + biff(0, "xy"),
       "no error"},
      {"zeros in a chart", biff(0x00EC, drawingStart(0, 0)) + biff(0x0809, std::string(16, 'b')) + std::string(8300, '\0'),
       "read error: record id can't be 0"},
      {"a selection under 20 bytes", biff(0x00EC, drawingStart(0, 0)) + biff(0x00ED, oaHeader(0, 0, 0xF119, 4) + "1234"),
       "error in record OfficeArtFDGSL"},
  };
  for (const Case& c : cases) {
    const bool ends = std::string(c.what) == "a chart BOF without EOF";
    // The case without EOF gets no closing record 0x000A, since that record would end the chart
    // and the case would no longer test a missing end.
    StreamReader r(ends ? c.stream : c.stream + biff(0x000A, ""));
    const u16 size = r.begin(0x00EC);
    Objects objects;
    const std::string message = messageOf([&] { objects.read(r.xls(), size); });
    if (c.message) {
      EXPECT_EQ(message, c.message) << c.what;
    } else {
      EXPECT_NE(message, "") << c.what;  // the stream's end, whatever stands there
    }
  }
}

// Many small Continue records after a drawing: each stands alone as a fragment, read once, not
// copied again for every fragment before it.
TEST(SheetDrawingTest, ManySmallContinueRecordsAreReadOnce) {
  std::string stream = biff(0x00EC, drawingStart(0, 0));
  // One byte is too short for the 8-byte header of a drawing record, so these fragments can only
  // carry their record as it was read.
  for (int i = 0; i < 20000; ++i) stream += biff(0x003C, "c");
  StreamReader r(stream + biff(0x000A, ""));
  const u16 size = r.begin(0x00EC);
  Objects objects;
  EXPECT_EQ(objects.read(r.xls(), size), stream.size() - 4);
  // The drawing itself and 20,000 Continue records.
  EXPECT_EQ(objects.fragments.size(), 20001u);
  StreamWriter w;
  objects.write(w.xls);
  EXPECT_EQ(w.bytes(), stream);
}

// Rule and regroup containers are carried entry for entry; a rule container of 0 rules or length
// 0 is its header alone.
TEST(SheetDrawingTest, RuleAndRegroupContainersComeBack) {
  // Connector and arc take 8 + 24 and 8 + 8 bytes, the 48 in the rule container's header below.
  std::string connector = oaHeader(1, 0, 0xF012, 24);
  for (u32 v : {1u, 1025u, 1026u, 1027u, 0u, 2u}) add32(connector, v);
  std::string arc = oaHeader(0, 0, 0xF014, 8);
  for (u32 v : {2u, 1028u}) add32(arc, v);
  // Instance 2 is the number of entries, 4 bytes apiece, which the four words fill.
  std::string regroup = oaHeader(0, 2, 0xF118, 8);
  for (u16 v : {1, 2, 3, 4}) add16(regroup, v);
  struct Case {
    const char* what;
    std::string data;
    size_t rules;
  };
  const Case cases[] = {
      {"connector and arc", oaHeader(15, 2, 0xF005, 48) + connector + arc, 2},
      {"no rules", oaHeader(15, 0, 0xF005, 0), 0},
  };
  for (const Case& c : cases) {
    // The first 24 bytes are the container's header (8) and the FDG (16); the group start is cut
    // off so that the regroup table comes right after the FDG.
    const std::string data = drawingStart(0, 0).substr(0, 24) + regroup + c.data;
    StreamReader r(biff(0x00EC, data) + biff(0x000A, ""));
    u16 remaining = r.begin(0x00EC);
    OfficeArtDgContainer dg;
    EXPECT_EQ(dg.read(r.xls(), remaining), data.size()) << c.what;
    EXPECT_EQ(dg.regroup.entries.size(), 2u) << c.what;
    EXPECT_EQ(dg.solver.children.size(), c.rules) << c.what;
    // size() includes the container's own header: 56 with the two rules, 8 with none.
    EXPECT_EQ(dg.solver.size(), c.data.size()) << c.what;
    // Writing a copy shows that copying the container takes the rules and regroup entries along.
    OfficeArtDgContainer copy(dg);
    EXPECT_EQ(treeBytes(copy), biff(0x00EC, data)) << c.what;
  }
  // The arc is cut after 12 of its 16 bytes, so the header claims 48 bytes and 44 are there. Any
  // message will do, but the read may not pass.
  StreamReader r(biff(0x00EC, oaHeader(15, 2, 0xF005, 48) + connector + arc.substr(0, 12)) + biff(0x000A, ""));
  u16 remaining = r.begin(0x00EC);
  OfficeArtSolverContainer solver;
  EXPECT_NE(messageOf([&] { solver.read(r.xls(), remaining); }), "");
}
