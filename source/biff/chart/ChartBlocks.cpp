#include "biff/chart/ChartBlocks.h"

namespace korvo {
namespace chart {

namespace {

// The last place of every block: whatever stands before its End.
constexpr u16 kTail = 0xFFFF;

long readEnd(Xls& xls, RawSlots& raw) {
  long n = raw.takeUntil(xls, slot(kTail), End::kId);
  return n + End::read(xls);
}

long writeEnd(Xls& xls, const RawSlots& raw) { return raw.put(xls, slot(kTail)) + End::write(xls); }

}  // namespace

// ---- frames and fills ----

long PicFBlock::read(Xls& xls) {
  raw.clear();
  u16 id = 0, size = 0;
  xls.readInt16(&id);
  if (id != Begin::kId) throw kverror("PicFBlock: unexpected record");
  xls.readInt16(&size);
  if (size != 0) throw sizeError("Begin");
  long n = 4 + picF.read(xls);
  return n + readEnd(xls, raw);
}

long PicFBlock::write(Xls& xls) const { return Begin::write(xls) + picF.write(xls) + writeEnd(xls, raw); }

long GelFrameBlock::read(Xls& xls) {
  raw.clear();
  long n = first.read(xls);
  n += raw.take(xls, slot(0));
  n += optRead(xls, second, hasSecond);
  n += raw.take(xls, slot(1));
  return n + optRead(xls, picF, hasPicF);
}

long GelFrameBlock::write(Xls& xls) const {
  long n = first.write(xls);
  n += raw.put(xls, slot(0));
  n += optWrite(xls, second, hasSecond);
  n += raw.put(xls, slot(1));
  return n + optWrite(xls, picF, hasPicF);
}

long FrameBlock::read(Xls& xls) {
  raw.clear();
  const u16 size = readHeader(xls, Frame::kId, "FrameBlock");
  long n = 4 + frame.read(xls, size);
  n += Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += lineFormat.read(xls);
  n += raw.take(xls, slot(1));
  n += areaFormat.read(xls);
  n += raw.take(xls, slot(2));
  n += optRead(xls, gelFrame, hasGelFrame);
  n += raw.take(xls, slot(3));
  n += optRead(xls, shapeProps, hasShapeProps);
  return n + readEnd(xls, raw);
}

long FrameBlock::write(Xls& xls) const {
  long n = frame.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += lineFormat.write(xls);
  n += raw.put(xls, slot(1));
  n += areaFormat.write(xls);
  n += raw.put(xls, slot(2));
  n += optWrite(xls, gelFrame, hasGelFrame);
  n += raw.put(xls, slot(3));
  n += optWrite(xls, shapeProps, hasShapeProps);
  return n + writeEnd(xls, raw);
}

// ---- data sources and labels ----

long AI::read(Xls& xls) {
  raw.clear();
  u16 id = 0, size = 0;
  xls.readInt16(&id);
  if (id != BRAI::kId) throw kverror("AI: unexpected record");
  xls.readInt16(&size);
  long n = 4 + brai.read(xls, size);
  n += raw.take(xls, slot(0));
  return n + optRead(xls, seriesText, hasSeriesText);
}

long AI::write(Xls& xls) const {
  long n = brai.write(xls) + raw.put(xls, slot(0));
  return n + optWrite(xls, seriesText, hasSeriesText);
}

void AI::setText(const std::wstring& text) {
  seriesText.setText(text);
  hasSeriesText = true;
}

long AttachedLabel::read(Xls& xls) {
  raw.clear();
  long n = text.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += pos.read(xls);
  n += raw.take(xls, slot(1));
  n += optRead(xls, fontX, hasFontX);
  n += raw.take(xls, slot(2));
  n += optRead(xls, alRuns, hasAlRuns);
  n += raw.take(xls, slot(3));
  n += ai.read(xls);
  n += raw.take(xls, slot(4));
  n += optRead(xls, frame, hasFrame);
  n += raw.take(xls, slot(5));
  n += optRead(xls, objectLink, hasObjectLink);
  n += raw.take(xls, slot(6));
  n += optRead(xls, dataLabExtContents, hasDataLabExtContents);
  n += raw.take(xls, slot(7));
  n += optRead(xls, layout, hasLayout);
  n += raw.take(xls, slot(8));
  n += optRead(xls, textProps, hasTextProps);
  return n + readEnd(xls, raw);
}

long AttachedLabel::write(Xls& xls) const {
  long n = text.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += pos.write(xls);
  n += raw.put(xls, slot(1));
  n += optWrite(xls, fontX, hasFontX);
  n += raw.put(xls, slot(2));
  n += optWrite(xls, alRuns, hasAlRuns);
  n += raw.put(xls, slot(3));
  n += ai.write(xls);
  n += raw.put(xls, slot(4));
  n += optWrite(xls, frame, hasFrame);
  n += raw.put(xls, slot(5));
  n += optWrite(xls, objectLink, hasObjectLink);
  n += raw.put(xls, slot(6));
  n += optWrite(xls, dataLabExtContents, hasDataLabExtContents);
  n += raw.put(xls, slot(7));
  n += optWrite(xls, layout, hasLayout);
  n += raw.put(xls, slot(8));
  n += optWrite(xls, textProps, hasTextProps);
  return n + writeEnd(xls, raw);
}

long DFTText::read(Xls& xls) {
  raw.clear();
  label = AttachedLabel(biff5);
  long n = optRead(xls, dataLabExt, hasDataLabExt);
  n += raw.take(xls, slot(0), false);
  n += optRead(xls, startObject, hasStartObject);
  n += raw.take(xls, slot(1));
  n += defaultText.read(xls);
  n += raw.take(xls, slot(2));
  n += label.read(xls);
  n += raw.take(xls, slot(3), false);
  return n + optRead(xls, endObject, hasEndObject);
}

long DFTText::write(Xls& xls) const {
  long n = optWrite(xls, dataLabExt, hasDataLabExt);
  n += raw.put(xls, slot(0));
  n += optWrite(xls, startObject, hasStartObject);
  n += raw.put(xls, slot(1));
  n += defaultText.write(xls);
  n += raw.put(xls, slot(2));
  n += label.write(xls);
  n += raw.put(xls, slot(3));
  return n + optWrite(xls, endObject, hasEndObject);
}

long DataLabExtBlock::read(Xls& xls) {
  raw.clear();
  long n = optRead(xls, dataLabExt, hasDataLabExt);
  if (hasDataLabExt) n += startObject.read(xls);
  n += raw.take(xls, slot(0));
  n += label.read(xls);
  n += raw.take(xls, slot(1), false);
  return n + optRead(xls, endObject, hasEndObject);
}

long DataLabExtBlock::write(Xls& xls) const {
  long n = 0;
  if (hasDataLabExt) n += dataLabExt.write(xls) + startObject.write(xls);
  n += raw.put(xls, slot(0));
  n += label.write(xls);
  n += raw.put(xls, slot(1));
  return n + optWrite(xls, endObject, hasEndObject);
}

// ---- series ----

long SSBlock::read(Xls& xls) {
  raw.clear();
  long n = dataFormat.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += optRead(xls, barShape, hasBarShape);
  n += raw.take(xls, slot(1));
  n += optRead(xls, lineFormat, hasLineAreaPie);
  if (hasLineAreaPie) n += areaFormat.read(xls) + pieFormat.read(xls);
  n += raw.take(xls, slot(2));
  n += optRead(xls, serFmt, hasSerFmt);
  n += raw.take(xls, slot(3));
  n += optRead(xls, gelFrame, hasGelFrame);
  n += raw.take(xls, slot(4));
  n += optRead(xls, marker, hasMarker);
  n += raw.take(xls, slot(5));
  n += optRead(xls, label, hasLabel);
  n += readList(xls, shapeProps, raw, 6, [] { return ShapeProps(); });
  return n + readEnd(xls, raw);
}

long SSBlock::write(Xls& xls) const {
  long n = dataFormat.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += optWrite(xls, barShape, hasBarShape);
  n += raw.put(xls, slot(1));
  if (hasLineAreaPie) n += lineFormat.write(xls) + areaFormat.write(xls) + pieFormat.write(xls);
  n += raw.put(xls, slot(2));
  n += optWrite(xls, serFmt, hasSerFmt);
  n += raw.put(xls, slot(3));
  n += optWrite(xls, gelFrame, hasGelFrame);
  n += raw.put(xls, slot(4));
  n += optWrite(xls, marker, hasMarker);
  n += raw.put(xls, slot(5));
  n += optWrite(xls, label, hasLabel);
  n += writeList(xls, shapeProps, raw, 6);
  return n + writeEnd(xls, raw);
}

long LegendExceptionBlock::read(Xls& xls) {
  raw.clear();
  long n = legendException.read(xls);
  hasLabel = false;
  hasTextProps = false;
  if (!Begin::checkBegin(xls.peekInt16())) return n;
  hasLabel = true;
  n += Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += label.read(xls);
  n += raw.take(xls, slot(1));
  n += optRead(xls, textProps, hasTextProps);
  return n + readEnd(xls, raw);
}

long LegendExceptionBlock::write(Xls& xls) const {
  long n = legendException.write(xls);
  if (!hasLabel) return n;
  n += Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += label.write(xls);
  n += raw.put(xls, slot(1));
  n += optWrite(xls, textProps, hasTextProps);
  return n + writeEnd(xls, raw);
}

SeriesFormat::SeriesFormat(bool biff5) : biff5(biff5) {
  // Name, values (C5:C9), categories (B5:B9), bubble sizes; relative references on ixti 0.
  const u16 kRelative = 0xC000;
  for (int part = 0; part < 4; ++part) {
    AI ai(biff5);
    ai.brai.setPart(BRAI::Part(part));
    if (part == BRAI::Values || part == BRAI::Categories) {
      const u16 col = part == BRAI::Values ? 2 : 1;
      ai.brai.setType(BRAI::Reference);
      ai.brai.formula.setArea(4, 8, u16(col | kRelative), u16(col | kRelative));
      if (part == BRAI::Values) ai.brai.setNumFormat(9);
    }
    ais.push_back(ai);
  }
}

void SeriesFormat::setTitle(const std::wstring& text) {
  if (!ais.empty()) ais.front().setText(text);
}

long SeriesFormat::read(Xls& xls) {
  raw.clear();
  long n = series.read(xls) + Begin::read(xls);
  ais.clear();
  for (int i = 0; i < 4; ++i) {
    n += raw.take(xls, slot(0, size_t(i)));
    AI ai(biff5);
    n += ai.read(xls);
    ais.push_back(ai);
  }
  n += readList(xls, formats, raw, 1, [this] { return SSBlock(biff5); });
  n += optRead(xls, serToCrt, linkedToGroup);
  if (!linkedToGroup) {
    n += serParent.read(xls);
    n += raw.take(xls, slot(2));
    n += optRead(xls, serAuxTrend, trend);
    if (!trend) n += serAuxErrBar.read(xls);
  }
  n += readList(xls, legendExceptions, raw, 3, [this] { return LegendExceptionBlock(biff5); });
  return n + readEnd(xls, raw);
}

long SeriesFormat::write(Xls& xls) const {
  long n = series.write(xls) + Begin::write(xls);
  for (size_t i = 0; i < ais.size(); ++i) n += raw.put(xls, slot(0, i)) + ais[i].write(xls);
  n += writeList(xls, formats, raw, 1);
  if (linkedToGroup) {
    n += serToCrt.write(xls);
  } else {
    n += serParent.write(xls);
    n += raw.put(xls, slot(2));
    n += trend ? serAuxTrend.write(xls) : serAuxErrBar.write(xls);
  }
  n += writeList(xls, legendExceptions, raw, 3);
  return n + writeEnd(xls, raw);
}

// ---- chart groups ----

LD::LD(bool biff5) : label(biff5) {
  pos.setPositionModeUpperLeft(Pos::MDCHART);
  pos.setPositionModeLowerRight(Pos::MDPARENT);
  pos.setX(3384);
  pos.setY(1611);
}

long LD::read(Xls& xls) {
  raw.clear();
  long n = legend.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += pos.read(xls);
  n += raw.take(xls, slot(1));
  n += label.read(xls);
  n += raw.take(xls, slot(2));
  n += optRead(xls, frame, hasFrame);
  n += raw.take(xls, slot(3));
  n += optRead(xls, layout, hasLayout);
  n += raw.take(xls, slot(4));
  n += optRead(xls, textProps, hasTextProps);
  return n + readEnd(xls, raw);
}

long LD::write(Xls& xls) const {
  long n = legend.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += pos.write(xls);
  n += raw.put(xls, slot(1));
  n += label.write(xls);
  n += raw.put(xls, slot(2));
  n += optWrite(xls, frame, hasFrame);
  n += raw.put(xls, slot(3));
  n += optWrite(xls, layout, hasLayout);
  n += raw.put(xls, slot(4));
  n += optWrite(xls, textProps, hasTextProps);
  return n + writeEnd(xls, raw);
}

long DropBarBlock::read(Xls& xls) {
  raw.clear();
  long n = dropBar.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += lineFormat.read(xls);
  n += raw.take(xls, slot(1));
  n += areaFormat.read(xls);
  n += raw.take(xls, slot(2));
  n += optRead(xls, gelFrame, hasGelFrame);
  n += raw.take(xls, slot(3));
  n += optRead(xls, shapeProps, hasShapeProps);
  return n + readEnd(xls, raw);
}

long DropBarBlock::write(Xls& xls) const {
  long n = dropBar.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += lineFormat.write(xls);
  n += raw.put(xls, slot(1));
  n += areaFormat.write(xls);
  n += raw.put(xls, slot(2));
  n += optWrite(xls, gelFrame, hasGelFrame);
  n += raw.put(xls, slot(3));
  n += optWrite(xls, shapeProps, hasShapeProps);
  return n + writeEnd(xls, raw);
}

long CrtLineBlock::read(Xls& xls) { return crtLine.read(xls) + lineFormat.read(xls); }
long CrtLineBlock::write(Xls& xls) const { return crtLine.write(xls) + lineFormat.write(xls); }

long BopPopBlock::read(Xls& xls) { return bopPop.read(xls) + optRead(xls, custom, hasCustom); }
long BopPopBlock::write(Xls& xls) const { return bopPop.write(xls) + optWrite(xls, custom, hasCustom); }

Crt::Crt(bool biff5) : legend(biff5), formats(biff5), biff5_(biff5) {}

long Crt::readType(Xls& xls, u16 id) {
  switch (id) {
    case BarType: return bar.read(xls);
    case LineType: return line.read(xls);
    case PieType: return pie.read(xls);
    case AreaType: return area.read(xls);
    case ScatterType: return scatter.read(xls);
    case RadarType: return radar.read(xls);
    case SurfType: return surf.read(xls);
    case RadarAreaType: return radarArea.read(xls);
    case BopPopType: return bopPop.read(xls);
    default: throw kverror("Crt: unexpected record");
  }
}

long Crt::writeType(Xls& xls) const {
  switch (type_) {
    case BarType: return bar.write(xls);
    case LineType: return line.write(xls);
    case PieType: return pie.write(xls);
    case AreaType: return area.write(xls);
    case ScatterType: return scatter.write(xls);
    case RadarType: return radar.write(xls);
    case SurfType: return surf.write(xls);
    case RadarAreaType: return radarArea.write(xls);
    case BopPopType: return bopPop.write(xls);
    default: throw kverror("Crt: unexpected record");
  }
}

long Crt::read(Xls& xls) {
  raw_.clear();
  long n = chartFormat.read(xls) + Begin::read(xls);
  n += raw_.take(xls, slot(0));
  const u16 id = xls.peekInt16();
  n += readType(xls, id);
  type_ = id;
  n += raw_.take(xls, slot(1));
  n += crtLink.read(xls);
  n += raw_.take(xls, slot(2));
  n += optRead(xls, seriesList, hasSeriesList);
  n += raw_.take(xls, slot(3));
  n += optRead(xls, chart3d, hasChart3d);
  n += raw_.take(xls, slot(4));
  legend = LD(biff5_);
  n += optRead(xls, legend, hasLegend);
  n += raw_.take(xls, slot(5));
  n += optRead(xls, upBars, hasUpBars);
  n += raw_.take(xls, slot(6));
  n += optRead(xls, downBars, hasDownBars);
  n += readList(xls, lines, raw_, 7, [] { return CrtLineBlock(); });
  n += readList(xls, texts, raw_, 8, [this] { return DFTText(biff5_); });
  n += optRead(xls, dataLabExtContents, hasDataLabExtContents);
  n += raw_.take(xls, slot(9));
  formats = SSBlock(biff5_);
  n += optRead(xls, formats, hasFormats);
  n += readList(xls, shapeProps, raw_, 10, [] { return ShapeProps(); });
  return n + readEnd(xls, raw_);
}

long Crt::write(Xls& xls) const {
  long n = chartFormat.write(xls) + Begin::write(xls);
  n += raw_.put(xls, slot(0));
  n += writeType(xls);
  n += raw_.put(xls, slot(1));
  n += crtLink.write(xls);
  n += raw_.put(xls, slot(2));
  n += optWrite(xls, seriesList, hasSeriesList);
  n += raw_.put(xls, slot(3));
  n += optWrite(xls, chart3d, hasChart3d);
  n += raw_.put(xls, slot(4));
  n += optWrite(xls, legend, hasLegend);
  n += raw_.put(xls, slot(5));
  n += optWrite(xls, upBars, hasUpBars);
  n += raw_.put(xls, slot(6));
  n += optWrite(xls, downBars, hasDownBars);
  n += writeList(xls, lines, raw_, 7);
  n += writeList(xls, texts, raw_, 8);
  n += optWrite(xls, dataLabExtContents, hasDataLabExtContents);
  n += raw_.put(xls, slot(9));
  n += optWrite(xls, formats, hasFormats);
  n += writeList(xls, shapeProps, raw_, 10);
  return n + writeEnd(xls, raw_);
}

// ---- axes ----

long AxisLineBlock::read(Xls& xls) { return axisLine.read(xls) + lineFormat.read(xls); }
long AxisLineBlock::write(Xls& xls) const { return axisLine.write(xls) + lineFormat.write(xls); }

long Axs::read(Xls& xls) {
  raw.clear();
  long n = optRead(xls, ifmt, hasIFmt);
  n += raw.take(xls, slot(0));
  n += optRead(xls, tick, hasTick);
  n += raw.take(xls, slot(1));
  n += optRead(xls, fontX, hasFontX);
  n += readList(xls, lines, raw, 2, [] { return AxisLineBlock(); });
  n += optRead(xls, areaFormat, hasArea);
  n += raw.take(xls, slot(3));
  n += optRead(xls, gelFrame, hasGelFrame);
  n += readList(xls, shapeProps, raw, 4, [] { return ShapeProps(); });
  return n + optRead(xls, textProps, hasTextProps);
}

long Axs::write(Xls& xls) const {
  long n = optWrite(xls, ifmt, hasIFmt);
  n += raw.put(xls, slot(0));
  n += optWrite(xls, tick, hasTick);
  n += raw.put(xls, slot(1));
  n += optWrite(xls, fontX, hasFontX);
  n += writeList(xls, lines, raw, 2);
  n += optWrite(xls, areaFormat, hasArea);
  n += raw.put(xls, slot(3));
  n += optWrite(xls, gelFrame, hasGelFrame);
  n += writeList(xls, shapeProps, raw, 4);
  return n + optWrite(xls, textProps, hasTextProps);
}

long Axm::read(Xls& xls) {
  raw.clear();
  long n = yMult.read(xls) + startObject.read(xls);
  n += raw.take(xls, slot(0));
  n += label.read(xls);
  n += raw.take(xls, slot(1), false);
  return n + endObject.read(xls);
}

long Axm::write(Xls& xls) const {
  long n = yMult.write(xls) + startObject.write(xls);
  n += raw.put(xls, slot(0));
  n += label.write(xls);
  n += raw.put(xls, slot(1));
  return n + endObject.write(xls);
}

long AxisBlock::read(Xls& xls) {
  raw.clear();
  long n = axis.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  const u16 next = xls.peekInt16();
  if (axis.wType == 2) {
    kind = SeriesKind;
  } else if (next == CatSerRange::kId || next == AxcExt::kId) {
    kind = Category;
  } else {
    kind = Value;
  }
  hasRange = hasCatLab = hasValueRange = hasAxm = false;
  if (kind == Value) {
    n += optRead(xls, valueRange, hasValueRange);
    n += raw.take(xls, slot(1));
    n += optRead(xls, axm, hasAxm);
  } else {
    n += optRead(xls, catSerRange, hasRange);
    n += raw.take(xls, slot(1));
    if (kind == Category) {
      n += axcExt.read(xls);
      n += raw.take(xls, slot(2));
      n += optRead(xls, catLab, hasCatLab);
    }
  }
  n += raw.take(xls, slot(3));
  n += axs.read(xls);
  return n + readEnd(xls, raw);
}

long AxisBlock::write(Xls& xls) const {
  long n = axis.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  if (kind == Value) {
    n += optWrite(xls, valueRange, hasValueRange);
    n += raw.put(xls, slot(1));
    n += optWrite(xls, axm, hasAxm);
  } else {
    n += optWrite(xls, catSerRange, hasRange);
    n += raw.put(xls, slot(1));
    if (kind == Category) {
      n += axcExt.write(xls);
      n += raw.put(xls, slot(2));
      n += optWrite(xls, catLab, hasCatLab);
    }
  }
  n += raw.put(xls, slot(3));
  n += axs.write(xls);
  return n + writeEnd(xls, raw);
}

long IVAxisBlock::read(Xls& xls) {
  axes.clear();
  long n = 0;
  while (AxisBlock::checkBegin(xls.peekInt16())) {
    AxisBlock block(biff5);
    n += block.read(xls);
    axes.push_back(std::move(block));
  }
  return n;
}

long IVAxisBlock::write(Xls& xls) const {
  long n = 0;
  for (const AxisBlock& block : axes) n += block.write(xls);
  return n;
}

long PlotAreaBlock::read(Xls& xls) { return PlotArea().read(xls) + frame.read(xls); }
long PlotAreaBlock::write(Xls& xls) const { return PlotArea().write(xls) + frame.write(xls); }

long Axes::read(Xls& xls) {
  raw.clear();
  long n = optRead(xls, axes, hasAxes);
  n += readList(xls, labels, raw, 0, [this] { return AttachedLabel(biff5); });
  return n + optRead(xls, plotArea, hasPlotArea);
}

long Axes::write(Xls& xls) const {
  long n = optWrite(xls, axes, hasAxes);
  n += writeList(xls, labels, raw, 0);
  return n + optWrite(xls, plotArea, hasPlotArea);
}

AxisParentBlock::AxisParentBlock(bool biff5) : axes(biff5), biff5(biff5) {
  pos.setX(280);
  pos.setY(743);
  pos.setWidth(2816);
  pos.setHeight(2937);
  Crt pieGroup(biff5);
  pieGroup.setType(Crt::PieType);
  groups.push_back(pieGroup);
}

long AxisParentBlock::read(Xls& xls) {
  raw.clear();
  long n = axisParent.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += pos.read(xls);
  n += raw.take(xls, slot(1));
  axes = Axes(biff5);
  n += optRead(xls, axes, hasAxes);
  n += readList(xls, groups, raw, 2, [this] { return Crt(biff5); });
  return n + readEnd(xls, raw);
}

long AxisParentBlock::write(Xls& xls) const {
  long n = axisParent.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += pos.write(xls);
  n += raw.put(xls, slot(1));
  n += optWrite(xls, axes, hasAxes);
  n += writeList(xls, groups, raw, 2);
  return n + writeEnd(xls, raw);
}

long DatBlock::read(Xls& xls) {
  raw.clear();
  long n = dat.read(xls) + Begin::read(xls);
  n += raw.take(xls, slot(0));
  n += legend.read(xls);
  return n + readEnd(xls, raw);
}

long DatBlock::write(Xls& xls) const {
  long n = dat.write(xls) + Begin::write(xls);
  n += raw.put(xls, slot(0));
  n += legend.write(xls);
  return n + writeEnd(xls, raw);
}

}  // namespace chart
}  // namespace korvo
