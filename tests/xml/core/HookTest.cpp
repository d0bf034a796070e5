// The reader and writer hooks: a worksheet's sheetData streams into the caller's own records
// (rows and compact cells) and is written back from them, without a general element tree.
#include <gtest/gtest.h>

#include "core/kverror.h"
#include "xml/core/Writer.h"
#include "xml/generated/SmlTransitional.h"

using namespace korvo;

namespace {

const char mainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

struct CellRecord {
  uint32_t row;
  std::wstring ref;
  std::wstring value;
  uint32_t style;
};

// Takes the `row` children of sheetData; each `c` is read into one reused full-form cell and
// reduced to a record at its end.
class SheetDataSink : public xml::Sink {
public:
  std::vector<CellRecord> cells;
  size_t rows = 0;
  bool throwAtSecondCell = false;
  bool exhaustMemory = false;

  xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
    if (name.local != "row" || name.uri != mainNs) {
      reader.fail(xml::Errc::unexpectedElement, std::string(name.local));
      return nullptr;
    }
    row_.reset();
    if (!reader.bindAttributes(row_, attributes)) return nullptr;
    ++rows;
    rowNumber_ = row_.isset_r() ? row_.get_r() - 1 : rowNumber_ + 1;
    return &rowSink_;
  }

private:
  class RowSink : public xml::Sink {
  public:
    explicit RowSink(SheetDataSink& owner) : owner_(owner) {}
    xml::Sink* startChild(xml::Reader& reader, const xml::QName& name, const char** attributes) override {
      if (name.local != "c") {
        reader.fail(xml::Errc::unexpectedElement, std::string(name.local));
        return nullptr;
      }
      worker_.reset();
      return reader.bind(worker_, attributes, [this](xml::Element&) {
        if (owner_.throwAtSecondCell && owner_.cells.size() == 1) throw kverror("can't convert string to int");
        if (owner_.exhaustMemory) throw std::bad_alloc();
        owner_.cells.push_back({owner_.rowNumber_, worker_.get_r(), worker_.get_v(), worker_.get_s()});
      });
    }

  private:
    SheetDataSink& owner_;
    sheet::c_CT_Cell_Worker worker_;
  };

  sheet::c_CT_Row row_;
  uint32_t rowNumber_ = static_cast<uint32_t>(-1);
  RowSink rowSink_{*this};
};

const char sheetText[] =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<dimension ref=\"A1:B3\"/><sheetData>"
    "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" s=\"2\"><v>1.5</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
    "<row><c r=\"A2\"><f>A1*2</f><v>3</v></c></row>"
    "<row r=\"3\"><c r=\"B3\"><v>x</v></c></row>"
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>";

}  // namespace

TEST(XmlHooks, SheetDataStreamsIntoRecordsAndBack) {
  SheetDataSink sink;
  xml::Hooks hooks;
  hooks.read.push_back({&sheet::c_CT_SheetData::typeInfo, [&sink](xml::Reader&, xml::Element&) { return &sink; }});
  sheet::c_worksheet ws;
  xml::Status st = ws.unmarshal(sheetText, sizeof sheetText - 1, &hooks);
  ASSERT_TRUE(st.ok()) << st.message;
  EXPECT_EQ(sink.rows, 3u);
  ASSERT_EQ(sink.cells.size(), 4u);
  EXPECT_EQ(sink.cells[0].ref, L"A1");
  EXPECT_EQ(sink.cells[0].style, 2u);
  EXPECT_EQ(sink.cells[2].row, 1u);  // the row without r follows row 1
  EXPECT_EQ(sink.cells[2].value, L"3");
  EXPECT_EQ(sink.cells[3].row, 2u);
  // The tree holds the sheetData element, but no rows or cells.
  EXPECT_TRUE(ws.isset_sheetData());
  EXPECT_EQ(ws.get_sheetData().size_row(), 0u);
  EXPECT_EQ(ws.get_pageMargins().get_left(), 0.7);

  // Writing: the hook writes the rows from the records; the rest of the tree as usual.
  xml::Hooks out;
  out.write.push_back({&sheet::c_CT_SheetData::typeInfo, [&sink](xml::Writer& w, const xml::Element&) {
                         size_t i = 0;
                         while (i < sink.cells.size()) {
                           uint32_t row = sink.cells[i].row;
                           w.startElement(mainNs, "row");
                           w.attribute("", "r", std::to_string(row + 1));
                           for (; i < sink.cells.size() && sink.cells[i].row == row; ++i) {
                             sheet::c_CT_Cell_Worker c;
                             c.set_r(sink.cells[i].ref);
                             if (sink.cells[i].style) c.set_s(sink.cells[i].style);
                             c.set_v(sink.cells[i].value);
                             w.element(c, mainNs, "c");
                           }
                           w.endElement();
                         }
                       }});
  std::string text;
  ASSERT_TRUE(ws.marshal(text, &out).ok());
  EXPECT_NE(text.find("<sheetData><row r=\"1\"><c r=\"A1\" s=\"2\"><v>1.5</v></c><c r=\"B1\"><v>0</v></c></row>"
                      "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row><row r=\"3\"><c r=\"B3\"><v>x</v></c></row></sheetData>"
                      "<pageMargins"),
            std::string::npos)
      << text;
}

TEST(XmlHooks, ErrorsInsideTheHookEndTheRead) {
  SheetDataSink sink;
  xml::Hooks hooks;
  hooks.read.push_back({&sheet::c_CT_SheetData::typeInfo, [&sink](xml::Reader&, xml::Element&) { return &sink; }});
  sheet::c_worksheet ws;
  ws.get_dimension().set_ref(L"Q1");

  // A schema error in a cell read through the hook is the reader's error.
  std::string bad = sheetText;
  bad.replace(bad.find("t=\"s\""), 5, "t=\"q\"");
  xml::Status st = ws.unmarshal(bad.data(), bad.size(), &hooks);
  EXPECT_EQ(st.code, xml::Errc::badValue) << st.message;
  EXPECT_EQ(ws.get_dimension().get_ref(), L"Q1");

  // An exception thrown by the hook leaves the parser cleanly and reaches the caller.
  SheetDataSink throwing;
  throwing.throwAtSecondCell = true;
  xml::Hooks hooks2;
  hooks2.read.push_back(
      {&sheet::c_CT_SheetData::typeInfo, [&throwing](xml::Reader&, xml::Element&) { return &throwing; }});
  try {
    ws.unmarshal(sheetText, sizeof sheetText - 1, &hooks2);
    FAIL() << "no exception";
  } catch (const kverror& e) {
    EXPECT_STREQ(e.what(), "can't convert string to int");
  }
  EXPECT_EQ(ws.get_dimension().get_ref(), L"Q1");
  // Memory exhaustion stays what it is (the book reports "bad allocation" and retries nothing).
  throwing.throwAtSecondCell = false;
  throwing.exhaustMemory = true;
  EXPECT_THROW(ws.unmarshal(sheetText, sizeof sheetText - 1, &hooks2), std::bad_alloc);
  EXPECT_EQ(ws.get_dimension().get_ref(), L"Q1");
  // Without hooks the same part reads into the general tree.
  ASSERT_TRUE(ws.unmarshal(sheetText, sizeof sheetText - 1).ok());
  EXPECT_EQ(ws.get_sheetData().size_row(), 3u);
  EXPECT_EQ(ws.get_sheetData().get_row(1).get_c(0).get_f().get(), L"A1*2");
}
