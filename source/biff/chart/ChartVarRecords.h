// The chart records of variable length: lists with a count, strings, formulas and the opaque
// property streams. Each reads its whole body first (ChartBody.h) and takes its fields from the
// bytes in hand, so a count from the file never reaches past them: a count or string that does
// not fit the body gives "<Name> size is incorrect", as does a body with bytes left over.
#pragma once

#include <string>
#include <vector>

#include "biff/stream/FrtHeader.h"
#include "biff/globals/GlobalRecordIds.h"
#include "biff/chart/ChartBody.h"
#include "biff/chart/ChartRecord.h"
#include "biff/chart/GelFrame.h"
#include "biff/sheet/BkHim.h"

namespace korvo {
namespace chart {

// The characters of a BIFF string with the option byte that says their width (bit 0: 16-bit),
// decoded to wide text and encoded back in the form read. In the BIFF5 form (no option byte) the
// count is of bytes in the book's code page, which may take two bytes for a character: the
// bytes are kept as read and written back, and the text is decoded from them.
struct ChartString {
  u8 option = 0;
  bool noOptionByte = false;  // BIFF5 form: 8-bit characters in the code page, no option byte
  std::wstring text;
  std::string codePageBytes;  // BIFF5 form: the characters as read

  // Reads `cch` characters (bytes in the BIFF5 form), after the option byte unless `noOption`;
  // BIFF5 bytes are decoded through `codePage` (the book's CodePage record).
  void read(BodyIn& in, size_t cch, bool noOption, u16 codePage);
  void write(BodyOut& out) const;
  // The count the string's record holds: characters, or bytes in the BIFF5 form.
  size_t count() const { return noOptionByte ? codePageBytes.size() : text.size(); }
  // Option byte (when present) and characters.
  size_t size() const;
  // Sets the text as 16-bit characters (the BIFF8 form).
  void set(const std::wstring& value);
};

// CatLab (0x0856): label placement of a category axis; 10 or 12 bytes, kept in the form read.
struct CatLab {
  static constexpr u16 kId = 0x0856;
  FrtHeaderOld frtHeaderOld;
  u16 wOffset = 0, at = 0, flags = 0, reserved = 0;
  bool longForm = false;  // the 12-byte form, with the reserved word

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// BopPopCustom (0x1067): which points of a custom split go to the secondary plot; the bit bytes
// are kept as many as the record holds.
struct BopPopCustom {
  static constexpr u16 kId = 0x1067;
  u16 cxi = 0;
  std::string rggrbit;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// SeriesList (0x1016): the series of a chart group.
struct SeriesList {
  static constexpr u16 kId = 0x1016;
  u16 cser = 0;
  std::vector<u16> rgiser;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// AlRuns (0x1050): rich-text runs of a chart text, each a character index and a font index.
struct AlRuns {
  static constexpr u16 kId = 0x1050;
  struct FormatRun {
    u16 ich = 0, ifnt = 0;
  };
  u16 cRuns = 0;
  std::vector<FormatRun> runs;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// ClrtClient (0x105C): the colours of the chart's client window.
struct ClrtClient {
  static constexpr u16 kId = GlobalRecordId::kClrtClient;
  u16 ccv = 0;
  std::vector<u32> colors;  // LongRGB each, as its four bytes

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// PivotChartBits (0x0859): 6 to 12 bytes; the reserved words the record has are kept.
struct PivotChartBits {
  static constexpr u16 kId = 0x0859;
  u16 rt = 0, grbitFrt = 0, flags = 0;
  u16 reserved[3] = {0, 0, 0};
  u16 size = 6;  // body size: how many reserved words follow the flags

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// FrtFontList (0x085A): which fonts of a chart's font list are scaled.
struct FrtFontList {
  static constexpr u16 kId = 0x085A;
  struct FontInfo {
    u16 fScaled = 0, unused = 0;
  };
  FrtHeaderOld frtHeaderOld;
  u8 verExcel = 0, reserved = 0;
  u16 cFont = 0;
  std::vector<FontInfo> fonts;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// The formula of a data-source description: cce and that many bytes of parsed formula.
struct ChartParsedFormula {
  u16 cce = 0;
  std::string rgce;

  // One 3-D area reference on the first sheet reference (ixti 0).
  void setArea(u16 rowFirst, u16 rowLast, u16 colFirstWord, u16 colLastWord);
  void read(BodyIn& in);
  void write(BodyOut& out) const;
  long size() const { return 2 + long(rgce.size()); }
};

// BRAI (0x1051): one data-source description of a series (name, values, categories or bubble
// sizes). Its header is read by the AI block, so its only message of its own is the size one.
struct BRAI {
  static constexpr u16 kId = 0x1051;
  enum Part : u8 { SeriesName = 0, Values = 1, Categories = 2, BubbleSizes = 3 };
  enum Type : u8 { Literal = 1, Reference = 2 };
  u8 id = SeriesName;
  u8 rt = Literal;
  u16 flags = 0;
  u16 ifmt = 0;
  ChartParsedFormula formula;

  Part part() const { return Part(id); }
  void setPart(Part value) { id = value; }
  Type type() const { return Type(rt); }
  void setType(Type value) { rt = value; }
  u16 numFormat() const { return ifmt; }
  void setNumFormat(u16 value) { ifmt = value; }
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;
};

// SeriesText (0x100D): the text of a series name or a chart text, in the short string form
// (8-bit count, then the option byte unless the book is BIFF5).
struct SeriesText {
  static constexpr u16 kId = 0x100D;
  explicit SeriesText(bool biff5 = false) : biff5(biff5) {}
  u16 reserved = 0;
  ChartString string;
  bool biff5 = false;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;
  // Sets the text; more than 255 characters do not fit the short form: "string is too long".
  void setText(const std::wstring& text);
};

// CodeName (0x01BA): the code name of the chart sheet.
struct CodeName {
  static constexpr u16 kId = GlobalRecordId::kCodeName;
  explicit CodeName(bool biff5 = false) : biff5(biff5) {}
  ChartString name;
  bool biff5 = false;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// HeaderFooter (0x089C): the even-page and first-page headers and footers of the chart sheet.
// A string is present only when its count is not zero, so a record whose counts are all zero is
// the 38 bytes of its fixed part.
struct HeaderFooter {
  static constexpr u16 kId = 0x089C;
  explicit HeaderFooter(bool biff5 = false) : biff5(biff5) {}
  FrtHeader frtHeader;
  std::string guidSView = std::string(16, '\0');
  u16 flags = 0;
  u16 cch[4] = {0, 0, 0, 0};  // header even, footer even, header first, footer first
  ChartString strings[4];
  bool biff5 = false;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
  // Body bytes.
  long size() const;
};

// The opaque XML streams of text and shape properties: TextPropsStream (0x08A5),
// RichTextStream (0x08A6) and ShapePropsStream (0x08A4, with two more words). Longer streams
// run on in ContinueFrt12 records.
struct PropsStream {
  static constexpr u16 kShapeId = 0x08A4;     // ShapePropsStream
  static constexpr u16 kTextId = 0x08A5;      // TextPropsStream
  static constexpr u16 kRichTextId = 0x08A6;  // RichTextStream

  explicit PropsStream(u16 id = kTextId) : id(id), body(kContinueFrt12Id) {}
  u16 id;
  FrtHeader frtHeader;
  u16 wObjContext = 0, unused = 0;  // ShapePropsStream only
  u32 dwChecksum = 0;
  u32 cb = 0;
  std::string rgb;

  bool isShape() const { return id == kShapeId; }
  const char* name() const;
  // The body of a record whose header was read.
  long read(Xls& xls, u16 size);
  long write(Xls& xls) const;

private:
  LongBody body;
};

// ShapeProps: one ShapePropsStream.
struct ShapeProps {
  static constexpr u16 kId = PropsStream::kShapeId;
  PropsStream stream{kId};

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const { return stream.write(xls); }
};

// TextPropsStream on its own (an axis's formatting).
struct TextPropsStream {
  static constexpr u16 kId = PropsStream::kTextId;
  PropsStream stream{kId};

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const { return stream.write(xls); }
};

// TextProps: a TextPropsStream or a RichTextStream, written back as the one read.
struct TextProps {
  PropsStream stream{PropsStream::kTextId};

  static bool checkBegin(u16 id) { return id == PropsStream::kTextId || id == PropsStream::kRichTextId; }
  bool rich() const { return stream.id == PropsStream::kRichTextId; }
  long read(Xls& xls);
  long write(Xls& xls) const { return stream.write(xls); }
};

// DataLabExtContents (0x086B): what an extended data label shows, and the separator between its
// parts (cch, option byte, characters, kept as read).
struct DataLabExtContents {
  static constexpr u16 kId = 0x086B;
  FrtHeader frtHeader;
  u16 flags = 0;
  std::string rgchSep = std::string(3, '\0');  // an empty separator: cch 0 and the option byte

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;

private:
  LongBody body_;
};

// SxViewLink (0x0858): the pivot table a pivot chart shows; the name is kept as its bytes.
struct SxViewLink {
  static constexpr u16 kId = 0x0858;
  u16 rt = 0, grbitFrt = 0, reserved = 0;
  u8 cch = 0;
  std::string stPivotTable;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// WebPub (0x0801): web publishing settings of the chart sheet, kept as their bytes.
struct WebPub {
  static constexpr u16 kId = 0x0801;
  LongBody body;

  static bool checkBegin(u16 id) { return id == kId; }
  long read(Xls& xls);
  long write(Xls& xls) const { return body.write(xls, kId); }
};

// Background (0x00E9): the chart sheet's background picture, the record a worksheet has too.
using Background = BkHim;

}  // namespace chart
}  // namespace korvo
