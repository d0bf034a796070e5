/*
 * Describes the nesting of chart records as one grammar per block, used both to load and to save a
 * chart. The read and write methods generated by the macro hand the block to readBlock or
 * writeBlock, and Walk::kReading separates the few steps that differ by direction. The order of
 * walk calls is the order of records in the stream, so moving a call changes what is accepted and
 * what is written alike. Optional members go with a has flag that reading settles and writing
 * obeys. Blocks nest by being parts, options or list entries of larger ones, from frames and
 * labels up to the axis group, and biff5 is passed down to the nested blocks built here that need
 * it.
 */
#include "biff/chart/ChartBlocks.h"

namespace korvo {
namespace chart {

// Reading and writing of a block are its grammar walked one way or the other.
#define KORVO_CHART_BLOCK(Block)                                            \
  long Block::read(Xls& xls) { return readBlock(xls, *this); }              \
  long Block::write(Xls& xls) const { return writeBlock(xls, *this); }

// ---- frames and fills ----

template <class Self, class Walk>
void PicFBlock::grammar(Self& self, Walk& walk) {
  if constexpr (Walk::kReading) {
    // The block is told by its Begin, which therefore carries the block's message.
    if (readHeader(walk.xls(), Begin::kId, "PicFBlock") != 0) throw sizeError("Begin");
    // Begin has no body, so only its header is counted: two bytes of identifier and two of size.
    walk.add(4);
  } else {
    walk.begin();
  }
  walk.part(self.picF);
  walk.end();
}

// This grammar has no Begin or End of its own. Only the first record is required, and the two
// optional parts after it each have their own flag.
template <class Self, class Walk>
void GelFrameBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.first);
  walk.place(0);
  walk.opt(self.second, self.hasSecond);
  walk.place(1);
  walk.opt(self.picF, self.hasPicF);
}

template <class Self, class Walk>
void FrameBlock::grammar(Self& self, Walk& walk) {
  if constexpr (Walk::kReading) {
    const u16 size = readHeader(walk.xls(), Frame::kId, "FrameBlock");
    // The header is consumed by hand here, so its 4 bytes are added to what the body read returns;
    // a 4-byte body adds 8.
    walk.add(4 + self.frame.read(walk.xls(), size));
  } else {
    walk.part(self.frame);
  }
  walk.begin();
  walk.place(0);
  walk.part(self.lineFormat);
  walk.place(1);
  walk.part(self.areaFormat);
  walk.place(2);
  walk.opt(self.gelFrame, self.hasGelFrame);
  walk.place(3);
  walk.opt(self.shapeProps, self.hasShapeProps);
  walk.end();
}

KORVO_CHART_BLOCK(PicFBlock)
KORVO_CHART_BLOCK(GelFrameBlock)
KORVO_CHART_BLOCK(FrameBlock)

// ---- data sources and labels ----

template <class Self, class Walk>
void AI::grammar(Self& self, Walk& walk) {
  if constexpr (Walk::kReading) {
    Xls& xls = walk.xls();
    u16 id = 0, size = 0;
    xls.readInt16(&id);
    // The identifier is checked before the size is read, so a wrong record throws with just its
    // first two bytes consumed.
    if (id != BRAI::kId) throw kverror("AI: unexpected record");
    xls.readInt16(&size);
    walk.add(4 + self.brai.read(xls, size));
  } else {
    walk.part(self.brai);
  }
  walk.place(0);
  walk.opt(self.seriesText, self.hasSeriesText);
}

// The flag has to be set along with the text, since the grammar walks seriesText as an option
// governed by hasSeriesText.
void AI::setText(const std::wstring& text) {
  seriesText.setText(text);
  hasSeriesText = true;
}

// Text, Pos and the data source are required; the other members are optional. The place numbers
// count the gaps between members in file order, here 0 to 8.
template <class Self, class Walk>
void AttachedLabel::grammar(Self& self, Walk& walk) {
  walk.part(self.text);
  walk.begin();
  walk.place(0);
  walk.part(self.pos);
  walk.place(1);
  walk.opt(self.fontX, self.hasFontX);
  walk.place(2);
  walk.opt(self.alRuns, self.hasAlRuns);
  walk.place(3);
  walk.part(self.ai);
  walk.place(4);
  walk.opt(self.frame, self.hasFrame);
  walk.place(5);
  walk.opt(self.objectLink, self.hasObjectLink);
  walk.place(6);
  walk.opt(self.dataLabExtContents, self.hasDataLabExtContents);
  walk.place(7);
  walk.opt(self.layout, self.hasLayout);
  walk.place(8);
  walk.opt(self.textProps, self.hasTextProps);
  walk.end();
}

template <class Self, class Walk>
void DFTText::grammar(Self& self, Walk& walk) {
  // The factory passes the block's biff5 on to the new label. Writing works on a const block, so
  // replacing the label concerns reading alone.
  walk.fresh(self.label, [&] { return AttachedLabel(self.biff5); });
  walk.opt(self.dataLabExt, self.hasDataLabExt);
  walk.place(0, 0, false);
  walk.opt(self.startObject, self.hasStartObject);
  walk.place(1);
  walk.part(self.defaultText);
  walk.place(2);
  walk.part(self.label);
  walk.place(3, 0, false);
  walk.opt(self.endObject, self.hasEndObject);
}

template <class Self, class Walk>
void DataLabExtBlock::grammar(Self& self, Walk& walk) {
  // This must come before the test below: while reading, it settles hasDataLabExt, which then
  // decides whether a StartObject is demanded. With no DataLabExt the label is the first record
  // walked.
  walk.opt(self.dataLabExt, self.hasDataLabExt);
  // The StartObject comes with the DataLabExt: required after it, absent without it.
  if (self.hasDataLabExt) walk.part(self.startObject);
  walk.place(0);
  walk.part(self.label);
  walk.place(1, 0, false);
  walk.opt(self.endObject, self.hasEndObject);
}

KORVO_CHART_BLOCK(AI)
KORVO_CHART_BLOCK(AttachedLabel)
KORVO_CHART_BLOCK(DFTText)
KORVO_CHART_BLOCK(DataLabExtBlock)

// ---- series ----

template <class Self, class Walk>
void SSBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.dataFormat);
  walk.begin();
  walk.place(0);
  walk.opt(self.barShape, self.hasBarShape);
  walk.place(1);
  // LineFormat, AreaFormat and PieFormat come as one group.
  walk.opt(self.lineFormat, self.hasLineAreaPie);
  if (self.hasLineAreaPie) {
    walk.part(self.areaFormat);
    walk.part(self.pieFormat);
  }
  walk.place(2);
  walk.opt(self.serFmt, self.hasSerFmt);
  walk.place(3);
  walk.opt(self.gelFrame, self.hasGelFrame);
  walk.place(4);
  walk.opt(self.marker, self.hasMarker);
  walk.place(5);
  walk.opt(self.label, self.hasLabel);
  // A list takes its place number as an argument, so no separate place call stands before it.
  walk.list(self.shapeProps, 6, [] { return ShapeProps(); });
  walk.end();
}

template <class Self, class Walk>
void LegendExceptionBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.legendException);
  // The label, its text properties and End come only with a Begin.
  if constexpr (Walk::kReading) {
    // Peeking leaves the Begin in the stream for walk.begin below to consume.
    self.hasLabel = Begin::checkBegin(walk.peek());
    // Cleared here because the early return skips the option that would settle it; otherwise a
    // block that is read again could keep the flag of its earlier content.
    self.hasTextProps = false;
  }
  // Without a label the block is the LegendException record alone, and when writing, hasTextProps
  // then has no effect.
  if (!self.hasLabel) return;
  walk.begin();
  walk.place(0);
  walk.part(self.label);
  walk.place(1);
  walk.opt(self.textProps, self.hasTextProps);
  walk.end();
}

SeriesFormat::SeriesFormat(bool biff5) : biff5(biff5) {
  // Name, values (C5:C9), categories (B5:B9), bubble sizes; relative references on ixti 0.
  const u16 kRelative = 0xC000;
  // The four sources are pushed in part order, so each one's index in ais is its part number;
  // setTitle and the grammar go by that order.
  for (int part = 0; part < 4; ++part) {
    AI ai(biff5);
    ai.brai.setPart(BRAI::Part(part));
    if (part == BRAI::Values || part == BRAI::Categories) {
      const u16 col = part == BRAI::Values ? 2 : 1;
      ai.brai.setType(BRAI::Reference);
      // Rows and columns count from 0: rows 4 to 8 are sheet rows 5 to 9. Column 2 with the two
      // relative bits gives 0xC002, column C; column 1 gives 0xC001, column B.
      ai.brai.formula.setArea(4, 8, u16(col | kRelative), u16(col | kRelative));
      if (part == BRAI::Values) ai.brai.setNumFormat(9);
    }
    ais.push_back(ai);
  }
}

// The title is the text of the first data source, the name. With no data sources the call does
// nothing.
void SeriesFormat::setTitle(const std::wstring& text) {
  if (!ais.empty()) ais.front().setText(text);
}

template <class Self, class Walk>
void SeriesFormat::grammar(Self& self, Walk& walk) {
  walk.part(self.series);
  walk.begin();
  // Exactly four data sources.
  walk.fresh(self.ais, [&] { return std::vector<AI>(4, AI(self.biff5)); });
  // The loop runs over whatever ais holds, so code that changes the vector has to keep it at four
  // entries for the written series to have its four sources.
  for (size_t i = 0; i < self.ais.size(); ++i) {
    walk.place(0, i);
    walk.part(self.ais[i]);
  }
  walk.list(self.formats, 1, [&] { return SSBlock(self.biff5); });
  // A series of a chart group, or a trend line or error bars of another series.
  walk.opt(self.serToCrt, self.linkedToGroup);
  // The SerToCrt just walked decides the branch. Without it a SerParent is required, followed by
  // either a SerAuxTrend or, failing that, a SerAuxErrBar. The trend flag has a meaning only while
  // linkedToGroup is false.
  if (!self.linkedToGroup) {
    walk.part(self.serParent);
    walk.place(2);
    walk.opt(self.serAuxTrend, self.trend);
    if (!self.trend) walk.part(self.serAuxErrBar);
  }
  walk.list(self.legendExceptions, 3, [&] { return LegendExceptionBlock(self.biff5); });
  walk.end();
}

KORVO_CHART_BLOCK(SSBlock)
KORVO_CHART_BLOCK(LegendExceptionBlock)
KORVO_CHART_BLOCK(SeriesFormat)

// ---- chart groups ----

LD::LD(bool biff5) : label(biff5) {
  // A new legend is placed by chart-relative mode at its upper left. Only x and y are set, so
  // width and height keep the zeros Pos starts with.
  pos.setPositionModeUpperLeft(Pos::MDCHART);
  pos.setPositionModeLowerRight(Pos::MDPARENT);
  pos.setX(3384);
  pos.setY(1611);
}

template <class Self, class Walk>
void LD::grammar(Self& self, Walk& walk) {
  walk.part(self.legend);
  walk.begin();
  walk.place(0);
  walk.part(self.pos);
  walk.place(1);
  walk.part(self.label);
  walk.place(2);
  walk.opt(self.frame, self.hasFrame);
  walk.place(3);
  walk.opt(self.layout, self.hasLayout);
  walk.place(4);
  walk.opt(self.textProps, self.hasTextProps);
  walk.end();
}

template <class Self, class Walk>
void DropBarBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.dropBar);
  walk.begin();
  walk.place(0);
  walk.part(self.lineFormat);
  walk.place(1);
  walk.part(self.areaFormat);
  walk.place(2);
  walk.opt(self.gelFrame, self.hasGelFrame);
  walk.place(3);
  walk.opt(self.shapeProps, self.hasShapeProps);
  walk.end();
}

// The block is a bare pair with no Begin or End, so each entry of the lines list in Crt takes two
// records.
template <class Self, class Walk>
void CrtLineBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.crtLine);
  walk.part(self.lineFormat);
}

template <class Self, class Walk>
void BopPopBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.bopPop);
  walk.opt(self.custom, self.hasCustom);
}

Crt::Crt(bool biff5) : legend(biff5), formats(biff5), biff5(biff5) {}

// The chart-type member that `type` names, walked; another type: "Crt: unexpected record".
template <class Self, class Walk>
void walkChartType(Self& self, Walk& walk, u16 type) {
  // The case values are compared with a peeked record identifier when reading and with type_ when
  // writing, so an unknown type throws in both directions.
  switch (type) {
    case Crt::BarType: walk.part(self.bar); break;
    case Crt::LineType: walk.part(self.line); break;
    case Crt::PieType: walk.part(self.pie); break;
    case Crt::AreaType: walk.part(self.area); break;
    case Crt::ScatterType: walk.part(self.scatter); break;
    case Crt::RadarType: walk.part(self.radar); break;
    case Crt::SurfType: walk.part(self.surf); break;
    case Crt::RadarAreaType: walk.part(self.radarArea); break;
    case Crt::BopPopType: walk.part(self.bopPop); break;
    default: throw kverror("Crt: unexpected record");
  }
}

template <class Self, class Walk>
void Crt::grammar(Self& self, Walk& walk) {
  walk.part(self.chartFormat);
  walk.begin();
  walk.place(0);
  if constexpr (Walk::kReading) {
    // The type is the identifier of the next record, which stays in the stream because the chosen
    // member reads its own header.
    const u16 type = walk.peek();
    walkChartType(self, walk, type);
    // Stored only after the member has been read, so a type that is refused leaves the former
    // type_ in place.
    self.type_ = type;
  } else {
    walkChartType(self, walk, self.type_);
  }
  walk.place(1);
  walk.part(self.crtLink);
  walk.place(2);
  walk.opt(self.seriesList, self.hasSeriesList);
  walk.place(3);
  walk.opt(self.chart3d, self.hasChart3d);
  walk.place(4);
  // A new legend is prepared before the option is tried, so a group read without one does not keep
  // the content of an earlier legend.
  walk.fresh(self.legend, [&] { return LD(self.biff5); });
  walk.opt(self.legend, self.hasLegend);
  walk.place(5);
  walk.opt(self.upBars, self.hasUpBars);
  walk.place(6);
  walk.opt(self.downBars, self.hasDownBars);
  walk.list(self.lines, 7, [] { return CrtLineBlock(); });
  walk.list(self.texts, 8, [&] { return DFTText(self.biff5); });
  walk.opt(self.dataLabExtContents, self.hasDataLabExtContents);
  walk.place(9);
  walk.fresh(self.formats, [&] { return SSBlock(self.biff5); });
  walk.opt(self.formats, self.hasFormats);
  walk.list(self.shapeProps, 10, [] { return ShapeProps(); });
  walk.end();
}

KORVO_CHART_BLOCK(LD)
KORVO_CHART_BLOCK(DropBarBlock)
KORVO_CHART_BLOCK(CrtLineBlock)
KORVO_CHART_BLOCK(BopPopBlock)
KORVO_CHART_BLOCK(Crt)

// ---- axes ----

template <class Self, class Walk>
void AxisLineBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.axisLine);
  walk.part(self.lineFormat);
}

// Every member is optional or a list and there is no Begin or End, so an axis with none of these
// records is valid and takes up nothing in the stream.
template <class Self, class Walk>
void Axs::grammar(Self& self, Walk& walk) {
  walk.opt(self.ifmt, self.hasIFmt);
  walk.place(0);
  walk.opt(self.tick, self.hasTick);
  walk.place(1);
  walk.opt(self.fontX, self.hasFontX);
  walk.list(self.lines, 2, [] { return AxisLineBlock(); });
  walk.opt(self.areaFormat, self.hasArea);
  walk.place(3);
  walk.opt(self.gelFrame, self.hasGelFrame);
  walk.list(self.shapeProps, 4, [] { return ShapeProps(); });
  walk.opt(self.textProps, self.hasTextProps);
}

// Unlike in DFTText and DataLabExtBlock, StartObject and EndObject are both required here, as the
// YMult always opens the block.
template <class Self, class Walk>
void Axm::grammar(Self& self, Walk& walk) {
  walk.part(self.yMult);
  walk.part(self.startObject);
  walk.place(0);
  walk.part(self.label);
  walk.place(1, 0, false);
  walk.part(self.endObject);
}

template <class Self, class Walk>
void AxisBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.axis);
  walk.begin();
  walk.place(0);
  if constexpr (Walk::kReading) {
    // The kind shows only after Begin: a series axis by its type, a category axis by the
    // CatSerRange or AxcExt that only it has there, a value axis otherwise.
    const u16 next = walk.peek();
    // The series type is tested first and wins whatever follows. With wType 0, a next record of
    // 0x1020 or 0x1062 makes a category axis, while 0x101F makes a value axis, as in a scatter
    // chart.
    if (self.axis.wType == 2) {
      self.kind = SeriesKind;
    } else if (next == CatSerRange::kId || next == AxcExt::kId) {
      self.kind = Category;
    } else {
      self.kind = Value;
    }
    // Only one branch below is walked, so the flags of the other would otherwise survive from an
    // earlier read.
    self.hasRange = self.hasCatLab = self.hasValueRange = self.hasAxm = false;
  }
  // When writing, kind alone selects the branch; flags belonging to the other kinds of axis are
  // ignored.
  if (self.kind == Value) {
    walk.opt(self.valueRange, self.hasValueRange);
    walk.place(1);
    walk.opt(self.axm, self.hasAxm);
  } else {
    walk.opt(self.catSerRange, self.hasRange);
    walk.place(1);
    // A category axis must have its AxcExt even if a CatSerRange came first. When the AxcExt comes
    // first, hasRange stays false. A series axis goes from place 1 straight to place 3.
    if (self.kind == Category) {
      walk.part(self.axcExt);
      walk.place(2);
      walk.opt(self.catLab, self.hasCatLab);
    }
  }
  walk.place(3);
  walk.part(self.axs);
  walk.end();
}

template <class Self, class Walk>
void IVAxisBlock::grammar(Self& self, Walk& walk) {
  walk.list(self.axes, 0, [&] { return AxisBlock(self.biff5); });
}

template <class Self, class Walk>
void PlotAreaBlock::grammar(Self& self, Walk& walk) {
  PlotArea marker;  // no fields: its header alone
  walk.part(marker);
  walk.part(self.frame);
}

// Like Axs, this may be entirely empty: both options and the list can be absent.
template <class Self, class Walk>
void Axes::grammar(Self& self, Walk& walk) {
  walk.opt(self.axes, self.hasAxes);
  walk.list(self.labels, 0, [&] { return AttachedLabel(self.biff5); });
  walk.opt(self.plotArea, self.hasPlotArea);
}

AxisParentBlock::AxisParentBlock(bool biff5) : axes(biff5), biff5(biff5) {
  pos.setX(280);
  pos.setY(743);
  pos.setWidth(2816);
  pos.setHeight(2937);
  Crt pieGroup(biff5);
  // The type has to be set before the group is stored, because writing picks the chart-type record
  // by it. A new axis group thus starts with a single pie group.
  pieGroup.setType(Crt::PieType);
  groups.push_back(pieGroup);
}

template <class Self, class Walk>
void AxisParentBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.axisParent);
  walk.begin();
  walk.place(0);
  walk.part(self.pos);
  walk.place(1);
  // As with the legend in Crt, the axes are made anew with this block's biff5 before the option is
  // tried.
  walk.fresh(self.axes, [&] { return Axes(self.biff5); });
  walk.opt(self.axes, self.hasAxes);
  walk.list(self.groups, 2, [&] { return Crt(self.biff5); });
  walk.end();
}

// The legend is a required part between Begin and End, not an option as it is in Crt.
template <class Self, class Walk>
void DatBlock::grammar(Self& self, Walk& walk) {
  walk.part(self.dat);
  walk.begin();
  walk.place(0);
  walk.part(self.legend);
  walk.end();
}

KORVO_CHART_BLOCK(AxisLineBlock)
KORVO_CHART_BLOCK(Axs)
KORVO_CHART_BLOCK(Axm)
KORVO_CHART_BLOCK(AxisBlock)
KORVO_CHART_BLOCK(IVAxisBlock)
KORVO_CHART_BLOCK(PlotAreaBlock)
KORVO_CHART_BLOCK(Axes)
KORVO_CHART_BLOCK(AxisParentBlock)
KORVO_CHART_BLOCK(DatBlock)

}  // namespace chart
}  // namespace korvo
