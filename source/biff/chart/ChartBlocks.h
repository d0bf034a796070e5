// The blocks of the chart grammar below the chart formats block: frames and fills, attached
// labels, series, chart groups and axes. A block holds its records and nested blocks by value,
// a present flag per optional part and a vector per repeated part; it reads them in the order
// of its rule with a one-record look-ahead and writes them in the same order.
//
// Records the model has no class for (future records such as StartBlock/EndBlock or CrtMlFrt,
// the data-label record 0x100C, StartObject…EndObject groups where the rule has none) are kept
// where they stood, between two parts of the block, and written back there; whatever stands
// where a block expects its End is kept the same way (RawSlots). Each block numbers the places
// between its parts: `slot(place, element)` names the place before element `element` of a
// repeated part.
#pragma once

#include <string>
#include <vector>

#include "biff/chart/ChartGrammar.h"
#include "biff/chart/ChartRecord.h"
#include "biff/chart/ChartRecords.h"
#include "biff/chart/ChartVarRecords.h"

namespace korvo {
namespace chart {

// The operations of a block: its grammar (ChartGrammar.h), and reading and writing through it.
#define KORVO_CHART_GRAMMAR                  \
  template <class Self, class Walk>          \
  static void grammar(Self& self, Walk& walk); \
  long read(Xls& xls);                       \
  long write(Xls& xls) const;

// ---- frames and fills ----

// PicF inside Begin…End: a picture fill.
struct PicFBlock {
  PicF picF;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Begin::kId; }
  KORVO_CHART_GRAMMAR
};

// GelFrame, an optional second GelFrame and an optional picture fill.
struct GelFrameBlock {
  bool hasSecond = false, hasPicF = false;
  GelFrame first, second;
  PicFBlock picF;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == GelFrame::kId; }
  KORVO_CHART_GRAMMAR
};

// Frame, Begin, LineFormat, AreaFormat, optional GelFrameBlock and ShapeProps, End.
struct FrameBlock {
  bool hasGelFrame = false, hasShapeProps = false;
  Frame frame;
  LineFormat lineFormat;
  AreaFormat areaFormat;
  GelFrameBlock gelFrame;
  ShapeProps shapeProps;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Frame::kId; }
  KORVO_CHART_GRAMMAR
};

// ---- data sources and labels ----

// A data-source description: BRAI and its optional SeriesText.
struct AI {
  explicit AI(bool biff5 = false) : seriesText(biff5) {}
  bool hasSeriesText = false;
  BRAI brai;
  SeriesText seriesText;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == BRAI::kId; }
  BRAI& braiRef() { return brai; }
  // "AI: unexpected record" when the next record is not a BRAI.
  KORVO_CHART_GRAMMAR
  // Sets the series text and makes it present (short form), so that it is written.
  void setText(const std::wstring& text);
};

// A chart text: Text, Begin, Pos, optional FontX and AlRuns, the AI, optional FrameBlock,
// ObjectLink, DataLabExtContents, CrtLayout12 and TextProps, End.
struct AttachedLabel {
  explicit AttachedLabel(bool biff5 = false) : ai(biff5) {}
  bool hasFontX = false, hasAlRuns = false, hasFrame = false, hasObjectLink = false,
       hasDataLabExtContents = false, hasLayout = false, hasTextProps = false;
  Text text;
  Pos pos;
  FontX fontX;
  AlRuns alRuns;
  AI ai;
  FrameBlock frame;
  ObjectLink objectLink;
  DataLabExtContents dataLabExtContents;
  CrtLayout12 layout;
  TextProps textProps;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Text::kId; }
  Text& textRef() { return text; }
  Pos& posRef() { return pos; }
  // Makes the FontX present with this font index.
  void setFontIndex(unsigned short index) {
    hasFontX = true;
    fontX.setValue(index);
  }
  KORVO_CHART_GRAMMAR
};

// A default text: optional DataLabExt and StartObject, DefaultText, its label, optional EndObject.
struct DFTText {
  explicit DFTText(bool biff5 = false) : label(biff5), biff5(biff5) {}
  bool hasDataLabExt = false, hasStartObject = false, hasEndObject = false;
  DataLabExt dataLabExt;
  StartObject startObject;
  DefaultText defaultText;
  AttachedLabel label;
  EndObject endObject;
  bool biff5;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == DataLabExt::kId || id == DefaultText::kId; }
  u16 defaultTextId() const { return defaultText.value(); }
  void setDefaultTextId(u16 id) { defaultText.setValue(id); }
  void setFontIndex(u16 index) { label.setFontIndex(index); }
  AttachedLabel& attachedLabelRef() { return label; }
  KORVO_CHART_GRAMMAR
};

// An extended data label: optional DataLabExt with its StartObject, the label, optional
// EndObject.
struct DataLabExtBlock {
  explicit DataLabExtBlock(bool biff5 = false) : label(biff5) {}
  bool hasDataLabExt = false, hasEndObject = false;
  DataLabExt dataLabExt;
  StartObject startObject;
  AttachedLabel label;
  EndObject endObject;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == DataLabExt::kId || AttachedLabel::checkBegin(id); }
  KORVO_CHART_GRAMMAR
};

// ---- series ----

// The formats of a series or of one of its points.
struct SSBlock {
  explicit SSBlock(bool biff5 = false) : label(biff5) {}
  bool hasBarShape = true, hasLineAreaPie = false, hasSerFmt = false, hasGelFrame = false,
       hasMarker = false, hasLabel = false;
  DataFormat dataFormat;
  Chart3DBarShape barShape;
  LineFormat lineFormat;
  AreaFormat areaFormat;
  PieFormat pieFormat;
  SerFmt serFmt;
  GelFrameBlock gelFrame;
  MarkerFormat marker;
  AttachedLabel label;
  std::vector<ShapeProps> shapeProps;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == DataFormat::kId; }
  KORVO_CHART_GRAMMAR
};

// A legend entry with its own settings: LegendException and, optionally, Begin, its label, its
// text properties and End.
struct LegendExceptionBlock {
  explicit LegendExceptionBlock(bool biff5 = false) : label(biff5) {}
  bool hasLabel = false, hasTextProps = false;
  LegendException legendException;
  AttachedLabel label;
  TextProps textProps;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == LegendException::kId; }
  KORVO_CHART_GRAMMAR
};

// A series: Series, Begin, four data sources, series and point formats, the link to its chart
// group (or, for a trend line or error bars, to its parent series), legend exceptions, End.
// A new one is the series of the default chart: values in rows 5-9 of column C, categories in
// rows 5-9 of column B, on chart group 0.
struct SeriesFormat {
  explicit SeriesFormat(bool biff5 = false);
  bool linkedToGroup = true, trend = false;
  Series series;
  std::vector<AI> ais;
  std::vector<SSBlock> formats;
  SerToCrt serToCrt;
  SerParent serParent;
  SerAuxTrend serAuxTrend;
  SerAuxErrBar serAuxErrBar;
  std::vector<LegendExceptionBlock> legendExceptions;
  bool biff5;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Series::kId; }
  // Sets the name of the series (the text of its first data source).
  void setTitle(const std::wstring& text);
  KORVO_CHART_GRAMMAR
};

// ---- chart groups ----

// Legend, Begin, Pos, its label, optional FrameBlock, CrtLayout12 and TextProps, End.
struct LD {
  explicit LD(bool biff5 = false);
  bool hasFrame = false, hasLayout = false, hasTextProps = false;
  Legend legend;
  Pos pos;
  AttachedLabel label;
  FrameBlock frame;
  CrtLayout12 layout;
  TextProps textProps;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Legend::kId; }
  KORVO_CHART_GRAMMAR
};

// Up or down bars: DropBar, Begin, LineFormat, AreaFormat, optional GelFrameBlock and
// ShapeProps, End.
struct DropBarBlock {
  bool hasGelFrame = false, hasShapeProps = false;
  DropBar dropBar;
  LineFormat lineFormat;
  AreaFormat areaFormat;
  GelFrameBlock gelFrame;
  ShapeProps shapeProps;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == DropBar::kId; }
  KORVO_CHART_GRAMMAR
};

// Chart lines: CrtLine and their LineFormat.
struct CrtLineBlock {
  CrtLine crtLine;
  LineFormat lineFormat;

  static bool checkBegin(u16 id) { return id == CrtLine::kId; }
  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

// Pie of pie or bar of pie: BopPop and an optional BopPopCustom.
struct BopPopBlock {
  bool hasCustom = false;
  BopPop bopPop;
  BopPopCustom custom;

  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

// A chart group: ChartFormat, Begin, one chart-type record, CrtLink, the optional series list,
// 3-D settings, legend and drop bars, chart lines, default texts, data-label contents, series
// format defaults, shape properties, End. The type is the identifier of its chart-type record.
class Crt {
public:
  enum Type : u16 {
    BarType = Bar::kId,
    LineType = Line::kId,
    PieType = Pie::kId,
    AreaType = AreaRecord::kId,
    ScatterType = Scatter::kId,
    RadarType = Radar::kId,
    SurfType = Surf::kId,
    RadarAreaType = RadarArea::kId,
    BopPopType = BopPop::kId
  };

  explicit Crt(bool biff5 = false);
  static bool checkBegin(u16 id) { return id == ChartFormat::kId; }
  Type type() const { return Type(type_); }
  void setType(Type type) { type_ = type; }
  // Reading: "Crt: unexpected record" when Begin is not followed by a chart-type record.
  KORVO_CHART_GRAMMAR

  bool hasSeriesList = false, hasChart3d = false, hasLegend = false, hasUpBars = false,
       hasDownBars = false, hasDataLabExtContents = false, hasFormats = false;
  ChartFormat chartFormat;
  Bar bar;
  Line line;
  BopPopBlock bopPop;
  Pie pie;
  AreaRecord area;
  Scatter scatter;
  Radar radar;
  RadarArea radarArea;
  Surf surf;
  CrtLink crtLink;
  SeriesList seriesList;
  Chart3d chart3d;
  LD legend;
  DropBarBlock upBars, downBars;
  std::vector<CrtLineBlock> lines;
  std::vector<DFTText> texts;
  DataLabExtContents dataLabExtContents;
  SSBlock formats;
  std::vector<ShapeProps> shapeProps;

  bool biff5;
  RawSlots raw;

private:
  u16 type_ = BarType;
};

// ---- axes ----

// Lines of an axis: AxisLine and its LineFormat.
struct AxisLineBlock {
  AxisLine axisLine;
  LineFormat lineFormat;

  static bool checkBegin(u16 id) { return id == AxisLine::kId; }
  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

// The formatting of one axis.
struct Axs {
  Axs() { fontX.setValue(5); }
  bool hasIFmt = false, hasTick = false, hasFontX = false, hasArea = false, hasGelFrame = false,
       hasTextProps = false;
  IFmtRecord ifmt;
  Tick tick;
  FontX fontX;
  std::vector<AxisLineBlock> lines;
  AreaFormat areaFormat;
  GelFrameBlock gelFrame;
  std::vector<ShapeProps> shapeProps;
  TextPropsStream textProps;
  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

// Display units of a value axis: YMult, StartObject, its label, EndObject.
struct Axm {
  explicit Axm(bool biff5 = false) : label(biff5) {}
  YMult yMult;
  StartObject startObject;
  AttachedLabel label;
  EndObject endObject;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == YMult::kId; }
  KORVO_CHART_GRAMMAR
};

// One axis block: Axis, Begin, the scaling of its kind, its formatting, End. The kind is told
// after Begin: a series axis by its type, a category axis by CatSerRange or AxcExt next, a value
// axis otherwise.
struct AxisBlock {
  enum Kind : u8 { Category, Value, SeriesKind };

  explicit AxisBlock(bool biff5 = false) : axm(biff5) {}
  Kind kind = Category;
  bool hasRange = false, hasCatLab = false, hasValueRange = false, hasAxm = false;
  Axis axis;
  CatSerRange catSerRange;  // category and series axes
  AxcExt axcExt;            // category axis
  CatLab catLab;            // category axis
  ValueRange valueRange;    // value axis
  Axm axm;                  // value axis
  Axs axs;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Axis::kId; }
  KORVO_CHART_GRAMMAR
};

// The axis blocks of an axis group, in the arrangement read (category, value and an optional
// series axis; or two value axes).
struct IVAxisBlock {
  explicit IVAxisBlock(bool biff5 = false) : biff5(biff5) {}
  std::vector<AxisBlock> axes;
  bool biff5;

  static bool checkBegin(u16 id) { return id == Axis::kId; }
  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

// PlotArea and the frame of the plot area.
struct PlotAreaBlock {
  FrameBlock frame;

  static bool checkBegin(u16 id) { return id == PlotArea::kId; }
  RawSlots raw;

  KORVO_CHART_GRAMMAR
};

// The axes of an axis group, their titles and the plot area.
struct Axes {
  explicit Axes(bool biff5 = false) : axes(biff5), biff5(biff5) {}
  bool hasAxes = false, hasPlotArea = false;
  IVAxisBlock axes;
  std::vector<AttachedLabel> labels;
  PlotAreaBlock plotArea;
  bool biff5;
  RawSlots raw;

  static bool checkBegin(u16 id) {
    return IVAxisBlock::checkBegin(id) || AttachedLabel::checkBegin(id) || PlotAreaBlock::checkBegin(id);
  }
  KORVO_CHART_GRAMMAR
};

// An axis group: AxisParent, Begin, Pos, its axes, its chart groups, End. A new one is the
// default chart's: no axes and one pie chart group.
struct AxisParentBlock {
  explicit AxisParentBlock(bool biff5 = false);
  bool hasAxes = false;
  AxisParent axisParent;
  Pos pos;
  Axes axes;
  std::vector<Crt> groups;
  bool biff5;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == AxisParent::kId; }
  KORVO_CHART_GRAMMAR
};

// The data table: Dat, Begin, its legend block, End.
struct DatBlock {
  explicit DatBlock(bool biff5 = false) : legend(biff5) {}
  Dat dat;
  LD legend;
  RawSlots raw;

  static bool checkBegin(u16 id) { return id == Dat::kId; }
  KORVO_CHART_GRAMMAR
};

}  // namespace chart
}  // namespace korvo
