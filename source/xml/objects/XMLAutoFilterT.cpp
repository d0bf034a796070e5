/*
 * Reads and edits the auto-filter of a worksheet tree, and holds the number, boolean and wildcard
 * forms in which filter values are compared with cells. The auto-filter object makes column
 * objects on request and keeps them by colId; a column finds its element through its owner at each
 * call and reports into the owner's message. Ranges are stored as text, written by rangeText and
 * parsed back by readAddress. A wildcard pattern is cut into pieces at its stars once, and each
 * match then places those pieces from left to right, counting its comparisons.
 */
#include "xml/objects/XMLAutoFilterT.h"

#include <cmath>
#include <iterator>
#include <sstream>
#include <vector>

#include "core/Converter.h"
#include "core/ExcelUtil.h"
#include "core/Guard.h"
#include "core/StrUtil.h"
#include "core/kverror.h"
#include "xml/core/ValueText.h"
#include "core/OutParams.h"

namespace korvo {

namespace {

// A word's place is its Operator value: filterOperatorWord indexes with it and filterOperator
// casts the index back, so a new order here would change both directions.
const wchar_t* const kOperatorWords[] = {L"equal",    L"greaterThan",     L"greaterThanOrEqual",
                                         L"lessThan", L"lessThanOrEqual", L"notEqual"};

template <class C>
std::wstring wideText(const C* text) {
  // Null turns into the empty text, so a caller for which null means "not given" has to test for
  // it first, as setCustomFilter does.
  if (!text) return std::wstring();
  XString x(text);
  return x.template c_str<wchar_t>();
}

template <class C>
const C* handOut(XString& buffer, const std::wstring& text) {
  // The returned pointer leads into `buffer`, so it holds only until the next text is put there;
  // two texts handed out together need two buffers.
  buffer.assign(text.c_str());
  return buffer.template c_str<C>();
}

// One address of a range ("B2", "$B$2"); false for a text that names no cell of the grid.
bool readAddress(const std::wstring& text, int& row, int& col) {
  ExcelUtil::addrToRowCol(text, &row, &col, nullptr, nullptr);
  return row >= 0 && row <= ExcelUtil::kMaxRow && col >= 0 && col <= ExcelUtil::kMaxCol;
}

// Writes both ends even for a single cell, because readRef refuses a ref without a colon.
std::wstring rangeText(int rowFirst, int colFirst, int rowLast, int colLast) {
  return ExcelUtil::rowColToAddr(rowFirst, colFirst, true, true) + L":" +
         ExcelUtil::rowColToAddr(rowLast, colLast, true, true);
}

// Runs `work` under the error protocol and then puts the message back as it was: the queries
// that promise to leave the message alone.
template <class Work>
bool quietly(std::string& message, Work&& work) {
  const std::string saved = message;
  const bool result = guarded(message, false, std::forward<Work>(work));
  message = saved;
  return result;
}

}  // namespace

const wchar_t* filterOperatorWord(int op) {
  if (op < 0 || op > 5) throw kverror("operator is out of range");
  return kOperatorWords[op];
}

Operator filterOperator(const std::wstring& word) {
  for (int i = 0; i < 6; ++i)
    if (word == kOperatorWords[i]) return Operator(i);
  return OPERATOR_EQUAL;
}

// ---- the auto-filter ----

template <class C, class Tag>
XMLAutoFilterT<C, Tag>::XMLAutoFilterT(Worksheet& worksheet, std::string& message)
    : worksheet_(worksheet), message_(message) {
  // Called for its effect alone: it makes the element when the worksheet has none.
  worksheet_.get_autoFilter();
}

template <class C, class Tag>
XMLAutoFilterT<C, Tag>::~XMLAutoFilterT() = default;

// Zero-based: "B2:D9" gives rows 1 to 8 and columns 1 to 3. A failure sets the message and returns
// false instead of throwing, so a caller can pass that message on or throw its own. The outputs
// may be half filled by then, which is why callers hand in locals.
template <class C, class Tag>
bool XMLAutoFilterT<C, Tag>::readRef(int& rowFirst, int& rowLast, int& colFirst, int& colLast) const {
  const AutoFilter& af = element();
  if (!af.isset_ref()) {
    message_ = "ref is not found";
    return false;
  }
  const std::wstring& ref = af.get_ref();
  const size_t colon = ref.find(L':');
  if (colon == std::wstring::npos || !readAddress(ref.substr(0, colon), rowFirst, colFirst) ||
      !readAddress(ref.substr(colon + 1), rowLast, colLast)) {
    message_ = "ref has unrecognized format";
    return false;
  }
  return true;
}

template <class C, class Tag>
bool XMLAutoFilterT<C, Tag>::getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return guarded(message_, false, [&] {
    int rf = 0, rl = 0, cf = 0, cl = 0;
    if (!readRef(rf, rl, cf, cl)) return false;
    // Reached only after the whole ref was read, so a failed call leaves the caller's variables as
    // they were.
    giveRange(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    return true;
  });
}

template <class C, class Tag>
void XMLAutoFilterT<C, Tag>::setRef(int rowFirst, int rowLast, int colFirst, int colLast) {
  // First and last are not compared here; column() is the place that refuses a last column before
  // the first.
  guardedVoid(message_, [&] { element().set_ref(rangeText(rowFirst, colFirst, rowLast, colLast)); });
}

template <class C, class Tag>
IFilterColumnT<C>* XMLAutoFilterT<C, Tag>::column(int colId) {
  return guarded(message_, static_cast<IFilterColumnT<C>*>(nullptr), [&]() -> IFilterColumnT<C>* {
    int rf = 0, rl = 0, cf = 0, cl = 0;
    if (!readRef(rf, rl, cf, cl)) return nullptr;
    if (cl < cf) throw kverror("ref.colLast < ref.colFirst");
    // colId counts from the range's first column: in "B2:D9" the difference is 3 - 1 = 2, so 0, 1
    // and 2 are accepted.
    if (colId < 0 || colId > cl - cf) throw kverror("colId is out of range");
    // One object for each colId, so repeated requests return the same pointer. The map owns it,
    // and it lives as long as this auto-filter.
    auto& slot = columns_[colId];
    if (!slot) slot.reset(new XMLFilterColumnT<C, Tag>(*this, colId));
    return slot.get();
  });
}

template <class C, class Tag>
int XMLAutoFilterT<C, Tag>::columnSize() const {
  setOk(message_);
  return int(columns_.size());
}

template <class C, class Tag>
IFilterColumnT<C>* XMLAutoFilterT<C, Tag>::columnByIndex(int index) {
  return guarded(message_, static_cast<IFilterColumnT<C>*>(nullptr), [&]() -> IFilterColumnT<C>* {
    if (index < 0 || size_t(index) >= columns_.size()) throw kverror("index is out of range");
    // The map is ordered by colId, not by request: after column(4) and then column(1), index 0 is
    // colId 1. An index can therefore shift when another column is requested.
    return std::next(columns_.begin(), index)->second.get();
  });
}

template <class C, class Tag>
bool XMLAutoFilterT<C, Tag>::getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) {
  return quietly(message_, [&] {
    const AutoFilter& af = element();
    if (!af.isset_sortState() || !af.get_sortState().isset_ref()) return false;
    const std::wstring& ref = af.get_sortState().get_ref();
    const size_t colon = ref.find(L':');
    int rf = 0, cf = 0, rl = 0, cl = 0;
    // Without a colon `find` gives npos and substr(0, npos) is the whole ref, so "B2" is read here
    // as one address and its end is copied from its start below.
    if (!readAddress(ref.substr(0, colon), rf, cf)) return false;
    if (colon == std::wstring::npos) {
      rl = rf;
      cl = cf;
    } else if (!readAddress(ref.substr(colon + 1), rl, cl)) {
      return false;
    }
    giveRange(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    return true;
  });
}

template <class C, class Tag>
bool XMLAutoFilterT<C, Tag>::getSort(int* columnIndex, bool* descending) {
  int rf = 0, cf = 0;
  // Success also proves that a sortState exists, so the lookup below finds one and this query adds
  // nothing to the tree.
  if (!getSortRange(&rf, nullptr, &cf, nullptr)) return false;
  return quietly(message_, [&] {
    const auto& state = element().get_sortState();
    if (state.size_sortCondition() == 0) return false;
    const auto& cond = state.get_sortCondition(0);
    if (descending) *descending = cond.get_descending();
    const std::wstring& ref = cond.get_ref();
    const size_t colon = ref.find(L':');
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // The key must be a range within one column: "C3:C9" in a sort range that starts at column B
    // gives 2 - 1 = 1.
    if (colon == std::wstring::npos || !readAddress(ref.substr(0, colon), r1, c1) ||
        !readAddress(ref.substr(colon + 1), r2, c2) || c1 != c2 || !columnIndex)
      return false;
    *columnIndex = c1 - cf;
    return true;
  });
}

template <class C, class Tag>
bool XMLAutoFilterT<C, Tag>::setSort(int columnIndex, bool descending) {
  return guarded(message_, false, [&] {
    int rf = 0, rl = 0, cf = 0, cl = 0;
    // Throwing replaces the message that readRef has just set with the one for sorting.
    if (!readRef(rf, rl, cf, cl)) throw kverror("AutoFilter ref is not specified");
    if (columnIndex < 0 || columnIndex > cl - cf) throw kverror("columnIndex is out of range");
    // Both texts first: a range that cannot be written leaves the sort state as it was.
    const std::wstring stateRef = rangeText(rf + 1, cf, rl, cl);
    // For the filter range "B2:D9" and columnIndex 1 the state covers B3 to D9 and the key C3 to
    // C9. Both start from the filter's first column, so getSort returns the same index.
    const std::wstring keyRef = rangeText(rf + 1, cf + columnIndex, rl, cf + columnIndex);
    auto& state = element().get_sortState();
    state.set_ref(stateRef);
    // Conditions already there are dropped so that the new key is the only one; other settings of
    // the sort state are not touched.
    state.clear_sortCondition();
    auto& cond = state.append_sortCondition();
    // The condition has just been appended, so an ascending sort can leave the attribute
    // unwritten.
    if (descending) cond.set_descending(true);
    cond.set_ref(keyRef);
    return true;
  });
}

// ---- one filter column ----

template <class C, class Tag>
XMLFilterColumnT<C, Tag>::XMLFilterColumnT(XMLAutoFilterT<C, Tag>& owner, int colId)
    : owner_(owner), colId_(colId) {
  // A column loaded with a filter counts as having had one, so filterType() after clear() reports
  // no missing filter. The lookup also appends the filterColumn element when there is none, so
  // making this object can already change the tree.
  hadFilter_ = typeOf(element()) != FILTERTYPE_NOTSET;
}

template <class C, class Tag>
std::string& XMLFilterColumnT<C, Tag>::msg() const {
  return owner_.message();
}

// Searches the list on each call and takes the first match; elements without a colId are passed
// over. Queries come through here too, so even a const method puts back an element that has gone
// missing.
template <class C, class Tag>
typename XMLFilterColumnT<C, Tag>::FilterColumn& XMLFilterColumnT<C, Tag>::element() const {
  auto& af = owner_.element();
  for (size_t i = 0; i < af.size_filterColumn(); ++i)
    if (af.get_filterColumn(i).isset_colId() && af.get_filterColumn(i).get_colId() == uint32_t(colId_))
      return af.get_filterColumn(i);
  auto& fc = af.append_filterColumn();
  fc.set_colId(uint32_t(colId_));
  return fc;
}

// The first child found in this order decides: an element with both `filters` and `top10` is a
// value list, and `extLst` counts only when nothing else is there.
template <class C, class Tag>
FilterType XMLFilterColumnT<C, Tag>::typeOf(const FilterColumn& fc) const {
  if (fc.isset_filters()) return FILTERTYPE_VALUE;
  if (fc.isset_top10()) return FILTERTYPE_TOP10;
  if (fc.isset_customFilters()) return FILTERTYPE_CUSTOM;
  if (fc.isset_dynamicFilter()) return FILTERTYPE_DYNAMIC;
  if (fc.isset_colorFilter()) return FILTERTYPE_COLOR;
  if (fc.isset_iconFilter()) return FILTERTYPE_ICON;
  if (fc.isset_extLst()) return FILTERTYPE_EXT;
  return FILTERTYPE_NOTSET;
}

template <class C, class Tag>
int XMLFilterColumnT<C, Tag>::index() const {
  return guarded(msg(), -1, [&] { return int(element().get_colId()); });
}

template <class C, class Tag>
FilterType XMLFilterColumnT<C, Tag>::filterType() const {
  return guarded(msg(), FILTERTYPE_NOTSET, [&] {
    const FilterType type = typeOf(element());
    // Refreshed on each query, since a filter can also reach the tree by another way than this
    // object's setters. The message below is set without a throw, as having no filter is an
    // ordinary answer.
    if (type != FILTERTYPE_NOTSET) hadFilter_ = true;
    else if (!hadFilter_) msg() = "filter if not found";
    return type;
  });
}

template <class C, class Tag>
int XMLFilterColumnT<C, Tag>::filterSize() const {
  return guarded(msg(), 0, [&] {
    const FilterColumn& fc = element();
    if (!fc.isset_filters()) throw kverror("value filter is not found");
    return int(fc.get_filters().size_filter());
  });
}

template <class C, class Tag>
const C* XMLFilterColumnT<C, Tag>::filter(int index) const {
  return guarded(msg(), static_cast<const C*>(nullptr), [&] {
    const FilterColumn& fc = element();
    if (!fc.isset_filters()) throw kverror("value filter is not found");
    const auto& filters = fc.get_filters();
    // The sign is tested before the cast to size_t. An entry without `val` has no text to hand out
    // and is answered like an index outside the list.
    if (index < 0 || size_t(index) >= filters.size_filter() || !filters.get_filter(size_t(index)).isset_val())
      throw kverror("index is out of range");
    // Undoes the escaping of addFilter. The buffer is shared with the first value of
    // getCustomFilter, so either call ends the other's text.
    return handOut<C>(text1_, StrUtil::xmlUnEsc(filters.get_filter(size_t(index)).get_val()));
  });
}

template <class C, class Tag>
void XMLFilterColumnT<C, Tag>::addFilter(const C* value) {
  guardedVoid(msg(), [&] {
    // Filter values are stored escaped like every text of the part, so no character fails
    // the save.
    std::wstring text = wideText(value);
    StrUtil::xmlEsc(text);
    // The tree is edited only after the text is converted and escaped, so a text that fails
    // conversion adds no entry.
    element().get_filters().append_filter().set_val(text);
    hadFilter_ = true;
  });
}

template <class C, class Tag>
bool XMLFilterColumnT<C, Tag>::getTop10(double* value, bool* top, bool* percent) {
  return guarded(msg(), false, [&] {
    const FilterColumn& fc = element();
    if (!fc.isset_top10()) throw kverror("top10 filter is not found");
    const auto& t = fc.get_top10();
    if (value) *value = t.get_val();
    // An absent attribute reads as its default: the top end, and a count instead of a percentage.
    if (top) *top = t.isset_top() ? t.get_top() : true;
    if (percent) *percent = t.isset_percent() ? t.get_percent() : false;
    return true;
  });
}

template <class C, class Tag>
void XMLFilterColumnT<C, Tag>::setTop10(double value, bool top, bool percent) {
  guardedVoid(msg(), [&] {
    // Written so that NaN fails too.
    if (!(value >= 1 && value <= 500)) throw kverror("setTop10: value is out of range");
    // Asking for the child creates it, so the range check has to come first or a refused value
    // would leave an empty `top10` behind.
    auto& t = element().get_top10();
    t.set_val(value);
    t.set_top(top);
    t.set_percent(percent);
    hadFilter_ = true;
  });
}

template <class C, class Tag>
bool XMLFilterColumnT<C, Tag>::getCustomFilter(Operator* op1, const C** value1, Operator* op2,
                                               const C** value2, bool* andOp) const {
  // Cleared outside the guarded part, so a failing call leaves no stale pointer. The operators are
  // not reset: each is written only when its condition carries one.
  if (value1) *value1 = nullptr;
  if (value2) *value2 = nullptr;
  if (andOp) *andOp = false;
  return guarded(msg(), false, [&] {
    const FilterColumn& fc = element();
    if (!fc.isset_customFilters()) throw kverror("custom filter is not found");
    const auto& cfs = fc.get_customFilters();
    if (andOp && cfs.isset_and()) *andOp = cfs.get_and();
    bool result = false;
    if (cfs.size_customFilter() >= 1) {
      const auto& cf = cfs.get_customFilter(0);
      if (op1 && cf.isset_operator()) *op1 = filterOperator(cf.get_operator());
      result = cf.isset_val();
      if (result && value1) *value1 = handOut<C>(text1_, StrUtil::xmlUnEsc(cf.get_val()));
    }
    if (cfs.size_customFilter() >= 2) {
      const auto& cf = cfs.get_customFilter(1);
      if (op2 && cf.isset_operator()) *op2 = filterOperator(cf.get_operator());
      // Uses the second buffer, so that both returned texts stay valid side by side.
      if (cf.isset_val() && value2) *value2 = handOut<C>(text2_, StrUtil::xmlUnEsc(cf.get_val()));
    }
    return result;
  });
}

template <class C, class Tag>
void XMLFilterColumnT<C, Tag>::setCustomFilter(Operator op1, const C* value1, Operator op2,
                                               const C* value2, bool andOp) {
  guardedVoid(msg(), [&] {
    // Everything is checked before the first edit.
    struct Condition {
      const wchar_t* op;
      std::wstring value;
    };
    std::vector<Condition> add;
    // The operator is looked up, and so checked, only for a value that is given; with a null value
    // it is ignored.
    if (value1) add.push_back({filterOperatorWord(op1), wideText(value1)});
    if (value2) add.push_back({filterOperatorWord(op2), wideText(value2)});
    for (Condition& c : add) StrUtil::xmlEsc(c.value);
    FilterColumn& fc = element();
    // Conditions from earlier calls count too: with one held, a call with one value makes two,
    // while a call with two values would make three and is refused.
    const size_t held = fc.isset_customFilters() ? fc.get_customFilters().size_customFilter() : 0;
    if (held + add.size() > 2) throw kverror("custom filter holds at most two conditions");
    if (held + add.size() == 0) throw kverror("custom filter needs a value");
    auto& cfs = fc.get_customFilters();
    for (const Condition& c : add) {
      auto& cf = cfs.append_customFilter();
      cf.set_operator(c.op);
      cf.set_val(c.value);
    }
    // Written on each call, so the call that adds the second condition decides how the two are
    // combined.
    cfs.set_and(andOp);
    hadFilter_ = true;
  });
}

template <class C, class Tag>
void XMLFilterColumnT<C, Tag>::clear() {
  guardedVoid(msg(), [&] {
    FilterColumn& fc = element();
    // Has to run before the children are dropped, because afterwards the element no longer shows
    // that it had a filter.
    if (typeOf(fc) != FILTERTYPE_NOTSET) hadFilter_ = true;
    // This list matches the kinds that typeOf knows; a kind missing here would still be reported
    // after clear().
    fc.unset_filters();
    fc.unset_top10();
    fc.unset_customFilters();
    fc.unset_dynamicFilter();
    fc.unset_colorFilter();
    fc.unset_iconFilter();
    fc.unset_extLst();
  });
}

// ---- values and patterns ----

FilterValueType::FilterValueType(std::wstring text) : text_(std::move(text)), pattern_(text_) {
  // A criterion is read as a cell value is: hexadecimal forms, "inf" and "nan" are texts, and
  // "INF" and "NaN", numbers to XML, match no cell as numbers.
  double number = 0;
  if (xml::parseDouble(text_, number) && std::isfinite(number)) {
    number_ = number;
    isNumber_ = true;
  }
  // Tested apart from the number reading. The word is converted only once it is known to be a
  // boolean, so bool_ stays false for other texts.
  isBool_ = Converter::isBool(text_);
  bool_ = isBool_ && Converter::stringToBool(text_);
}

// Cuts the pattern at its stars and resolves the escapes. "a*b?~*" gives the pieces "a" and "b",
// any character, "*", with one star, a minimum length of 4 and the literal "ab*".
FilterPattern::FilterPattern(const std::wstring& pattern) {
  // Starting with one piece keeps the count at stars plus one, so front() and back() exist even
  // for an empty pattern.
  pieces_.emplace_back();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const wchar_t ch = pattern[i];
    if (ch == L'*') {
      ++stars_;
      // Two stars in a row leave an empty piece between them, which matches() skips.
      pieces_.emplace_back();
      continue;
    }
    Piece& piece = pieces_.back();
    if (ch == L'?') {
      piece.tokens.push_back(-1);
      piece.anyChar = true;
    } else {
      const wchar_t literal = ch == L'~' && i + 1 < pattern.size() ? pattern[++i] : ch;
      piece.tokens.push_back(long(literal));
      literal_ += literal;
    }
    ++minLength_;
  }
  for (Piece& piece : pieces_) {
    // No table for a piece with '?': it equals every character, so two matches with it do not make
    // their partners equal, and the table rests on that.
    if (piece.anyChar || piece.tokens.empty()) continue;
    const std::vector<long>& t = piece.tokens;
    // next[i] is the length of the longest shorter prefix of the piece that also ends at i: "abab"
    // gives 0, 0, 1, 2.
    piece.next.assign(t.size(), 0);
    for (size_t i = 1, k = 0; i < t.size(); ++i) {
      while (k > 0 && t[i] != t[k]) k = piece.next[k - 1];
      if (t[i] == t[k]) ++k;
      piece.next[i] = k;
    }
  }
}

// Compares the piece at one fixed place. The caller must make sure that it fits, since `at` plus
// the piece's length is not checked against the text.
bool FilterPattern::matchAt(const Piece& piece, const std::wstring& text, size_t at, uint64_t& steps) const {
  for (size_t i = 0; i < piece.tokens.size(); ++i) {
    ++steps;
    if (piece.tokens[i] != -1 && piece.tokens[i] != long(text[at + i])) return false;
  }
  return true;
}

namespace {
const char kTooComplex[] = "filter is too complex to apply";
}  // namespace

size_t FilterPattern::find(const Piece& piece, const std::wstring& text, size_t from, size_t to,
                           uint64_t& steps, uint64_t limit) const {
  const size_t n = piece.tokens.size();
  // The order of the two tests matters: the subtraction is unsigned and would wrap if `to` lay
  // before `from`.
  if (to < from || to - from < n) return std::wstring::npos;
  if (piece.anyChar) {
    // Tries each place in turn, so the work can reach the window's length times the piece's. The
    // limit is therefore tested after each place and overrun by one comparison of the piece at
    // most.
    for (size_t at = from; at + n <= to; ++at) {
      if (matchAt(piece, text, at, steps)) return at;
      if (steps > limit) throw kverror(kTooComplex);
    }
    return std::wstring::npos;
  }
  // `k` characters of the piece match the text just before `t`. On a mismatch `k` falls back
  // through the table while `t` stays: "aab" in "aaab" falls from 2 to 1 at the third 'a' and is
  // found at 1. The steps stay within twice the window, so the limit is left to matches().
  for (size_t t = from, k = 0; t < to; ++t) {
    ++steps;
    while (k > 0 && piece.tokens[k] != long(text[t])) {
      k = piece.next[k - 1];
      ++steps;
    }
    if (piece.tokens[k] == long(text[t])) ++k;
    if (k == n) return t + 1 - n;
  }
  return std::wstring::npos;
}

bool FilterPattern::matches(const std::wstring& text, uint64_t& steps, uint64_t limit) const {
  // Counts one step even for a text rejected by its length, so a long run of quick rejections
  // still adds to the caller's total.
  ++steps;
  // Also makes sure that the first and last pieces fit without overlapping, which the subtraction
  // below needs: "ab*ba" needs 4 characters and so rejects "aba".
  if (text.size() < minLength_) return false;
  const Piece& first = pieces_.front();
  if (stars_ == 0) return text.size() == first.tokens.size() && matchAt(first, text, 0, steps);
  const Piece& last = pieces_.back();
  // With a star present the first piece is tied to the start and the last to the end. Either is
  // empty when the pattern begins or ends with a star, and then matches at once.
  if (!matchAt(first, text, 0, steps)) return false;
  const size_t end = text.size() - last.tokens.size();
  if (!matchAt(last, text, end, steps)) return false;
  // The pieces between stars, each at its leftmost place after the one before: a later place
  // would only leave less room to those that follow.
  size_t pos = first.tokens.size();
  for (size_t i = 1; i + 1 < pieces_.size(); ++i) {
    const Piece& piece = pieces_[i];
    // An empty piece takes no room, and the table search must not get one, as it reads the piece's
    // first token.
    if (piece.tokens.empty()) continue;
    const size_t at = find(piece, text, pos, end, steps, limit);
    if (at == std::wstring::npos) return false;
    // The next piece starts after this one, so pieces never share characters: "a*b*c" on "axbxc"
    // finds "b" at 2 and goes on from 3.
    pos = at + piece.tokens.size();
  }
  // `steps` is the caller's running total, so the limit can span the matches of many texts.
  if (steps > limit) throw kverror(kTooComplex);
  return true;
}

bool filterTextMatches(const std::wstring& text, const std::wstring& pattern) {
  uint64_t steps = 0;
  return FilterPattern(pattern).matches(text, steps);
}

// The member definitions are in this source file, so other sources can link only to the
// combinations listed here; another character type or flavour needs its own pair of lines.
template class XMLAutoFilterT<char, excelNormal_tag>;
template class XMLAutoFilterT<wchar_t, excelNormal_tag>;
template class XMLAutoFilterT<char, excelStrict_tag>;
template class XMLAutoFilterT<wchar_t, excelStrict_tag>;
template class XMLFilterColumnT<char, excelNormal_tag>;
template class XMLFilterColumnT<wchar_t, excelNormal_tag>;
template class XMLFilterColumnT<char, excelStrict_tag>;
template class XMLFilterColumnT<wchar_t, excelStrict_tag>;

}  // namespace korvo
