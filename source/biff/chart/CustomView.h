// A custom view of a chart sheet: UserSViewBegin, the view's selections, its own page setup
// (page breaks, header and footer, centring, margins, printer data, Setup, PrintSize,
// HeaderFooter) and auto-filter, then UserSViewEnd. Each part is the sheet's record class; a
// record the view has no place for is kept raw where it stood.
#pragma once

#include <vector>

#include "biff/chart/ChartBlocks.h"
#include "biff/chart/ChartGrammar.h"
#include "biff/chart/ChartSheetRecords.h"
#include "biff/chart/ChartVarRecords.h"
#include "biff/sheet/AutoFilter.h"
#include "biff/sheet/GUID.h"
#include "biff/sheet/PageBreaks.h"
#include "biff/sheet/PageSetup.h"
#include "biff/stream/Ref8.h"
#include "biff/sheet/SheetView.h"

namespace korvo {
namespace chart {

// UserSViewBegin (0x01AA): which view this is (its GUID) and how the sheet shows in it. Every
// field is held as read; the body is exactly 64 bytes.
struct UserSViewBegin : FixedRecord<UserSViewBegin> {
  static constexpr u16 kId = 0x01AA;
  static constexpr const char* kName = "UserSViewBegin";
  static bool acceptsSize(u16 size, u16 layout) { return size == layout; }

  GUID guid;
  u16 iTabid = 0;
  // The window's settings between the tab and the top-left cell, in their file widths.
  u16 word1 = 0;
  u32 dword1 = 0;
  u16 word2 = 0;
  u16 word3 = 0;
  u8 byte1 = 0;
  u16 word4 = 0;
  u8 byte2 = 0;
  u32 dword2 = 0;
  Ref8U ref8TopLeft;
  double operNumX = 0;
  double operNumY = 0;
  u16 colRPane = 0;
  u16 rwBPane = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    static const char* const kData4[8] = {"guid.data4[0]", "guid.data4[1]", "guid.data4[2]", "guid.data4[3]",
                                          "guid.data4[4]", "guid.data4[5]", "guid.data4[6]", "guid.data4[7]"};
    visit("guid.data1", self.guid.data1);
    visit("guid.data2", self.guid.data2);
    visit("guid.data3", self.guid.data3);
    for (int i = 0; i < 8; ++i) visit(kData4[i], self.guid.data4[i]);
    visit("iTabid", self.iTabid);
    visit("word1", self.word1);
    visit("dword1", self.dword1);
    visit("word2", self.word2);
    visit("word3", self.word3);
    visit("byte1", self.byte1);
    visit("word4", self.word4);
    visit("byte2", self.byte2);
    visit("dword2", self.dword2);
    Ref8U::fields(self.ref8TopLeft, visit);
    visit("operNumX", self.operNumX);
    visit("operNumY", self.operNumY);
    visit("colRPane", self.colRPane);
    visit("rwBPane", self.rwBPane);
  }
};

// UserSViewEnd (0x01AB): closes the view; one word, held as read, exactly 2 bytes.
struct UserSViewEnd : FixedRecord<UserSViewEnd> {
  static constexpr u16 kId = 0x01AB;
  static constexpr const char* kName = "UserSViewEnd";
  static bool acceptsSize(u16 size, u16 layout) { return size == layout; }

  u16 unused = 0;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { visit("unused", self.unused); }
};

template <class C>
struct CustomView {
  // Header, Footer and HeaderFooter keep their texts in `pool`; the AutoFilter its strings.
  CustomView(bool biff5, MemPool* pool)
      : header(pool), footer(pool), headerFooter(biff5), autoFilter(pool) {}

  // The fifteen optional parts, in file order.
  bool hasHorizontalPageBreaks = false, hasVerticalPageBreaks = false, hasHeader = false, hasFooter = false,
       hasHCenter = false, hasVCenter = false, hasLeftMargin = false, hasRightMargin = false, hasTopMargin = false,
       hasBottomMargin = false, hasPls = false, hasSetup = false, hasPrintSize = false, hasHeaderFooter = false,
       hasAutoFilter = false;
  UserSViewBegin begin;
  std::vector<Selection> selections;
  HorizontalPageBreaks horizontalPageBreaks;
  VerticalPageBreaks verticalPageBreaks;
  Header<C> header;
  Footer<C> footer;
  HCenter hCenter;
  VCenter vCenter;
  LeftMargin leftMargin;
  RightMargin rightMargin;
  TopMargin topMargin;
  BottomMargin bottomMargin;
  Pls pls;
  SetupBIFF setup;
  PrintSize printSize;
  HeaderFooter headerFooter;
  AutoFilter autoFilter;
  UserSViewEnd end;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == UserSViewBegin::kId; }
  // Records the view has no place for, before its UserSViewEnd, are kept where they stood; a
  // view that the stream ends inside gives "UserSViewEnd: unexpected record".
  KORVO_CHART_GRAMMAR
};

}  // namespace chart
}  // namespace korvo
