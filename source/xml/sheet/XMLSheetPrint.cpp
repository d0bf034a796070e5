// How an .xlsx sheet is printed: printOptions, pageMargins, pageSetup, headerFooter, the manual
// page breaks of rowBreaks and colBreaks, and fitting to pages (sheetPr/pageSetUpPr). Values are
// checked before anything changes, so a refused call leaves the worksheet as it was.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/SheetSettingLimits.h"
#include "core/StrUtil.h"
#include "core/kverror.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

// The margins that a new pageMargins starts with (Excel's "normal" margins).
constexpr double kLeftRight = 0.7, kTopBottom = 0.75, kHeaderFooter = 0.3;

// Fills in the six attributes together, since the schema requires each of them on a pageMargins
// element.
template <class Margins>
void defaultMargins(Margins& m) {
  m.set_left(kLeftRight);
  m.set_right(kLeftRight);
  m.set_top(kTopBottom);
  m.set_bottom(kTopBottom);
  m.set_header(kHeaderFooter);
  m.set_footer(kHeaderFooter);
}

// One boolean of printOptions: false when absent, removed rather than written false.
template <class Options>
struct PrintOption {
  // Pointers to the generated accessors of one attribute, so that one reader and one writer serve
  // the different options.
  bool (Options::*get)() const;
  void (Options::*set)(bool);
  void (Options::*unset)();
};

// Takes the worksheet as const and tests for the element first, so asking about an option never
// creates printOptions.
template <class Worksheet, class Options>
bool readOption(const Worksheet& ws, const PrintOption<Options>& option) {
  return ws.isset_printOptions() && (ws.get_printOptions().*option.get)();
}

template <class Worksheet, class Options>
void writeOption(Worksheet& ws, const PrintOption<Options>& option, bool on) {
  // Turning an option on makes the element if need be. Turning it off touches only an element that
  // exists, and leaves it in place even if no option remains in it.
  if (on) (ws.get_printOptions().*option.set)(true);
  else if (ws.isset_printOptions()) (ws.get_printOptions().*option.unset)();
}

// One margin of pageMargins; the element, when it has to be made, starts with all six.
template <class Margins>
struct Margin {
  double (Margins::*get)() const;
  void (Margins::*set)(double);
  // What reading gives while the sheet has no pageMargins. It comes from the same constants as
  // defaultMargins, so a margin reads the same before and after the element is made for another
  // one.
  double fallback;
};

template <class Worksheet, class Margins>
double readMargin(const Worksheet& ws, const Margin<Margins>& margin) {
  return ws.isset_pageMargins() ? (ws.get_pageMargins().*margin.get)() : margin.fallback;
}

template <class Worksheet, class Margins>
void writeMargin(Worksheet& ws, const Margin<Margins>& margin, double value) {
  // Has to come first: a refused value must not leave a new pageMargins behind.
  checkMargin(value);
  // Setting the left margin to 1 on a sheet without the element gives left 1, right 0.7, top and
  // bottom 0.75, header and footer 0.3.
  if (!ws.isset_pageMargins()) defaultMargins(ws.get_pageMargins());
  (ws.get_pageMargins().*margin.set)(value);
}

// Ties the descriptors to the element classes of one schema flavour, as the strict and the normal
// flavour get their classes through Sml<Tag>. The methods below pick an entry by name and leave
// the rest to the shared helpers.
template <class Tag>
struct PrintFields {
  using Options = typename Sml<Tag>::c_CT_PrintOptions;
  using Margins = typename Sml<Tag>::c_CT_PageMargins;
  static constexpr PrintOption<Options> gridLines{&Options::get_gridLines, &Options::set_gridLines,
                                                  &Options::unset_gridLines};
  static constexpr PrintOption<Options> headings{&Options::get_headings, &Options::set_headings,
                                                 &Options::unset_headings};
  static constexpr PrintOption<Options> hCenter{&Options::get_horizontalCentered,
                                                &Options::set_horizontalCentered,
                                                &Options::unset_horizontalCentered};
  static constexpr PrintOption<Options> vCenter{&Options::get_verticalCentered,
                                                &Options::set_verticalCentered,
                                                &Options::unset_verticalCentered};
  static constexpr Margin<Margins> left{&Margins::get_left, &Margins::set_left, kLeftRight};
  static constexpr Margin<Margins> right{&Margins::get_right, &Margins::set_right, kLeftRight};
  static constexpr Margin<Margins> top{&Margins::get_top, &Margins::set_top, kTopBottom};
  static constexpr Margin<Margins> bottom{&Margins::get_bottom, &Margins::set_bottom, kTopBottom};
  static constexpr Margin<Margins> header{&Margins::get_header, &Margins::set_header, kHeaderFooter};
  static constexpr Margin<Margins> footer{&Margins::get_footer, &Margins::set_footer, kHeaderFooter};
};

// Shared by rows and columns; a null pointer stands for a sheet without the element and fails like
// an index past the end.
template <class Breaks>
int breakAt(const Breaks* breaks, int index) {
  // The test for a negative index precedes the cast, which would turn it into a huge number.
  if (!breaks || index < 0 || size_t(index) >= breaks->size_brk()) throw kverror("index is out of range");
  const auto& brk = breaks->get_brk(size_t(index));
  if (!brk.isset_id()) throw kverror("c_CT_Break without id");
  // Capped because a large unsigned id would turn negative as an int: 0xFFFFFFFF would come out as
  // -1, the value that reports failure.
  return int(std::min<uint32_t>(brk.get_id(), 0x7FFFFFFF));
}

// Works both totals out from the list instead of adjusting them, so wrong counts in a loaded file
// are put right by the next edit. Three breaks of which two are manual give count 3 and
// manualBreakCount 2.
template <class Breaks>
void recount(Breaks& breaks) {
  uint32_t manual = 0;
  for (size_t i = 0; i < breaks.size_brk(); ++i)
    if (breaks.get_brk(i).get_man()) ++manual;
  breaks.set_count(uint32_t(breaks.size_brk()));
  breaks.set_manualBreakCount(manual);
}

}  // namespace

// ---------------------------------------------------------------- page breaks

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPageBreak(PageBreak& breaks, int id, int max) {
  typename Sml<Tag>::c_CT_Break* found = nullptr;
  // A break already at this position is reused, so setting it twice does not add a second one.
  // Entries without an id cannot match.
  for (size_t i = 0; i < breaks.size_brk() && !found; ++i)
    if (breaks.get_brk(i).isset_id() && breaks.get_brk(i).get_id() == uint32_t(id)) found = &breaks.get_brk(i);
  // New breaks go to the end, so an index follows the order of the list and not the position on
  // the sheet: after breaks at 20 and then 10 on an empty list, index 0 is 20.
  if (!found) found = &breaks.append_brk();
  found->set_id(uint32_t(id));
  found->set_max(uint32_t(max));
  // Also turns an automatic break found at this position into a manual one, which is why the
  // recount is needed even when nothing was appended.
  found->set_man(true);
  recount(breaks);
}

// Removes the first break with this id and tells whether there was one. An emptied list is left to
// the caller, which owns the decision to drop the element.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::delPageBreak(PageBreak& breaks, int id) {
  for (size_t i = 0; i < breaks.size_brk(); ++i) {
    // The presence test comes first, so that a break without an id is not taken for one at
    // position 0.
    if (!breaks.get_brk(i).isset_id() || breaks.get_brk(i).get_id() != uint32_t(id)) continue;
    breaks.delete_brk(i);
    recount(breaks);
    return true;
  }
  return false;
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::getHorPageBreak(int index) const {
  return guarded(msg(), -1, [&] {
    // The const reference selects the const getters; the others create a missing element, and a
    // reading call must not add to the sheet.
    const Worksheet& ws = this->root;
    return breakAt(ws.isset_rowBreaks() ? &ws.get_rowBreaks() : nullptr, index);
  });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::getVerPageBreak(int index) const {
  return guarded(msg(), -1, [&] {
    const Worksheet& ws = this->root;
    return breakAt(ws.isset_colBreaks() ? &ws.get_colBreaks() : nullptr, index);
  });
}

// Gives the upper bound for the index of getHorPageBreak. Automatic breaks in a loaded list are
// counted too.
template <class C, class Tag>
int XMLSheetImplT<C, Tag>::getHorPageBreakSize() const {
  return guarded(msg(), 0, [&] {
    const Worksheet& ws = this->root;
    return ws.isset_rowBreaks() ? int(ws.get_rowBreaks().size_brk()) : 0;
  });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::getVerPageBreakSize() const {
  return guarded(msg(), 0, [&] {
    const Worksheet& ws = this->root;
    return ws.isset_colBreaks() ? int(ws.get_colBreaks().size_brk()) : 0;
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setHorPageBreak(int row, bool pageBreak) {
  return guarded(msg(), false, [&] {
    // Checked before get_rowBreaks can create the element, so a bad row leaves no empty list
    // behind.
    checkRow(row);
    Worksheet& ws = this->root;
    // A break runs across the whole row: its last column is the last of the grid.
    if (pageBreak) setPageBreak(ws.get_rowBreaks(), row, ExcelUtil::kMaxCol);
    else {
      // Removing a break that is not there fails, whether or not the sheet has any.
      if (!ws.isset_rowBreaks() || !delPageBreak(ws.get_rowBreaks(), row)) throw kverror("pagebreak not found");
      // Without its last break the element says nothing, so it goes as well and the sheet is as if
      // it never had one.
      if (ws.get_rowBreaks().size_brk() == 0) ws.unset_rowBreaks();
    }
    return true;
  });
}

// The mirror of setHorPageBreak: the position is a column, and the break runs down to the last row
// of the grid.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setVerPageBreak(int col, bool pageBreak) {
  return guarded(msg(), false, [&] {
    checkCol(col);
    Worksheet& ws = this->root;
    if (pageBreak) setPageBreak(ws.get_colBreaks(), col, ExcelUtil::kMaxRow);
    else {
      // Removing a break that is not there fails, whether or not the sheet has any.
      if (!ws.isset_colBreaks() || !delPageBreak(ws.get_colBreaks(), col)) throw kverror("pagebreak not found");
      // Only reached after a successful removal, so an empty list that was loaded stays when the
      // call fails.
      if (ws.get_colBreaks().size_brk() == 0) ws.unset_colBreaks();
    }
    return true;
  });
}

// ---------------------------------------------------------------- print options

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::printGridlines() const {
  return guarded(msg(), false, [&] { return readOption(this->root, PrintFields<Tag>::gridLines); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintGridlines(bool print) {
  guardedVoid(msg(), [&] { writeOption(this->root, PrintFields<Tag>::gridLines, print); });
}

// One attribute, headings, covers the row numbers and the column letters together; they cannot be
// printed separately.
template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::printRowCol() const {
  return guarded(msg(), false, [&] { return readOption(this->root, PrintFields<Tag>::headings); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintRowCol(bool print) {
  guardedVoid(msg(), [&] { writeOption(this->root, PrintFields<Tag>::headings, print); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::hCenter() const {
  return guarded(msg(), false, [&] { return readOption(this->root, PrintFields<Tag>::hCenter); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setHCenter(bool hCenter) {
  guardedVoid(msg(), [&] { writeOption(this->root, PrintFields<Tag>::hCenter, hCenter); });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::vCenter() const {
  return guarded(msg(), false, [&] { return readOption(this->root, PrintFields<Tag>::vCenter); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setVCenter(bool vCenter) {
  guardedVoid(msg(), [&] { writeOption(this->root, PrintFields<Tag>::vCenter, vCenter); });
}

// ---------------------------------------------------------------- scaling, orientation, paper

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setFitToPage(bool fit) {
  // Has no guard of its own; setPrintZoom and setPrintFit call it inside theirs.
  Worksheet& ws = this->root;
  // Off is the default: nothing is added to say so.
  if (!fit && (!ws.isset_sheetPr() || !ws.get_sheetPr().isset_pageSetUpPr())) return;
  // Makes both levels of elements when fitting is turned on. Where they exist already, turning it
  // off writes an explicit false.
  ws.get_sheetPr().get_pageSetUpPr().set_fitToPage(fit);
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::fitToPage() const {
  // Each level is tested before it is entered, and a missing one means that fitting is off.
  const Worksheet& ws = this->root;
  return ws.isset_sheetPr() && ws.get_sheetPr().isset_pageSetUpPr() &&
         ws.get_sheetPr().get_pageSetUpPr().get_fitToPage();
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::printZoom() const {
  return guarded(msg(), 0, [&] {
    const Worksheet& ws = this->root;
    // A sheet without a scale prints at 100 percent. The fallback 0 is no valid zoom, so a failure
    // can be told apart from the default.
    return ws.isset_pageSetup() && ws.get_pageSetup().isset_scale()
               ? int(std::min<uint32_t>(ws.get_pageSetup().get_scale(), 0x7FFFFFFF))
               : 100;
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintZoom(int zoom) {
  guardedVoid(msg(), [&] {
    checkZoom(zoom);
    this->root.get_pageSetup().set_scale(uint32_t(zoom));
    // A fixed scale and fitting to pages exclude each other, and the flag decides which one is
    // used, so it has to be cleared for the zoom to take effect. The page counts stay stored.
    setFitToPage(false);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::getPrintFit(int* wPages, int* hPages) const {
  return guarded(msg(), false, [&] {
    const Worksheet& ws = this->root;
    // One page by one is what applies when there is no pageSetup at all.
    int wide = 1, high = 1;
    if (ws.isset_pageSetup()) {
      const auto& setup = ws.get_pageSetup();
      wide = int(std::min<uint32_t>(setup.get_fitToWidth(), 0x7FFFFFFF));
      high = int(std::min<uint32_t>(setup.get_fitToHeight(), 0x7FFFFFFF));
    }
    // The counts are handed out even when fitting is off; the return value alone tells whether
    // they are in use.
    give(wPages, wide);
    give(hPages, high);
    return fitToPage();
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPrintFit(int wPages, int hPages) {
  guardedVoid(msg(), [&] {
    // Both counts are checked before the flag is set, or a refused call would leave the sheet
    // fitting to its old counts.
    checkFitPages(wPages, hPages);
    // The counterpart of the call in setPrintZoom: from here on the page counts apply, while a
    // stored scale remains without being used.
    setFitToPage(true);
    auto& setup = this->root.get_pageSetup();
    setup.set_fitToWidth(uint32_t(wPages));
    setup.set_fitToHeight(uint32_t(hPages));
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::landscape() const {
  return guarded(msg(), false, [&] {
    const Worksheet& ws = this->root;
    // Any orientation other than landscape, or none, reads as false.
    return ws.isset_pageSetup() && ws.get_pageSetup().get_orientation() == L"landscape";
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setLandscape(bool landscape) {
  // Portrait is written out too, so even a call with false makes a pageSetup.
  guardedVoid(msg(), [&] { this->root.get_pageSetup().set_orientation(landscape ? L"landscape" : L"portrait"); });
}

template <class C, class Tag>
Paper XMLSheetImplT<C, Tag>::paper() const {
  return guarded(msg(), PAPER_DEFAULT, [&] {
    const Worksheet& ws = this->root;
    if (!ws.isset_pageSetup() || !ws.get_pageSetup().isset_paperSize()) return PAPER_DEFAULT;
    // The number from the file is passed on after capping, so callers may get a code that has no
    // name in Paper.
    return Paper(std::min<uint32_t>(ws.get_pageSetup().get_paperSize(), 0x7FFFFFFF));
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPaper(Paper paper) {
  guardedVoid(msg(), [&] {
    checkPaper(int(paper));
    Worksheet& ws = this->root;
    // The default leaves the choice to the printer: no code at all, not the schema's 1 (Letter).
    if (paper == PAPER_DEFAULT) {
      // Looks for the element first, as there is no point in making one just to remove an
      // attribute from it.
      if (ws.isset_pageSetup()) ws.get_pageSetup().unset_paperSize();
    } else {
      ws.get_pageSetup().set_paperSize(uint32_t(paper));
    }
  });
}

// ---------------------------------------------------------------- header and footer

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::headerFooterText(bool footer) const {
  // The return type is spelled out because the lambda returns nullptr in some places and a
  // character pointer in others, which cannot be deduced together.
  return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
    const Worksheet& ws = this->root;
    // A missing text gives nullptr, the same as a failure.
    if (!ws.isset_headerFooter()) return nullptr;
    const auto& hf = ws.get_headerFooter();
    if (footer ? !hf.isset_oddFooter() : !hf.isset_oddHeader()) return nullptr;
    // Undoes the escaping of setHeaderFooter. The result is local, so the caller gets the copy
    // kept by the sheet, in its own character type.
    const std::wstring text = StrUtil::xmlUnEsc(footer ? hf.get_oddFooter() : hf.get_oddHeader());
    // The text buffer is the one thing a reading call changes.
    return const_cast<XMLSheetImplT*>(this)->tc(text);
  });
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setHeaderFooter(bool footer, const C* text, double margin) {
  return guarded(msg(), false, [&] {
    std::wstring value = wide(text);
    // writeMargin checks the margin again, but only after the text is stored. Without this earlier
    // check a bad margin would be refused with the text already changed.
    checkMargin(margin);
    // Sees the text as the caller wrote it, before escaping can lengthen it.
    checkHeaderFooterText(value);
    // Characters that XML cannot carry are stored as _xHHHH_, as in cells, so the save never fails.
    StrUtil::xmlEsc(value);
    Worksheet& ws = this->root;
    auto& hf = ws.get_headerFooter();
    // The odd text serves all pages unless the sheet asks for different even or first pages.
    if (footer) hf.set_oddFooter(value);
    else hf.set_oddHeader(value);
    // Goes through the shared writer, so a sheet without pageMargins gets the other margins at
    // their defaults along with this one.
    writeMargin(ws, footer ? PrintFields<Tag>::footer : PrintFields<Tag>::header, margin);
    return true;
  });
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::header() const {
  return headerFooterText(false);
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setHeader(const C* header, double margin) {
  return setHeaderFooter(false, header, margin);
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::footer() const {
  return headerFooterText(true);
}

template <class C, class Tag>
bool XMLSheetImplT<C, Tag>::setFooter(const C* footer, double margin) {
  return setHeaderFooter(true, footer, margin);
}

// ---------------------------------------------------------------- margins

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::headerMargin() const {
  // A sheet without margins gives 0.3 here, not 0; the 0.0 is returned only on failure.
  return guarded(msg(), 0.0, [&] { return readMargin(this->root, PrintFields<Tag>::header); });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::footerMargin() const {
  return guarded(msg(), 0.0, [&] { return readMargin(this->root, PrintFields<Tag>::footer); });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::marginLeft() const {
  return guarded(msg(), 0.0, [&] { return readMargin(this->root, PrintFields<Tag>::left); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setMarginLeft(double margin) {
  // A refused value is reported through the message alone, as the margin setters return nothing.
  guardedVoid(msg(), [&] { writeMargin(this->root, PrintFields<Tag>::left, margin); });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::marginRight() const {
  return guarded(msg(), 0.0, [&] { return readMargin(this->root, PrintFields<Tag>::right); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setMarginRight(double margin) {
  guardedVoid(msg(), [&] { writeMargin(this->root, PrintFields<Tag>::right, margin); });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::marginTop() const {
  return guarded(msg(), 0.0, [&] { return readMargin(this->root, PrintFields<Tag>::top); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setMarginTop(double margin) {
  guardedVoid(msg(), [&] { writeMargin(this->root, PrintFields<Tag>::top, margin); });
}

template <class C, class Tag>
double XMLSheetImplT<C, Tag>::marginBottom() const {
  return guarded(msg(), 0.0, [&] { return readMargin(this->root, PrintFields<Tag>::bottom); });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setMarginBottom(double margin) {
  guardedVoid(msg(), [&] { writeMargin(this->root, PrintFields<Tag>::bottom, margin); });
}

// Other source files hold further members of this class, and each instantiates those it defines,
// so this list has to name the same four combinations as theirs.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
