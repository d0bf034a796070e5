// The OfficeArt data of GelFrame and HFPicture, read through the drawing layer: the tables and
// containers parsed, records read written back as read (across Continue records and chained
// HFPicture records), new ones written from their parts, and data that the OfficeArt records do
// not account for refused.
#include "ChartTestUtil.h"
#include "biff/chart/GelFrame.h"
#include "biff/chart/HFPicture.h"
#include "biff/drawing/OfficeArtDgContainer.h"
#include "biff/drawing/OfficeArtDggContainer.h"

using namespace korvo;
using namespace korvo::chart;
using korvo_test::Bytes;
using korvo_test::chartBytes;
using korvo_test::expectRoundTrip;
using korvo_test::officeArt;
using korvo_test::propertyTable;
using korvo_test::readChart;
using korvo_test::rec;
using korvo_test::toHex;

namespace {

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char(i * 13 + i / 241);
  return s;
}

// `id` with the data, running on in Continue records of 8224 bytes.
std::string continued(unsigned id, const std::string& data) {
  std::string out = rec(id, data.substr(0, 8224));
  for (size_t at = 8224; at < data.size(); at += 8224) out += rec(0x003C, data.substr(at, 8224));
  return out;
}

TEST(ChartOfficeArt, GelFrameTablesAreReadAndTheRecordWrittenBackAsRead) {
  struct Case {
    const char* what;
    std::string data;
    bool primary, tertiary;
    size_t complex;  // complex bytes of the primary table
  };
  const std::vector<Case> cases = {
      {"both tables", propertyTable(0xF00B, "abc") + propertyTable(0xF122), true, true, 3},
      {"primary table only", propertyTable(0xF00B), true, false, 0},
      {"tertiary table only", propertyTable(0xF122), false, true, 0},
      {"no table (length 0)", "", false, false, 0},
      {"9,000 bytes across a Continue record", propertyTable(0xF00B, pattern(9000 - 8 - 12)), true, false, 8980},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GelFrame gel;
    expectRoundTrip(gel, continued(0x1066, c.data));
    EXPECT_EQ(gel.primary.absent, !c.primary);
    EXPECT_EQ(gel.tertiary.absent, !c.tertiary);
    if (c.primary) {
      ASSERT_EQ(gel.primary.list.entries.size(), c.complex ? 2u : 1u);
      EXPECT_EQ(gel.primary.list.entries[0].opid().opid(), 0x0181);
      EXPECT_EQ(gel.primary.list.entries[0].op(), 0x00FF8000);
      EXPECT_EQ(gel.primary.list.complex.size(), c.complex);
    }
    if (c.tertiary) {
      EXPECT_EQ(gel.tertiary.list.entries.size(), 1u);
    }
  }
}

TEST(ChartOfficeArt, GelFrameDataTheTablesDoNotAccountForAreRefused) {
  std::string tooLong = propertyTable(0xF00B);
  tooLong[4] = 100;  // the table claims 100 bytes of 6
  struct Case {
    const char* what;
    std::string data;
    std::string message;  // "" for any message
  };
  const std::vector<Case> cases = {
      {"bytes after the tables", propertyTable(0xF00B) + "xy", "GelFrame size is incorrect"},
      {"bytes that are no table", "ab", "GelFrame size is incorrect"},
      {"the tertiary table before the primary", propertyTable(0xF122) + propertyTable(0xF00B),
       "GelFrame size is incorrect"},
      {"a table longer than the record", tooLong, ""},
  };
  for (const Case& c : cases) {
    GelFrame gel;
    const std::string message = readChart(gel, rec(0x1066, c.data));
    if (c.message.empty()) {
      EXPECT_NE(message, "") << c.what;
    } else {
      EXPECT_EQ(message, c.message) << c.what;
    }
  }
}

TEST(ChartOfficeArt, NewGelFrameIsWrittenFromItsTables) {
  EXPECT_EQ(toHex(chartBytes(GelFrame())), "66 10 00 00");
  GelFrame gel;
  gel.primary.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x0181, false, false), 0x00FF8000), {});
  gel.tertiary.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(0x0181, false, false), 0x00FF8000), {});
  const std::string expected = rec(0x1066, propertyTable(0xF00B) + propertyTable(0xF122));
  EXPECT_EQ(toHex(chartBytes(gel)), toHex(expected));
  GelFrame read;
  expectRoundTrip(read, expected);
  EXPECT_FALSE(read.primary.absent || read.tertiary.absent);
}

// A drawing group: its block (one cluster counter, no cluster) and a property table with
// `complex` bytes of complex data.
std::string drawingGroup(const std::string& complex) {
  const std::string block = officeArt(0, 0, 0xF006, Bytes().u32(1026).u32(1).u32(1).u32(0));
  return officeArt(15, 0, 0xF000, block + propertyTable(0xF00B, complex));
}

// A drawing: its drawing record (one shape, last shape id 1024) and nothing else.
std::string drawing() { return officeArt(15, 0, 0xF002, officeArt(0, 1, 0xF008, Bytes().u32(1).u32(1024))); }

// An HFPicture record: future-record header, flags, data.
std::string hfPicture(unsigned flags, const std::string& data) {
  return rec(0x0866, Bytes().u16(0x0866).raw(std::string(10, '\0')).u16(flags).raw(data));
}

TEST(ChartOfficeArt, HFPictureContainersAreReadAndChainsWrittenBackRecordForRecord) {
  using Picture = HFPicture;
  {
    // A drawing.
    Picture picture;
    expectRoundTrip(picture, hfPicture(Picture::kIsDrawing, drawing()));
    EXPECT_TRUE(picture.isDrawing());
    ASSERT_NE(picture.drawing(), nullptr);
    EXPECT_EQ(picture.drawingGroup(), nullptr);
    EXPECT_FALSE(picture.drawing()->absent);
    EXPECT_EQ(picture.drawing()->fdg.csp(), 1u);
    EXPECT_EQ(picture.drawing()->fdg.spidCur(), 1024u);
    EXPECT_EQ(picture.pieces.size(), 1u);
  }
  {
    // A drawing group of 9,000 bytes in two chained records.
    const std::string data = drawingGroup(pattern(9000 - 8 - 24 - 20));
    ASSERT_EQ(data.size(), 9000u);
    const std::string bytes = hfPicture(Picture::kContinue, data.substr(0, 8210)) + hfPicture(0, data.substr(8210));
    Picture picture;
    expectRoundTrip(picture, bytes);
    EXPECT_FALSE(picture.isDrawing());
    EXPECT_EQ(picture.pieces.size(), 2u);
    ASSERT_NE(picture.drawingGroup(), nullptr);
    EXPECT_EQ(picture.drawingGroup()->block.fdgg.spidMax, 1026u);
    EXPECT_EQ(picture.drawingGroup()->fopt.list.complex.size(), 9000u - 8 - 24 - 20);

    // Given a new container, the picture is one record, which never says it continues.
    Picture small;
    ASSERT_EQ(readChart(small, hfPicture(Picture::kIsDrawing, drawing())), "");
    picture.setDrawing(*small.drawing());
    EXPECT_EQ(toHex(chartBytes(picture)), toHex(hfPicture(Picture::kIsDrawing, drawing())));
  }
}

TEST(ChartOfficeArt, HFPictureDataTheContainerDoesNotAccountForAreRefused) {
  using Picture = HFPicture;
  const std::string group = drawingGroup("abc");
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;  // "" for any message
  };
  const std::vector<Case> cases = {
      {"a record shorter than its header and flags", rec(0x0866, std::string(13, '\0')), "HFPicture size is incorrect"},
      {"a drawing group flagged as a drawing", hfPicture(Picture::kIsDrawing, group), "HFPicture size is incorrect"},
      {"bytes after the drawing", hfPicture(Picture::kIsDrawing, drawing() + "xy"), "HFPicture size is incorrect"},
      {"a chain whose second record is missing", hfPicture(Picture::kContinue, group.substr(0, 20)), ""},
      {"a chain cut by the end of the stream", hfPicture(Picture::kContinue, group.substr(0, 20)) +
                                                   std::string(Bytes().u16(0x0866).u16(40)), ""},
  };
  for (const Case& c : cases) {
    Picture picture;
    const std::string message = readChart(picture, c.bytes);
    if (c.message.empty()) {
      EXPECT_NE(message, "") << c.what;
    } else {
      EXPECT_EQ(message, c.message) << c.what;
    }
  }
}

TEST(ChartOfficeArt, NewHFPictureIsWrittenFromItsContainer) {
  using Picture = HFPicture;
  for (const std::string& bytes : {hfPicture(Picture::kIsDrawing, drawing()), hfPicture(0, drawingGroup("abc"))}) {
    Picture read;
    ASSERT_EQ(readChart(read, bytes), "");
    Picture built;
    built.frtHeader = read.frtHeader;
    if (read.isDrawing()) {
      built.setDrawing(*read.drawing());
    } else {
      built.setDrawingGroup(*read.drawingGroup());
    }
    EXPECT_EQ(built.flags, read.flags);
    EXPECT_EQ(toHex(chartBytes(built)), toHex(bytes));
    // A copy owns a copy of the container.
    Picture copy = built;
    EXPECT_NE(copy.drawing() ? static_cast<void*>(copy.drawing()) : static_cast<void*>(copy.drawingGroup()),
              built.drawing() ? static_cast<void*>(built.drawing()) : static_cast<void*>(built.drawingGroup()));
    EXPECT_EQ(toHex(chartBytes(copy)), toHex(bytes));
  }
  // A container that does not fit one record is refused.
  const std::string big = drawingGroup(pattern(9000));
  Picture read;
  ASSERT_EQ(readChart(read, hfPicture(Picture::kContinue, big.substr(0, 8210)) + hfPicture(0, big.substr(8210))), "");
  Picture built;
  built.setDrawingGroup(*read.drawingGroup());
  korvo_test::RecordOutput<> out;
  EXPECT_THROW(built.write(out.xls), kverror);
}

}  // namespace
