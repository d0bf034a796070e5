// Pictures on an .xlsx sheet: the anchors of the sheet's drawing part, measured in the pixels of
// its columns and rows, and the package around them (the drawing part with its content type,
// the sheet's relationship to it, its relationships to the images).
#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>
#include <vector>

#include "core/ExcelUnitsConverter.h"
#include "core/Guard.h"
#include "core/kverror.h"
#include "xml/book/Relationships.h"
#include "xml/book/TargetPath.h"
#include "xml/objects/Drawing.h"
#include "xml/sheet/PixelAxis.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

namespace {

// Places pictures on a worksheet and reads them back. The sheet's widths and heights become two
// pixel axes, which getPicture and setPicture2 build afresh on each call, so a resized column
// counts at once. setPicture only turns a scale into a size and hands over to setPicture2, which
// checks, works out the two corners and then edits the drawing, the relationships and the
// worksheet in that order. Reading follows the links the other way: the worksheet's drawing id
// gives the drawing, the anchor's relationship id gives a target, and the target gives an index
// into the book's pictures.
const wchar_t kDrawingContentType[] = L"application/vnd.openxmlformats-officedocument.drawing+xml";

// The columns and rows of a sheet, gathered for one operation.
class SheetPixels : public PixelGrid {
public:
  SheetPixels(PixelAxis cols, PixelAxis rows) : cols(std::move(cols)), rows(std::move(rows)) {}
  int64_t colSpan(int first, int last) const override { return cols.span(first, last); }
  int64_t rowSpan(int first, int last) const override { return rows.span(first, last); }

  // Open to setPicture2, which needs size and settle of a single axis besides the spans of the
  // interface.
  PixelAxis cols;
  PixelAxis rows;
};

}  // namespace

template <class C, class Tag>
PixelAxis XMLSheetImplT<C, Tag>::columnPixels() const {
  constexpr int kCols = ExcelUtil::kMaxCol + 1;
  const Worksheet& ws = this->root;
  const int m = mdw();
  // The first col element (in document order) that covers a column with a width decides it.
  // `next` leads past the columns decided already, so each column is visited once however many
  // elements overlap it.
  std::vector<int> next(kCols + 1);
  // An entry that points to itself is an undecided column. The extra entry at kCols is never
  // decided, so a search that runs off the last column stops there.
  std::iota(next.begin(), next.end(), 0);
  // Follows the links to the first undecided column at or after c, halving the path as it goes so
  // that later searches are short.
  auto undecided = [&](int c) {
    while (next[c] != c) c = next[c] = next[next[c]];
    return c;
  };
  std::vector<std::pair<int, int64_t>> widths;
  for (size_t i = 0; i < ws.size_cols(); ++i) {
    const Cols& cols = ws.get_cols(i);
    for (size_t j = 0; j < cols.size_col(); ++j) {
      const Col& c = cols.get_col(j);
      // A col without a width decides nothing: its columns stay open to a later element or to the
      // default.
      if (!c.isset_width()) continue;
      // The file counts columns from 1 and the axis from 0. Widening before the subtraction keeps
      // a min of 0 from wrapping round to a huge number; it gives -1, which is raised to 0.
      const int64_t first = std::max<int64_t>(int64_t(c.get_min()) - 1, 0);
      const int64_t last = std::min<int64_t>(int64_t(c.get_max()) - 1, kCols - 1);
      if (first > last) continue;
      const int px = ExcelUnitsConverter::xmlWidthToPx(c.get_width(), m);
      // With A:C first and B:E second, the first element takes columns 0 to 2. The second starts
      // its search at 1, lands on 3 and takes only 3 and 4.
      for (int col = undecided(int(first)); col <= last; col = undecided(col)) {
        widths.emplace_back(col, px);
        next[col] = col + 1;
      }
    }
  }
  // The pairs hold a column at most once, but follow the order of the col elements, which need not
  // be ascending.
  return PixelAxis(kCols - 1, defaultColWidthPx(), std::move(widths));
}

template <class C, class Tag>
PixelAxis XMLSheetImplT<C, Tag>::rowPixels() const {
  std::vector<std::pair<int, int64_t>> heights;
  // Rows without a height of their own are left to the default. A row number outside the grid is
  // skipped, as it has no place on the axis; row number 1 becomes index 0.
  for (const auto& r : data_.rows)
    if (r->row.isset_ht() && r->row.isset_r() && r->row.get_r() >= 1 && r->row.get_r() <= uint32_t(ExcelUtil::kMaxRow) + 1)
      heights.emplace_back(int(r->row.get_r() - 1), pointsToPx(r->row.get_ht()));
  return PixelAxis(ExcelUtil::kMaxRow, defaultRowHeightPx(), std::move(heights));
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::pictureSize() const {
  return guarded(msg(), -1, [&] {
    // No drawing element means no pictures, which is a count of 0; -1 is kept for a drawing id
    // that leads nowhere.
    if (!this->root.isset_drawing()) return 0;
    const Drawing<Tag>* drawing = getDrawing(this->root.get_drawing().get_id());
    if (!drawing) throw kverror("can't find drawing object");
    return drawing->pictureSize();
  });
}

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::getPicture(int index, int* rowTop, int* colLeft, int* rowBottom, int* colRight, int* width,
                                      int* height, int* offset_x, int* offset_y) const {
  // Returns before the guard, so a sheet without a drawing gives -1 without an error being raised.
  if (!this->root.isset_drawing()) return -1;
  return guarded(msg(), -1, [&] {
    const Drawing<Tag>* drawing = getDrawing(this->root.get_drawing().get_id());
    if (!drawing) throw kverror("can't find drawing object");
    const SheetPixels grid(columnPixels(), rowPixels());
    // The output pointers are handed over before the image is looked up, so a result of -1 does
    // not mean that they were left alone.
    const std::wstring rId =
        drawing->getPicture(grid, index, rowTop, colLeft, rowBottom, colRight, width, height, offset_x, offset_y);
    const Relationships* rels = book_->getRelationships(drawing);
    if (!rels) throw kverror("can't find drawing relationships");
    const std::wstring target = rels->target(rId);
    // The target is relative to the drawing part, not to the sheet, so it is resolved against the
    // drawing's file name. An empty target goes straight to the "picture not found" error.
    const int id = target.empty() ? -1 : book_->picIndex(resolveTarget(book_->getFileName(drawing), target));
    if (id < 0) throw kverror("picture not found");
    return id;
  });
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPicture(int row, int col, int pictureId, double scale, int offset_x, int offset_y,
                                       Position pos) {
  int width = 0, height = 0;
  const bool sized = guarded(msg(), false, [&] {
    if (!book_ || pictureId < 0 || size_t(pictureId) >= book_->pictures().size())
      throw kverror("pictureId is out of range");
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0)) throw kverror("scale must be greater than 0");
    const PicInfo& pic = book_->pictures()[size_t(pictureId)];
    const double w = pic.width() * scale, h = pic.height() * scale;
    // The limit is tested on the doubles, since converting a larger one to int is undefined.
    // Fractions are cut off: 101 pixels at scale 0.5 give 50.
    if (w >= double(INT_MAX) + 1 || h >= double(INT_MAX) + 1) throw kverror("picture size is too large");
    width = int(w);
    height = int(h);
    return true;
  });
  // Runs outside the guard above, as setPicture2 has its own. After a failed sizing nothing is
  // called that could touch the sheet.
  if (sized) setPicture2(row, col, pictureId, width, height, offset_x, offset_y, pos);
}

template <class C, class Tag>
void XMLSheetImplT<C, Tag>::setPicture2(int row, int col, int pictureId, int width, int height, int offset_x,
                                        int offset_y, Position pos) {
  guardedVoid(msg(), [&] {
    // Everything that can fail comes before the first edit.
    if (!book_ || pictureId < 0 || size_t(pictureId) >= book_->pictures().size())
      throw kverror("pictureId is out of range");
    checkRow(row);
    checkCol(col);
    // -1 asks for filling and 0 is accepted as a size; anything lower is refused.
    if (width < -1 || height < -1) throw kverror("width and height must be -1 or more");
    if (pos != POSITION_TWOCELL && pos != POSITION_ONECELL && pos != POSITION_ABSOLUTE)
      throw kverror("position must be in range 0-2");
    // Only a sheet that the package holds has a place for its relationships; never the
    // package's own.
    const std::wstring sheetPath = book_->getFileName(this);
    if (sheetPath.empty()) throw kverror("sheet has no part in the package");
    Drawing<Tag>* drawing = nullptr;
    if (this->root.isset_drawing()) {
      drawing = getDrawing(this->root.get_drawing().get_id());
      if (!drawing) throw kverror("can't get access to existing drawing object");
    }

    // The anchor. -1 fills the merged range holding the cell, or the cell, from the offset on.
    CellPoint from{row, col, 0, 0};
    // The last row and column to fill, counted inclusively; they matter only for a side given as
    // -1.
    int rowEdge = row, colEdge = col;
    int rf = 0, cf = 0, rl = 0, cl = 0;
    // Each side is widened on its own. For C3 inside the merged range B2:D3 with width -1 and
    // height 40, the anchor moves to column 1 and fills up to column 3, but stays on row 2.
    if ((width == -1 || height == -1) && findMerge(row, col, rf, cf, rl, cl) >= 0) {
      if (height == -1) from.row = std::max(rf, 0), rowEdge = rl;
      if (width == -1) from.col = std::max(cf, 0), colEdge = cl;
    }
    const SheetPixels grid(columnPixels(), rowPixels());
    // Measured after the move to the merged range, so the offsets are limited by the cell where
    // the picture starts.
    const int64_t w0 = grid.cols.size(from.col), h0 = grid.rows.size(from.row);
    from.colOffset = std::max<int64_t>(0, std::min<int64_t>(offset_x, w0));
    from.rowOffset = std::max<int64_t>(0, std::min<int64_t>(offset_y, h0));
    // The span takes in the first column whole, so the offset comes off again: three columns of 64
    // pixels with an offset of 10 leave 182. The offset is at most the first column's width, so it
    // cannot exceed the span.
    const int64_t placedWidth = width == -1 ? grid.cols.span(from.col, colEdge + 1) - from.colOffset : width;
    const int64_t placedHeight = height == -1 ? grid.rows.span(from.row, rowEdge + 1) - from.rowOffset : height;
    // The far corner starts as an offset from the first cell, and settle then moves it on to the
    // cell where it lies. In columns of 64 pixels, offset 10 and width 100 make 110, which is 46
    // pixels into the next column.
    CellPoint to{from.row, from.col, from.rowOffset + placedHeight, from.colOffset + placedWidth};
    grid.cols.settle(to.col, to.colOffset);
    grid.rows.settle(to.row, to.rowOffset);

    // The package: the drawing part, its relationship to the image, the anchor, and the sheet's
    // relationship to the drawing.
    if (!drawing) {
      auto made = std::make_unique<Drawing<Tag>>();
      // The pointer is taken before the move, because the book owns the drawing from then on.
      drawing = made.get();
      book_->addPart(std::move(made), L"/xl/drawings/drawing", L"xml", kDrawingContentType);
    }
    Relationships* drawingRels = book_->makeRelationships(drawing);
    if (!drawingRels) throw kverror("can't find drawing relationships");
    const std::wstring rId =
        drawingRels->addRelation(reltype::image, book_->pictures()[size_t(pictureId)].imagePath());
    drawing->addAnchor(from, to, placedWidth, placedHeight, rId, pos);
    // True just when the drawing was made above. The link is written last, when the new part has a
    // file name to point to.
    if (!this->root.isset_drawing()) {
      Relationships* sheetRels = book_->makeRelationships(this);
      if (!sheetRels) throw kverror("sheet has no part in the package");
      const std::wstring target = relativeTarget(sheetPath, book_->getFileName(drawing));
      this->root.get_drawing().set_id(sheetRels->addRelation(reltype::drawing, target));
    }

    // The picture is already placed, with its offset cut to the cell's size. The offsets as passed
    // are compared here, so one equal to the size gives no warning, nor does a negative one that
    // was raised to 0.
    if (offset_y > h0 && offset_x > w0) msg() = "warning: offset_x and offset_y exceed cell's size";
    else if (offset_y > h0) msg() = "warning: offset_y exceed cell's height";
    else if (offset_x > w0) msg() = "warning: offset_x exceed cell's width";
  });
}

// The members are defined in this source file, so the four combinations of character type and
// schema flavour have to be instantiated here for other files to link.
template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
