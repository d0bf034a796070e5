// The content of a chart sheet's substream, from the record after its BOF through its EOF: the
// sheet's protection, page, drawing, window and code-name records around the chart itself
// (ChartFormats) and its cached series data. Nothing in the library builds one while loading or
// saving: chart substreams travel as raw records. The model reads a substream into its records
// and blocks and writes it back, and its constructor builds a new chart sheet with the default
// chart.
//
// The page-setup, window, custom-view and drawing records are kept as records in their places
// (their classes belong to the sheet and the drawing layer).
#pragma once

#include <vector>

#include "biff/book/GlobalRecords.h"
#include "biff/book/Palette.h"
#include "biff/chart/ChartFormats.h"
#include "biff/chart/HFPicture.h"
#include "biff/chart/SeriesData.h"
#include "biff/sheet/Plv.h"
#include "biff/sheet/Protect.h"

namespace korvo {
namespace chart {

// One record kept as its bytes in a place of its own, told by its identifier.
template <u16 Id>
struct KeptRecord : RawRecord {
  static bool checkBegin(u16 id) { return id == Id; }
};

// A run of records kept whole: Rule::opens(id) tells its first record, Rule::continues(id) the
// records that may follow; Rule::kLast, when not 0, is the record that closes the run.
template <class Rule>
struct KeptRun {
  std::vector<RawRecord> records;

  static bool checkBegin(u16 id) { return Rule::opens(id); }
  // Another first record gives Rule::kMissing; a run with a closing record that the stream
  // ends inside gives "<Rule::kLastName>: unexpected record".
  long read(Xls& xls);
  long write(Xls& xls) const;
};

// Header, Footer, HCenter, VCenter, the margins, Pls (running on in Continue records), Setup.
struct PageSetupRule {
  static bool opens(u16 id);
  static bool continues(u16 id) { return opens(id) || id == 0x003C; }
  static constexpr u16 kLast = 0;
  static constexpr const char* kMissing = "error in PageSetup";
};
// MsoDrawingGroup and its Continue records.
struct DrawingGroupRule {
  static bool opens(u16 id) { return id == 0x00EB; }
  static bool continues(u16 id) { return id == 0x003C; }
  static constexpr u16 kLast = 0;
  static constexpr const char* kMissing = "MsoDrawingGroup: unexpected record";
};
// The drawing: MsoDrawing, Obj, TxO, Continue and MsoDrawingSelection records.
struct ObjectsRule {
  static bool opens(u16 id) { return id == 0x00EC; }
  static bool continues(u16 id) {
    return id == 0x00EC || id == 0x005D || id == 0x01B6 || id == 0x003C || id == 0x00ED;
  }
  static constexpr u16 kLast = 0;
  static constexpr const char* kMissing = "Objects: unexpected record";
};
// A custom view: UserSViewBegin through UserSViewEnd.
struct CustomViewRule {
  static bool opens(u16 id) { return id == 0x01AA; }
  static bool continues(u16) { return true; }
  static constexpr u16 kLast = 0x01AB;
  static constexpr const char* kMissing = "UserSViewBegin: unexpected record";
  static constexpr const char* kLastName = "UserSViewEnd";
};

using PageSetupRun = KeptRun<PageSetupRule>;

// A window: Window2 (10 or 18 bytes, kept as read), an optional Plv, Scl and Pane, and the
// selections.
struct Window {
  bool hasPlv = false, hasScl = false, hasPane = false;
  RawRecord window2;
  Plv plv;
  KeptRecord<0x00A0> scl;
  KeptRecord<0x0041> pane;
  std::vector<KeptRecord<0x001D>> selections;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == 0x023E; }
  KORVO_CHART_GRAMMAR
};
using CustomView = KeptRun<CustomViewRule>;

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
  KeptRecord<0x0862> sheetExt;
  WebPub webPub;
  std::vector<HFPicture<C>> hfPictures;
  PageSetupRun pageSetup;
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
  KeptRun<DrawingGroupRule> msoDrawingGroup;
  KeptRun<ObjectsRule> objects;
  Units units;
  ChartFormats<C> chartFormats;
  SeriesData<C> seriesData;
  std::vector<Window> windows;
  std::vector<CustomView> customViews;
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
