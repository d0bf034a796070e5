// The page-setup block of a sheet: the Header and Footer texts, the centring flags, the four
// page margins, the printer data (Pls) and the Setup record. A worksheet holds one block and
// writes it after its page breaks; the chart-sheet model reads the same records one by one
// through `optRead`.
#pragma once

#include <string>

#include "core/MemPool.h"
#include "biff/stream/FixedRecord.h"
#include "biff/globals/XLUnicodeString.h"
#include "biff/sheet/SheetRecordIds.h"
#include "korvo/enum.h"

namespace korvo {

// Header (0x0014) and Footer (0x0015): the text printed at the top or bottom of each page, or
// no text at all (an empty body).
template <class C, u16 Id>
class PageText {
public:
  static constexpr u16 kId = Id;
  static constexpr const char* kName = Id == sheetid::kHeader ? "Header" : "Footer";
  // The longest text a spreadsheet program keeps (in 16-bit units); it always fits one record.
  static constexpr size_t kMaxUnits = 255;

  explicit PageText(MemPool* pool = nullptr) : pool_(pool) {}
  static bool checkBegin(u16 id) { return id == kId; }

  // Reads a body of `size` bytes whose header the caller has read: nothing for an empty body,
  // else one string in the BIFF5 form (8-bit count, no option byte) or the BIFF8 form; a BIFF5
  // text is kept in the BIFF8 form, which is what the book writes. A string that claims more
  // than the body holds fails as the string structure does; bytes after a BIFF8 string are kept
  // and written back after it, also when the text changes (they are no part of it).
  long read(Xls& xls, u16 size, bool biff5);
  // Header and body; another identifier: "<Name>: unexpected record".
  long read(Xls& xls);
  long write(Xls& xls) const;
  u16 size() const;

  // The text; null when there is none.
  const wchar_t* text() const { return str_; }
  // The text in the caller's type: for char a new UTF-8 copy in the pool at each call.
  const C* value(bool utf8) const;
  // Stores a copy of the text (null changes nothing); more than 255 characters: "string is too
  // long", and the text stays as it was.
  void setValue(const C* text, bool utf8);

private:
  XLUnicodeString<C> str_;
  RecordTail tail_;
  MemPool* pool_;
};

template <class C> using Header = PageText<C, sheetid::kHeader>;
template <class C> using Footer = PageText<C, sheetid::kFooter>;

// HCenter (0x0083), VCenter (0x0084): non-zero centres the printed page.
KORVO_VALUE_RECORD(HCenter, u16, 0x0083, hcenter, 0)
KORVO_VALUE_RECORD(VCenter, u16, 0x0084, vcenter, 0)

// LeftMargin (0x0026) ... BottomMargin (0x0029): a page margin in inches. A new record holds
// the margin a sheet without the record prints with.
template <u16 Id>
class Margin : public ValueRecord<Margin<Id>, double> {
public:
  static constexpr u16 kId = Id;
  static constexpr const char* kName = "Margin";
  static constexpr const char* kField = "num";
  static constexpr double kDefault = Id <= 0x0027 ? 0.75 : 1.0;
  Margin() : ValueRecord<Margin<Id>, double>(kDefault) {}
};
using LeftMargin = Margin<0x0026>;
using RightMargin = Margin<0x0027>;
using TopMargin = Margin<0x0028>;
using BottomMargin = Margin<0x0029>;

// Pls (0x004D): the printer's own data (a DEVMODE), which goes on in Continue records.
class Pls {
public:
  static constexpr u16 kId = 0x004D;
  static constexpr const char* kName = "Pls";
  static bool checkBegin(u16 id) { return id == kId; }

  // A body under 2 bytes fails with "Pls size is incorrect"; the Continue records that follow
  // at once are taken into the data.
  long read(Xls& xls, u16 size);
  long read(Xls& xls);
  // The first record carries at most 8222 data bytes, Continue records of 8224 the rest.
  long write(Xls& xls) const;

  u16 reserved() const { return reserved_; }
  const std::string& data() const { return data_; }
  void setData(u16 reserved, const std::string& data) {
    reserved_ = reserved;
    data_ = data;
  }

private:
  u16 reserved_ = 0;
  std::string data_;
};

// Setup (0x00A1): paper, scale, fit-to-page counts, orientation and the header and footer
// margins. Fields the operations do not set are written back as read.
class SetupBIFF : public FixedRecord<SetupBIFF> {
public:
  static constexpr u16 kId = 0x00A1;
  static constexpr const char* kName = "Setup";
  static constexpr u16 kPortrait = 0x0002;
  static constexpr u16 kNoPls = 0x0004;

  using FixedRecord<SetupBIFF>::read;
  // Header and body; another identifier: "SetupBIFF: unexpected record".
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, "SetupBIFF")); }

  Paper paperSize() const { return Paper(iPaperSize_); }
  void setPaperSize(Paper paper) { iPaperSize_ = u16(paper); }
  u16 scale() const { return iScale_; }
  void setScale(u16 scale) { iScale_ = scale; }
  int printFitWidth() const { return iFitWidth_; }
  void setPrintFitWidth(int pages) { iFitWidth_ = u16(pages); }
  int printFitHeight() const { return iFitHeight_; }
  void setPrintFitHeight(int pages) { iFitHeight_ = u16(pages); }
  double headerMargin() const { return numHdr_; }
  void setHeaderMargin(double margin) { numHdr_ = margin; }
  double footerMargin() const { return numFtr_; }
  void setFooterMargin(double margin) { numFtr_ = margin; }
  bool portrait() const { return (flags_ & kPortrait) != 0; }
  void setPortrait(bool portrait) { setFlag(kPortrait, portrait); }
  bool noPls() const { return (flags_ & kNoPls) != 0; }
  void setNoPls(bool noPls) { setFlag(kNoPls, noPls); }
  u16 flags() const { return flags_; }

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("iPaperSize", self.iPaperSize_);
    visit("iScale", self.iScale_);
    visit("iPageStart", self.iPageStart_);
    visit("iFitWidth", self.iFitWidth_);
    visit("iFitHeight", self.iFitHeight_);
    visit("flags", self.flags_);
    visit("iRes", self.iRes_);
    visit("iVRes", self.iVRes_);
    visit("numHdr", self.numHdr_);
    visit("numFtr", self.numFtr_);
    visit("iCopies", self.iCopies_);
  }

private:
  void setFlag(u16 bit, bool on) { flags_ = on ? u16(flags_ | bit) : u16(flags_ & ~bit); }

  u16 iPaperSize_ = 0;
  u16 iScale_ = 100;
  u16 iPageStart_ = 1;
  u16 iFitWidth_ = 1;
  u16 iFitHeight_ = 1;
  u16 flags_ = kPortrait | kNoPls;
  u16 iRes_ = 0;
  u16 iVRes_ = 0;
  double numHdr_ = 0.5;
  double numFtr_ = 0.5;
  u16 iCopies_ = 0;
};

// The block: read in any order from its first record on, written in one fixed order (Header,
// Footer, HCenter, VCenter, the margins the sheet has, Pls when present, Setup).
template <class C>
class PageSetup {
public:
  explicit PageSetup(MemPool* pool = nullptr) : header_(pool), footer_(pool) {}

  // True for an identifier that belongs to the block.
  static bool checkBegin(u16 id);
  // Reads the block from its first record, whose header the caller has read, up to the first
  // record of another kind, before whose header the stream is left. A first record that is not
  // one of the block's: "error in PageSetup". Returns the bytes read.
  long read(Xls& xls, u16 id, u16 size, bool biff5);
  long read(Xls& xls, bool biff5);
  long write(Xls& xls) const;

  // The printer-dependent fields read as the defaults while the Setup says there is no printer
  // data; setting one of them says there is.
  Paper paper() const { return setup_.noPls() ? PAPER_DEFAULT : setup_.paperSize(); }
  void setPaper(Paper paper);
  u16 scale() const { return setup_.noPls() ? u16(100) : setup_.scale(); }
  void setScale(u16 scale);
  bool landscape() const { return !setup_.noPls() && !setup_.portrait(); }
  void setLandscape(bool landscape);
  int printFitWidth() const { return setup_.printFitWidth(); }
  int printFitHeight() const { return setup_.printFitHeight(); }
  void setPrintFit(int width, int height) {
    setup_.setPrintFitWidth(width);
    setup_.setPrintFitHeight(height);
  }

  const C* header(bool utf8) const { return header_.value(utf8); }
  const C* footer(bool utf8) const { return footer_.value(utf8); }
  // The text (null keeps it), then the margin; a refused text leaves both as they were.
  void setHeader(const C* text, double margin, bool utf8);
  void setFooter(const C* text, double margin, bool utf8);
  double headerMargin() const { return setup_.headerMargin(); }
  double footerMargin() const { return setup_.footerMargin(); }

  bool hCenter() const { return hCenter_.value() != 0; }
  void setHCenter(bool on) { hCenter_.setValue(on ? 1 : 0); }
  bool vCenter() const { return vCenter_.value() != 0; }
  void setVCenter(bool on) { vCenter_.setValue(on ? 1 : 0); }

  // A margin the block has no record of reads as the default.
  double leftMargin() const { return hasLeft_ ? left_.value() : LeftMargin::kDefault; }
  double rightMargin() const { return hasRight_ ? right_.value() : RightMargin::kDefault; }
  double topMargin() const { return hasTop_ ? top_.value() : TopMargin::kDefault; }
  double bottomMargin() const { return hasBottom_ ? bottom_.value() : BottomMargin::kDefault; }
  void setLeftMargin(double v) { left_.setValue(v); hasLeft_ = true; }
  void setRightMargin(double v) { right_.setValue(v); hasRight_ = true; }
  void setTopMargin(double v) { top_.setValue(v); hasTop_ = true; }
  void setBottomMargin(double v) { bottom_.setValue(v); hasBottom_ = true; }

  const SetupBIFF& setup() const { return setup_; }
  const Pls* pls() const { return hasPls_ ? &pls_ : nullptr; }

private:
  // Reads one record of the block; false for an identifier that is not one.
  long readOne(Xls& xls, u16 id, u16 size, bool biff5, bool& known);

  bool hasLeft_ = false, hasRight_ = false, hasTop_ = false, hasBottom_ = false, hasPls_ = false;
  Header<C> header_;
  Footer<C> footer_;
  HCenter hCenter_;
  VCenter vCenter_;
  LeftMargin left_;
  RightMargin right_;
  TopMargin top_;
  BottomMargin bottom_;
  Pls pls_;
  SetupBIFF setup_;
};

}  // namespace korvo
