// The content of a chart sheet's substream, from the record after its BOF through its EOF: the
// sheet's protection, page, drawing, window and code-name records around the chart itself
// (ChartFormats) and its cached series data. Nothing in the library builds one while loading or
// saving: chart substreams travel as raw records. The model reads a substream into its records
// and blocks and writes it back, and its constructor builds a new chart sheet with the default
// chart.
//
// The page-setup, window, custom-view and drawing records are the sheet's and the drawing
// layer's own classes.
#pragma once

#include <vector>

#include "biff/globals/GlobalRecords.h"
#include "biff/globals/Palette.h"
#include "biff/chart/ChartFormats.h"
#include "biff/chart/CustomView.h"
#include "biff/chart/HFPicture.h"
#include "biff/chart/SeriesData.h"
#include "biff/drawing/MsoDrawingGroup.h"
#include "biff/drawing/Objects.h"
#include "biff/sheet/PageSetup.h"
#include "biff/sheet/Plv.h"
#include "biff/sheet/Protect.h"
#include "biff/sheet/SheetView.h"

namespace korvo {
namespace chart {

// Window2 as a chart sheet holds it, written at the length it was read with: 10 bytes (the
// flags, the first visible cell, the header colour and a reserved word), as every chart sheet
// seen has it, or the 18 bytes of a worksheet's.
struct ChartWindow2 {
  Window2 window2{0};
  bool full = false;  // read with 18 bytes

  static bool checkBegin(u16 id) { return id == Window2::kId; }
  // Another identifier: "Window2: unexpected record"; a size other than 10 and 18: "Window2 size
  // is incorrect".
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// A window: Window2, an optional Plv, Scl and Pane, and the selections. An Scl read after the
// Pane is written back there. A Plv, Scl, Pane or selection with bytes after its layout, which
// its class would drop, ends the read in "<Name> size is incorrect".
struct Window {
  bool hasPlv = false, hasScl = false, hasPane = false, sclAfterPane = false;
  ChartWindow2 window2;
  Plv plv;
  Scl scl;
  Pane pane;
  std::vector<Selection> selections;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Window2::kId; }
  KORVO_CHART_GRAMMAR
};

// The book's drawing group as a chart substream may carry it (MsoDrawingGroup and its
// continuations).
struct ChartDrawingGroup {
  MsoDrawingGroup group;

  static bool checkBegin(u16 id) { return id == MsoDrawingGroup::kId; }
  // The drawing layer's messages for a damaged group. Returns the bytes read, headers included.
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// The chart sheet's drawing: its MsoDrawing records with the Obj and TxO records after them
// (a text box, a picture) and an MsoDrawingSelection. A drawing read is written back as read.
struct ChartObjects {
  Objects objects;

  static bool checkBegin(u16 id) { return id == MsoDrawing::kId; }
  // The drawing layer's messages for a damaged drawing. Returns the bytes read, headers
  // included.
  long read(Xls& xls);
  long write(Xls& xls) const;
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
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == WinProtect::kId || id == Protect::kId; }
  KORVO_CHART_GRAMMAR
};

// How a chart sheet's page-setup run stood in the file, for the sheet's PageSetup, which reads
// its records in any order but writes them in one order of its own, to be written back as read:
// the identifiers in the order read, a BIFF5 book's Header and Footer in their own form (8-bit
// count, no option byte; the page setup holds texts in the BIFF8 form only), and the records
// the run lacked, as the page setup wrote them when it was read (written only once they change).
struct PageSetupRun {
  bool read = false;  // false: a new run, written in the page setup's order
  std::vector<u16> order;
  std::vector<RawRecord> biff5Texts;
  std::vector<std::pair<u16, std::string>> unread;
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

  template <class Self, class Walk>
  static void grammar(Self& self, Walk& walk);

  bool hasWriteProtect = false, hasSheetExt = false, hasWebPub = false, hasHeaderFooter = false,
       hasBackground = false, hasClrtClient = false, hasProtection = false, hasPalette = false,
       hasSxViewLink = false, hasPivotChartBits = false, hasSBaseRef = false,
       hasMsoDrawingGroup = false, hasCodeName = false, hasObjects = false;
  WriteProtect writeProtect;
  SheetExt sheetExt;
  WebPub webPub;
  std::vector<HFPicture> hfPictures;
  // In a BIFF5 book the Header and Footer read stay as read (pageSetupRun), whatever the page
  // setup's texts say.
  PageSetup<C> pageSetup;
  PageSetupRun pageSetupRun;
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
  ChartDrawingGroup msoDrawingGroup;
  ChartObjects objects;
  Units units;
  ChartFormats<C> chartFormats;
  SeriesData<C> seriesData;
  std::vector<Window> windows;
  std::vector<CustomView<C>> customViews;
  CodeName codeName;
  RawSlots raw;

private:
  // Starts over with no record at all.
  void clear();

  BookContextT<C>* book_;
  bool biff5_;
};

}  // namespace chart
}  // namespace korvo
