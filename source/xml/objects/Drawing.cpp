/*
 * Reads the pictures of a sheet's drawing tree and appends new ones, turning EMU into pixels on
 * the way out and pixels into EMU on the way in. Reading goes through a kept list of anchor
 * positions; appending builds a detached anchor, gives it an unused shape id and only then adds it
 * to the root. The position list and the next id are caches filled inside const methods, each used
 * only while the root has the item count it was made for. Since those const methods write, calls
 * on one object from several threads need a lock.
 */
#include "xml/objects/Drawing.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

#include "core/kverror.h"
#include "xml/core/Element.h"

namespace korvo {

namespace {

// The largest offset and extent the drawing schemas allow (ST_Coordinate, ST_PositiveCoordinate).
constexpr int64_t kMaxCoordinate = 27273042316900;

// Pixels as EMU, cut to what the schemas allow.
int64_t emuOf(int64_t pixels) {
  // The cut is made on the pixels, before the multiplication, so the product cannot overflow. The
  // limit comes to 2863311529 pixels, which gives 27273042313725 EMU, just below the maximum.
  constexpr int64_t limit = kMaxCoordinate / kEmuPerPixel;
  return std::max(-limit, std::min(pixels, limit)) * kEmuPerPixel;
}

int clampInt(int64_t v) { return int(std::max<int64_t>(INT_MIN, std::min<int64_t>(v, INT_MAX))); }

void setOut(int* p, int64_t v) {
  if (p) *p = clampInt(v);
}

// EMU per unit of a universal measure.
const struct {
  // Two characters for every unit: coordinateEmu compares exactly two.
  const wchar_t* unit;
  long double emu;
} kUnits[] = {{L"mm", 36000}, {L"cm", 360000}, {L"in", 914400}, {L"pt", 12700}, {L"pc", 152400}, {L"pi", 152400}};

// The cNvPr ids of a tree, foreign content (alternate-content blocks) included.
void collectIds(const xml::RawContent& content, std::set<uint64_t>& ids) {
  xml::RawEvent e;
  for (size_t at = 0; content.next(at, e);) {
    // The namespace is not compared, so a cNvPr of any vocabulary counts. An id too many does no
    // harm, as a new id only has to be unused.
    if (e.kind != xml::RawEvent::start || e.local != "cNvPr") continue;
    for (const xml::RawAttr& a : e.attrs)
      if (a.local == "id" && a.uri.empty()) {
        const std::string value(a.value);
        char* end = nullptr;
        const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
        // A text without digits leaves `end` at the start. A number too long for strtoull comes
        // back as ULLONG_MAX, and "-1" wraps to the same value, so the upper bound drops both.
        if (end != value.c_str() && v <= UINT32_MAX) ids.insert(v);
      }
  }
}

// Walks the tree without knowing its types: the element's own id, then the foreign elements kept
// beside its children, then each slot of its TypeInfo. Raw content met in a slot goes to the
// overload above, the rest recurses.
template <class Tag>
void collectIds(const xml::Element& e, std::set<uint64_t>& ids) {
  if (const auto* props = dynamic_cast<const typename Dml<Tag>::c_CT_NonVisualDrawingProps*>(&e))
    if (props->isset_id()) ids.insert(props->get_id());
  for (const xml::ForeignElement& f : e.foreignElements()) collectIds(f.content, ids);
  const xml::TypeInfo& info = e.typeInfo();
  for (unsigned s = 0; s < info.slotCount; ++s)
    for (size_t i = 0; i < e.slotSize(s); ++i) {
      const xml::Element& item = e.slotItem(s, i);
      // The address of rawTypeInfo marks a RawElement, which is what makes the static_cast valid.
      if (&item.typeInfo() == &xml::rawTypeInfo) collectIds(static_cast<const xml::RawElement&>(item).content(), ids);
      else collectIds<Tag>(item, ids);
    }
}

// Serves both ends of an anchor. The offsets are cut by emuOf and stored as text; row and column
// go in as given.
template <class Marker>
void setMarker(Marker& marker, const CellPoint& point) {
  marker.set_col(point.col);
  marker.set_colOff(std::to_wstring(emuOf(point.colOffset)));
  marker.set_row(point.row);
  marker.set_rowOff(std::to_wstring(emuOf(point.rowOffset)));
}

}  // namespace

// Keeps two totals of the same digits: `whole`, an exact integer for a text without a unit, and
// `value`, which also takes the fraction, for a text with one. "0.5in" is 0.5 * 914400 = 457200,
// and "12.7mm" gives the same; "12.9" has no unit and is 12.
int64_t coordinateEmu(const std::wstring& text) {
  size_t p = 0;
  while (p < text.size() && (text[p] == L' ' || text[p] == L'\t' || text[p] == L'\n' || text[p] == L'\r')) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == L'-' || text[p] == L'+')) negative = text[p++] == L'-';
  const size_t digits = p;
  int64_t whole = 0;
  long double value = 0;
  for (; p < text.size() && text[p] >= L'0' && text[p] <= L'9'; ++p) {
    const int d = text[p] - L'0';
    // Tests for overflow before multiplying. Once at INT64_MAX the total stays there, whatever
    // digits follow.
    whole = whole > (INT64_MAX - d) / 10 ? INT64_MAX : whole * 10 + d;
    value = value * 10 + d;
  }
  // A digit must come before any point, so ".5in" is 0.
  if (p == digits) return 0;
  size_t q = p;
  if (q < text.size() && text[q] == L'.') {
    long double scale = 0.1L;
    for (++q; q < text.size() && text[q] >= L'0' && text[q] <= L'9'; ++q, scale /= 10) value += (text[q] - L'0') * scale;
  }
  // The unit has to follow the number directly: "12 mm" finds none at the blank and falls through
  // to 12.
  for (const auto& u : kUnits) {
    if (text.compare(q, 2, u.unit) != 0) continue;
    const long double emu = std::round(value * u.emu);
    // Cut before the conversion, because converting a floating value outside the int64_t range is
    // undefined.
    const int64_t cut = emu >= 9.2e18L ? INT64_MAX : int64_t(emu);
    // Negating is fine even after the cut, since -INT64_MAX fits.
    return negative ? -cut : cut;
  }
  return negative ? -whole : whole;
}

template <class Tag>
const std::vector<size_t>& Drawing<Tag>::pictureAnchors() const {
  using Root = typename Dml<Tag>::c_wsDr;
  const auto& items = this->root.items();
  // The count guards against an edit of the tree made past addAnchor: it cannot leave a
  // position that points past the anchors.
  if (picturesKnown_ && anchorsSeen_ == items.size()) return pictures_;
  pictures_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const xml::Element& anchor = *items[i];
    // childIndex tells which kind of anchor the item is, and the casts rely on it. Items of other
    // kinds are passed over.
    if (anchor.childIndex() == Root::k_twoCellAnchor) {
      if (static_cast<const typename Dml<Tag>::c_CT_TwoCellAnchor&>(anchor).isset_pic()) pictures_.push_back(i);
    } else if (anchor.childIndex() == Root::k_oneCellAnchor) {
      if (static_cast<const typename Dml<Tag>::c_CT_OneCellAnchor&>(anchor).isset_pic()) pictures_.push_back(i);
    }
  }
  anchorsSeen_ = items.size();
  picturesKnown_ = true;
  return pictures_;
}

template <class Tag>
int Drawing<Tag>::pictureSize() const {
  return int(pictureAnchors().size());
}

template <class Tag>
std::wstring Drawing<Tag>::getPicture(const PixelGrid& grid, int index, int* rowTop, int* colLeft, int* rowBottom,
                                      int* colRight, int* width, int* height, int* offsetX, int* offsetY) const {
  using Root = typename Dml<Tag>::c_wsDr;
  const std::vector<size_t>& pictures = pictureAnchors();
  if (index < 0 || size_t(index) >= pictures.size()) throw kverror("picture index is out of range");
  const xml::Element& anchor = *this->root.items()[pictures[size_t(index)]];
  const typename Dml<Tag>::c_CT_Picture* pic = nullptr;
  if (anchor.childIndex() == Root::k_twoCellAnchor) {
    const auto& a = static_cast<const typename Dml<Tag>::c_CT_TwoCellAnchor&>(anchor);
    const auto& from = a.get_from();
    const auto& to = a.get_to();
    // Division drops part of a pixel towards zero: 14287 EMU is 1 pixel.
    const int64_t fco = coordinateEmu(from.get_colOff()) / kEmuPerPixel;
    const int64_t fro = coordinateEmu(from.get_rowOff()) / kEmuPerPixel;
    setOut(rowTop, from.get_row());
    setOut(colLeft, from.get_col());
    setOut(rowBottom, to.get_row());
    setOut(colRight, to.get_col());
    // The span runs from the left edge of the first column to the left edge of the last, so the
    // first offset comes off and the last goes on. With 64-pixel columns, column 1 offset 10 to
    // column 3 offset 5 is 128 - 10 + 5 = 123.
    setOut(width, grid.colSpan(from.get_col(), to.get_col()) - fco + coordinateEmu(to.get_colOff()) / kEmuPerPixel);
    setOut(height, grid.rowSpan(from.get_row(), to.get_row()) - fro + coordinateEmu(to.get_rowOff()) / kEmuPerPixel);
    setOut(offsetX, fco);
    setOut(offsetY, fro);
    pic = &a.get_pic();
  } else {
    // pictureAnchors lists two kinds only, so what is not a two-cell anchor is a one-cell anchor.
    const auto& a = static_cast<const typename Dml<Tag>::c_CT_OneCellAnchor&>(anchor);
    const auto& from = a.get_from();
    setOut(rowTop, from.get_row());
    setOut(colLeft, from.get_col());
    setOut(rowBottom, from.get_row());
    setOut(colRight, from.get_col());
    setOut(width, a.get_ext().get_cx() / kEmuPerPixel);
    setOut(height, a.get_ext().get_cy() / kEmuPerPixel);
    setOut(offsetX, coordinateEmu(from.get_colOff()) / kEmuPerPixel);
    setOut(offsetY, coordinateEmu(from.get_rowOff()) / kEmuPerPixel);
    pic = &a.get_pic();
  }
  const auto& fill = pic->get_blipFill();
  return fill.isset_blip() && fill.get_blip().isset_embed() ? fill.get_blip().get_embed() : std::wstring();
}

// Normally one more than the highest id: ids 2 and 5 give 6. Only that answer is cached; the
// search for a gap below leaves nextId_ at 0 and runs again at the next call.
template <class Tag>
uint32_t Drawing<Tag>::newShapeId() const {
  if (nextId_ != 0 && idAnchors_ == this->root.items().size()) return nextId_;
  std::set<uint64_t> ids;
  collectIds<Tag>(this->root, ids);
  // Id 1 is left free in a drawing without shapes, as spreadsheet writers number from 2.
  nextId_ = 0;
  if (ids.empty()) nextId_ = 2;
  else if (*ids.rbegin() < UINT32_MAX) nextId_ = uint32_t(*ids.rbegin() + 1);
  if (nextId_ != 0) {
    idAnchors_ = this->root.items().size();
    return nextId_;
  }
  // The largest id is taken: the lowest free one serves as well, ids only have to differ.
  uint64_t id = 1;
  // The set is in ascending order, so the first gap ends the walk: 1, 2, 4 stops at 4 with id 3. A
  // used id 0 lies below the start and changes nothing.
  for (uint64_t used : ids) {
    if (used > id) break;
    if (used == id) ++id;
  }
  if (id > UINT32_MAX) throw kverror("drawing has no free shape id");
  return uint32_t(id);
}

template <class Tag>
void Drawing<Tag>::addAnchor(const CellPoint& from, const CellPoint& to, int64_t width, int64_t height,
                             const std::wstring& rId, Position position) {
  std::wstring digits;
  for (wchar_t c : rId)
    if (c >= L'0' && c <= L'9') digits += c;

  // Built apart and appended whole, so a failure leaves the drawing as it was.
  typename Dml<Tag>::c_CT_TwoCellAnchor anchor;
  // POSITION_TWOCELL leaves editAs unset.
  if (position == POSITION_ONECELL) anchor.set_editAs(L"oneCell");
  else if (position == POSITION_ABSOLUTE) anchor.set_editAs(L"absolute");
  setMarker(anchor.get_from(), from);
  setMarker(anchor.get_to(), to);
  auto& pic = anchor.get_pic();
  auto& props = pic.get_nvPicPr().get_cNvPr();
  const uint32_t id = newShapeId();
  props.set_id(id);
  props.set_name(L"Picture " + digits);
  pic.get_nvPicPr().get_cNvPicPr().get_picLocks().set_noChangeAspect(true);
  auto& fill = pic.get_blipFill();
  fill.get_blip().set_embed(rId);
  // A bare get call creates the empty child element, here and for fillRect, avLst and clientData.
  fill.get_srcRect();
  fill.get_stretch().get_fillRect();
  auto& xfrm = pic.get_spPr().get_xfrm();
  // The same place for every picture, 72 and 95 pixels in EMU. getPicture does not read it; it
  // takes the position from the anchor's cells.
  xfrm.get_off().set_x(L"685800");
  xfrm.get_off().set_y(L"904875");
  xfrm.get_ext().set_cx(emuOf(std::max<int64_t>(0, width)));
  xfrm.get_ext().set_cy(emuOf(std::max<int64_t>(0, height)));
  auto& geometry = pic.get_spPr().get_prstGeom();
  geometry.set_prst(L"rect");
  geometry.get_avLst();
  anchor.get_clientData();
  // Has to be worked out before the append, which changes the item count. It is false when the id
  // came from the gap search, as nextId_ is then 0.
  const bool idKnown = nextId_ == id && idAnchors_ == this->root.items().size();
  this->root.append_twoCellAnchor(anchor);
  picturesKnown_ = false;
  // The new id is now the highest; one taken below the highest (none left above it) is not.
  nextId_ = idKnown && id < UINT32_MAX ? id + 1 : 0;
  idAnchors_ = this->root.items().size();
}

// The member bodies live in this source file, so each flavour in use has to be instantiated here.
template class Drawing<excelNormal_tag>;
template class Drawing<excelStrict_tag>;

}  // namespace korvo
