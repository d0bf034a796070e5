// The content of a chart sheet's substream, from the record after its BOF through its EOF: the
// sheet's protection, page, drawing, window and code-name records around the chart itself
// (ChartFormats) and its cached series data. Nothing in the library builds one while loading or
// saving: chart substreams travel as raw records. The model reads a substream into its records
// and blocks and writes it back, and its constructor builds a new chart sheet with the default
// chart.
//
// The page-setup, window, drawing and header/footer picture records are kept as records in
// their places (their classes belong to the sheet and the drawing layer).
#pragma once

#include <vector>

#include "biff/book/Bof.h"
#include "biff/book/GlobalRecords.h"
#include "biff/book/Palette.h"
#include "biff/chart/ChartFormats.h"
#include "biff/chart/SeriesData.h"
#include "biff/sheet/Protect.h"

namespace korvo {
namespace chart {

// A run of records kept whole: `first` opens it (when not 0) and the others may follow, or, for
// a bracketed run, everything up to and including `last`.
struct RawRun {
  std::vector<RawRecord> records;

  // Records while their identifier is one of `ids` (the first must be `first` when it is not
  // 0). Returns the bytes read.
  long readWhile(Xls& xls, u16 first, const std::vector<u16>& ids);
  // The records from the next one through the first `last` record (the stream running out
  // first throws "<name>: unexpected record").
  long readThrough(Xls& xls, u16 last, const char* name);
  long write(Xls& xls) const;
  bool empty() const { return records.empty(); }
};

// The protection block: optional WinProtect, Protect, optional Password, Prot4Rev and
// Prot4RevPass.
struct Protection {
  bool hasWinProtect = false, hasPassword = false, hasProt4Rev = false, hasProt4RevPass = false;
  WinProtect winProtect;
  Protect protect;
  Password password;
  Prot4Rev prot4Rev;
  Prot4RevPass prot4RevPass;

  static bool checkBegin(u16 id) { return id == WinProtect::kId || id == Protect::kId; }
  long read(Xls& xls);
  long write(Xls& xls) const;
};

template <class C>
class ChartSheetContent {
public:
  // A new chart sheet with the default chart; its formulas use the first sheet reference (ixti
  // 0) and its texts the fonts 5 and 6 of the book.
  explicit ChartSheetContent(BookContextT<C>* book);

  // Reads from the record after the BOF through the EOF, into an emptied content: every flag,
  // member and list starts over, so reading twice gives what reading once gives. Returns the
  // bytes read. Damaged input throws the message of the record or block where it fails.
  long read(Xls& xls);
  // Writes from the first record after the BOF through the EOF; returns the bytes written.
  long write(Xls& xls) const;
  // Sets the name of the chart's first series.
  void setTitle(const C* text, bool utf8 = true) { chartFormats.setTitle(text, utf8); }

  bool hasWriteProtect = false, hasSheetExt = false, hasWebPub = false, hasHeaderFooter = false,
       hasBackground = false, hasClrtClient = false, hasProtection = false, hasPalette = false,
       hasSxViewLink = false, hasPivotChartBits = false, hasSBaseRef = false,
       hasMsoDrawingGroup = false, hasCodeName = false, hasObjects = false;
  RawRecord sheetExt;
  WebPub webPub;
  std::vector<RawRecord> hfPictures;
  RawRun pageSetup;
  PrintSize printSize;
  HeaderFooter headerFooter;
  Background background;
  std::vector<Fbi> fbis;
  std::vector<Fbi2> fbi2s;
  ClrtClient clrtClient;
  Protection protection;
  Palette palette;
  SxViewLink sxViewLink;
  PivotChartBits pivotChartBits;
  SBaseRef sBaseRef;
  RawRun msoDrawingGroup;
  RawRun objects;
  Units units;
  ChartFormats<C> chartFormats;
  SeriesData<C> seriesData;
  std::vector<RawRun> windows;
  std::vector<RawRun> customViews;
  CodeName codeName;

private:
  // Starts over with no record at all.
  void clear();

  BookContextT<C>* book_;
  bool biff5_;
  RawSlots raw_;
};

}  // namespace chart
}  // namespace korvo
