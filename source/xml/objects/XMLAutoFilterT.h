// The auto-filter of an .xlsx sheet (the worksheet's `autoFilter` element: its range, its filter
// columns and its sort state) behind IAutoFilterT, and one filter column behind IFilterColumnT.
// Both only read and edit the worksheet tree; nothing is evaluated here (the sheet's applyFilter
// does that). Neither keeps a pointer into the tree: every call looks its element up again, so
// an element that the sheet removes or replaces never leaves a dangling object behind.
//
// Messages go straight into the book's message, as every public operation of the sheet does.
// Texts of the `char` interface are UTF-8 and are converted before anything is edited, so a text
// that is not UTF-8 fails with "Invalid UTF-8" and leaves the tree as it was.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/XString.h"
#include "korvo/IAutoFilterT.h"
#include "korvo/IFilterColumnT.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class C, class Tag>
class XMLAutoFilterT;

// The word of an operator in `customFilter@operator` ("equal" ... "notEqual"); kverror for a
// value outside 0..5.
const wchar_t* filterOperatorWord(int op);
// The operator of a word; any other word (compared with case) reads as equal, the schema default.
Operator filterOperator(const std::wstring& word);

template <class C, class Tag>
class XMLFilterColumnT : public IFilterColumnT<C> {
public:
  using FilterColumn = typename Sml<Tag>::c_CT_FilterColumn;

  XMLFilterColumnT(XMLAutoFilterT<C, Tag>& owner, int colId);

  // The column's colId; "ok".
  int index() const override;
  // The kind of its filter child: FILTERTYPE_NOTSET with "filter if not found" for a column never
  // given a filter, with "ok" for one emptied by clear().
  FilterType filterType() const override;
  // The number of `filter` values of a value list; 0 with "value filter is not found" otherwise.
  int filterSize() const override;
  // Value `index` of the list, valid until the next text-returning call on this column; null with
  // "value filter is not found" or "index is out of range".
  const C* filter(int index) const override;
  // Appends a value (null is the empty text), making the column a value list.
  void addFilter(const C* value) override;
  // The top-N condition; false with "top10 filter is not found" for another kind.
  bool getTop10(double* value, bool* top, bool* percent) override;
  // Makes the column a top-N filter; a value outside 1..500 (or NaN) fails with
  // "setTop10: value is out of range" and changes nothing.
  void setTop10(double value, bool top, bool percent) override;
  // The first two conditions of a custom filter; true when the first one has a value. False with
  // "custom filter is not found" for another kind.
  bool getCustomFilter(Operator* op1, const C** value1, Operator* op2, const C** value2,
                       bool* andOp) const override;
  // Appends a condition for each value that is not null (a custom filter holds at most two) and
  // writes `and`. Refuses, changing nothing: an operator outside 0..5 of a given value ("operator
  // is out of range"), a call that would give the column a third condition ("custom filter holds
  // at most two conditions") and a call that would leave it without any ("custom filter needs a
  // value").
  void setCustomFilter(Operator op1, const C* value1, Operator op2, const C* value2,
                       bool andOp) override;
  // Drops the filter child; the element and its colId stay.
  void clear() override;

private:
  // The first filterColumn with this colId, appended when there is none.
  FilterColumn& element() const;
  std::string& msg() const;
  // The kind of the element's filter child, FILTERTYPE_NOTSET without one.
  FilterType typeOf(const FilterColumn& fc) const;

  XMLAutoFilterT<C, Tag>& owner_;
  int colId_;
  // Whether the column has held a filter child since this object was made (clear() answers
  // "ok" then).
  mutable bool hadFilter_ = false;
  mutable XString text1_;
  mutable XString text2_;
};

template <class C, class Tag>
class XMLAutoFilterT : public IAutoFilterT<C> {
public:
  using Worksheet = typename Sml<Tag>::c_worksheet;
  using AutoFilter = typename Sml<Tag>::c_CT_AutoFilter;

  // Over the worksheet's autoFilter element (made when missing), writing into `message`.
  XMLAutoFilterT(Worksheet& worksheet, std::string& message);
  ~XMLAutoFilterT();

  // False with "ref is not found" without a ref and "ref has unrecognized format" for a ref
  // that is not two cell addresses joined by ":".
  bool getRef(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  // Writes the ref (both ends always); rows 0-1048575 and columns 0-16383, else nothing changes.
  void setRef(int rowFirst, int rowLast, int colFirst, int colLast) override;
  // The column object for colId (0 = the range's first column), made on first request; null
  // with getRef's message, "ref.colLast < ref.colFirst" or "colId is out of range".
  IFilterColumnT<C>* column(int colId) override;
  // The number of column objects made so far (not the filterColumn elements of a loaded part).
  int columnSize() const override;
  // The column object at `index` in ascending colId order; null with "index is out of range".
  IFilterColumnT<C>* columnByIndex(int index) override;
  // The sort range; a single address gives last = first. False without a sortState. Leaves the
  // message alone.
  bool getSortRange(int* rowFirst, int* rowLast, int* colFirst, int* colLast) override;
  // The column (counted from the sort range's first column) and direction of the first sort
  // condition; false when there is none or its ref is not a range in one column. Leaves the
  // message alone (descending is written as soon as a condition is there).
  bool getSort(int* columnIndex, bool* descending) override;
  // Sorts the filter range without its header row by one column: the sortState ref and the one
  // condition's ref cover the same rows. False with "AutoFilter ref is not specified" or
  // "columnIndex is out of range".
  bool setSort(int columnIndex, bool descending) override;

  AutoFilter& element() const { return worksheet_.get_autoFilter(); }
  std::string& message() const { return message_; }

private:
  // The range of `ref`: false with the message of getRef when it is not two addresses.
  bool readRef(int& rowFirst, int& rowLast, int& colFirst, int& colLast) const;

  Worksheet& worksheet_;
  std::string& message_;
  std::map<int, std::unique_ptr<XMLFilterColumnT<C, Tag>>> columns_;
};

// A text pattern of a filter, read once: '*' any run of characters (none included), '?' one
// character, '~' makes the next character literal (a '~' at the end is itself). The pieces between
// stars are placed leftmost in turn, so matching never backtracks: pieces without '?' are found in
// time linear in the text, a piece with '?' in at most the text's length times its own.
class FilterPattern {
public:
  explicit FilterPattern(const std::wstring& pattern);

  // Whether `text` matches; adds the character comparisons made to `steps`, through which a
  // caller bounds the work of many matches: past `limit` it throws kverror "filter is too
  // complex to apply".
  bool matches(const std::wstring& text, uint64_t& steps, uint64_t limit = UINT64_MAX) const;
  // A pattern without '*' and '?' matches exactly one text, its literal (the escapes removed).
  bool isLiteral() const { return stars_ == 0 && !pieces_.empty() && !pieces_[0].anyChar; }
  const std::wstring& literal() const { return literal_; }

private:
  // A run of characters between stars; -1 stands for '?'. `next` is the prefix table of a piece
  // without '?', for a search that never steps back in the text.
  struct Piece {
    std::vector<long> tokens;
    std::vector<size_t> next;
    bool anyChar = false;
  };
  bool matchAt(const Piece& piece, const std::wstring& text, size_t at, uint64_t& steps) const;
  // The first position at or after `from` where the piece ends at or before `to`; npos when none.
  size_t find(const Piece& piece, const std::wstring& text, size_t from, size_t to, uint64_t& steps,
              uint64_t limit) const;

  std::vector<Piece> pieces_;  // one more than the stars
  size_t stars_ = 0;
  size_t minLength_ = 0;
  std::wstring literal_;
};

// One accepted value of a value-list filter in the forms in which cells are compared with it.
// A value is a number only when its whole text reads as one ("5", " 1e3"; not "x", "a*", "TRUE"
// or the empty text), and a boolean word when it is "true" or "false" in any case.
class FilterValueType {
public:
  explicit FilterValueType(std::wstring text);

  const std::wstring& getString() const { return text_; }
  bool isNumber() const { return isNumber_; }
  double getDouble() const { return number_; }
  bool isBool() const { return isBool_; }
  bool getBool() const { return bool_; }
  // The text as a pattern for text cells.
  const FilterPattern& pattern() const { return pattern_; }

private:
  std::wstring text_;
  double number_ = 0;
  bool isNumber_ = false;
  bool bool_ = false;
  bool isBool_ = false;
  FilterPattern pattern_;
};

// Whether `text` matches `pattern` of a filter (FilterPattern, without a bound on the work).
bool filterTextMatches(const std::wstring& text, const std::wstring& pattern);

}  // namespace korvo
