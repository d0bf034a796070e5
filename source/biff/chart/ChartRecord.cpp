/*
 * Keeps the records the chart grammar has no class for, so that a chart is written back with them
 * in place. Between the parts of a block the grammar calls RawSlots, which peeks at the next
 * identifier, asks chartModelled about it and stores an unmodelled record raw under a slot number.
 * On writing, put emits what stands under that slot, so both passes must use the same numbers. The
 * Begin and End brackets are read here too.
 */
#include "biff/chart/ChartRecord.h"

#include <algorithm>

#include <vector>

#include "biff/stream/Bof.h"
#include "biff/globals/Font.h"
#include "biff/stream/RecordIo.h"
#include "biff/chart/AxisRecords.h"
#include "biff/chart/ChartSheetContent.h"
#include "biff/chart/ChartSheetRecords.h"
#include "biff/chart/ChartVarRecords.h"
#include "biff/chart/FrameTextRecords.h"
#include "biff/chart/GelFrame.h"
#include "biff/chart/GroupRecords.h"
#include "biff/chart/SeriesRecords.h"
#include "biff/drawing/Obj.h"
#include "biff/drawing/TextObject.h"
#include "biff/sheet/AutoFilter.h"
#include "biff/sheet/BkHim.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/Dimensions.h"
#include "biff/sheet/Label.h"
#include "biff/sheet/PageBreaks.h"

namespace korvo {
namespace chart {

namespace {

// Both brackets: the identifier, then a body size of 0.
long readBracket(Xls& xls, u16 id, const char* name) {
  // A bracket has no body; refusing another length here keeps body bytes from being taken for the
  // next record.
  if (readHeader(xls, id, name) != 0) throw sizeError(name);
  return 4;
}

constexpr const char* kCutShort = "read error: record is cut short";

}  // namespace

long Begin::read(Xls& xls) { return readBracket(xls, kId, "Begin"); }
long End::read(Xls& xls) { return readBracket(xls, kId, "End"); }

long RawRecord::read(Xls& xls) {
  id = recordio::readU16(xls, kCutShort);
  const u16 length = recordio::readU16(xls, kCutShort);
  if (recordio::endOfData(xls, id, length)) throw kverror(recordio::kEndOfData);
  body.clear();
  // Read in bounded pieces: the length is the file's word, not yet the bytes that are there.
  recordio::readPiece(xls, length, body, kCutShort);
  return 4 + long(length);
}

long RawRecord::write(Xls& xls) const {
  // The length is taken from the body as it stands, so a changed body needs nothing else kept in
  // step.
  long n = writeHeader(xls, id, long(body.size()), "chart record");
  return n + recordio::writeBytes(xls, body);
}

ScratchOutput::ScratchOutput() : out_(std::ios::in | std::ios::out | std::ios::binary) {
  xls_.reset(true);
  xls_.setStreamPtr(&out_);
  xls_.writeHeader();
}

// A record header takes 4 bytes, so a rest of 1 to 3 bytes counts as the end and stays unread.
bool streamEnded(Xls& xls) { return xls.eof() || xls.bytesLeft() < 4; }

bool chartModelled(u16 id) {
  // Every record some rule of the chart grammar reads through a class of its own: the chart's,
  // the sheet's (page, view and filter records) and the drawing layer's (the records of a
  // drawing, and Continue records after them, are taken by the drawing itself).
  static const std::vector<u16> kIds = [] {
    // A class added to the grammar must be listed here, or take could keep its record raw before
    // the part sees it. The order is free, as the list is sorted below.
    std::vector<u16> ids = {
        // substream records
        Eof::kId, Protect::kId, Password::kId, Header<char>::kId, Footer<char>::kId,
        WinProtect::kId, VerticalPageBreaksTraits::kId, HorizontalPageBreaksTraits::kId, Selection::kId,
        LeftMargin::kId, RightMargin::kId, TopMargin::kId, BottomMargin::kId, FontImplT<char>::kId,
        PrintSize::kId, Pane::kId, Pls::kId, Obj::kId, HCenter::kId, VCenter::kId,
        WriteProtect::kId, Palette::kId, AutoFilter::kId, Scl::kId, SetupBIFF::kId, BkHim::kId,
        MsoDrawingGroup::kId, MsoDrawing::kId, MsoDrawingSelection::kId, UserSViewBegin::kId,
        UserSViewEnd::kId, Prot4Rev::kId, TextObject::kId, CodeName::kId, Prot4RevPass::kId,
        Dimensions::kId, Blank::kId, Number::kId, Label<char>::kId, BoolErr::kId, Window2::kId,
        WebPub::kId, StartObject::kId, EndObject::kId, CatLab::kId, YMult::kId, SxViewLink::kId,
        PivotChartBits::kId, FrtFontList::kId, SheetExt::kId, HFPicture::kId, DataLabExt::kId,
        DataLabExtContents::kId, Plv::kId, HeaderFooter::kId, CrtLayout12::kId,
        PropsStream::kShapeId, PropsStream::kTextId, PropsStream::kRichTextId, CrtLayout12A::kId,
        // chart records
        Units::kId, Chart::kId, Series::kId, DataFormat::kId, LineFormat::kId, MarkerFormat::kId,
        AreaFormat::kId, PieFormat::kId, SeriesText::kId, ChartFormat::kId, Legend::kId,
        SeriesList::kId, Bar::kId, Line::kId, Pie::kId, AreaRecord::kId, Scatter::kId,
        CrtLine::kId, Axis::kId, Tick::kId, ValueRange::kId, CatSerRange::kId, AxisLine::kId,
        CrtLink::kId, DefaultText::kId, Text::kId, FontX::kId, ObjectLink::kId, Frame::kId,
        Begin::kId, End::kId, PlotArea::kId, Chart3d::kId, PicF::kId, DropBar::kId, Radar::kId,
        Surf::kId, RadarArea::kId, AxisParent::kId, LegendException::kId, ShtProps::kId,
        SerToCrt::kId, AxesUsed::kId, SBaseRef::kId, SerParent::kId, SerAuxTrend::kId,
        IFmtRecord::kId, Pos::kId, AlRuns::kId, BRAI::kId, SerAuxErrBar::kId, ClrtClient::kId,
        SerFmt::kId, Chart3DBarShape::kId, Fbi::kId, BopPop::kId, AxcExt::kId, Dat::kId,
        PlotGrowth::kId, SIIndex::kId, GelFrame::kId, BopPopCustom::kId, Fbi2::kId};
    std::sort(ids.begin(), ids.end());
    return ids;
  }();
  return std::binary_search(kIds.begin(), kIds.end(), id);
}

long RawSlots::take(Xls& xls, u64 slot, bool groups) {
  long n = 0;
  while (!streamEnded(xls)) {
    const u16 id = xls.peekInt16();
    // Must come before the modelled test: StartObject is in that list, so with `groups` false it
    // ends the loop.
    if (groups && id == StartObject::kId) {
      n += takeGroup(xls, slot);
      continue;
    }
    // Identifier 0 goes to takeOne whatever the list holds, so that RawRecord::read can throw
    // where the data ends.
    if (id != 0 && chartModelled(id)) break;
    n += takeOne(xls, slot);
  }
  return n;
}

long RawSlots::takeGroup(Xls& xls, u64 slot) {
  long n = 0;
  int depth = 0;
  // The next record is a StartObject, so depth starts at 1. Start, Start, End, End gives 1, 2, 1,
  // 0; modelled records in between are kept raw as well.
  do {
    const u16 id = xls.peekInt16();
    if (id == StartObject::kId) ++depth;
    if (id == EndObject::kId) --depth;
    n += takeOne(xls, slot);
  } while (depth > 0 && !streamEnded(xls));
  return n;
}

long RawSlots::takeUntil(Xls& xls, u64 slot, u16 stop) {
  long n = 0;
  int depth = 0;
  while (!streamEnded(xls)) {
    const u16 id = xls.peekInt16();
    // Tested before depth changes, so the stop record stays unread for the caller. With End as
    // stop, Begin, End, End gives depth 1, then 0, and the second End stops the loop.
    if (depth == 0 && id == stop) break;
    if (id == Begin::kId) ++depth;
    // Where the stop is Eof, a lone End must not take depth below 0, or the Eof would be missed.
    if (id == End::kId && depth > 0) --depth;
    n += takeOne(xls, slot);
  }
  return n;
}

long RawSlots::takeOne(Xls& xls, u64 slot) {
  RawRecord record;
  long n = record.read(xls);
  records_.emplace(slot, std::move(record));
  return n;
}

long RawSlots::put(Xls& xls, u64 slot) const {
  long n = 0;
  // A multimap holds equal keys in insertion order; an unused slot gives an empty range and 0
  // bytes.
  const auto kept = records_.equal_range(slot);
  for (auto it = kept.first; it != kept.second; ++it) n += it->second.write(xls);
  return n;
}

}  // namespace chart
}  // namespace korvo
