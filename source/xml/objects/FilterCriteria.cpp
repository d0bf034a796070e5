/*
 * Decides which rows a column's filter keeps, and works out the order of rows for a sort.
 * filterColumnPasses finds the kind of criteria the column holds and hands the cells to the helper
 * for it, which returns one flag per cell in the order of the cells, true for a row that stays.
 * Value lists and custom conditions match text patterns against a budget shared by the whole
 * evaluation, and throw when it is used up. sortOrder is independent of the filters: it leaves the
 * keys alone and returns positions.
 */
#include "xml/objects/FilterCriteria.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "core/StrUtil.h"
#include "core/kverror.h"
#include "xml/generated/Flavours.h"
#include "xml/objects/XMLAutoFilterT.h"

namespace korvo {

namespace {

// Text patterns of one evaluation share a bound on their work: a file may pair a long column of
// long texts with many or long patterns, and no list of criteria a person writes comes near it.
class MatchBudget {
public:
  // steps_ runs on from call to call, so the limit holds for all patterns and cells together. The
  // result is handed back only after the total has been checked.
  bool matches(const FilterPattern& pattern, const std::wstring& text) {
    const bool result = pattern.matches(text, steps_, kMaxSteps);
    if (steps_ > kMaxSteps) throw kverror("filter is too complex to apply");
    return result;
  }

private:
  static constexpr uint64_t kMaxSteps = uint64_t(1) << 30;
  uint64_t steps_ = 0;
};

template <class Filters>
std::vector<bool> valueListPasses(const Filters& filters, const std::vector<FilterCell>& cells) {
  std::vector<bool> pass(cells.size(), true);
  // Date groups select by parts of a date, which this list does not model: keep every row
  // rather than hide rows on half of the criteria.
  if (filters.size_dateGroupItem() > 0) return pass;
  // The list is read into sets once, so that each cell costs a lookup however long the list
  // is; only values with wildcards are tried one by one, once for each distinct text.
  std::vector<FilterValueType> values;
  // This reserve is needed for correctness, not just speed: `patterns` keeps pointers into the
  // elements of `values`, and a reallocation would leave them dangling.
  values.reserve(filters.size_filter());
  std::unordered_set<double> numbers;
  // `texts` holds every listed value and serves error cells, `literals` the values without
  // wildcards, and `patternTexts` only keeps a repeated pattern from being tried twice.
  std::unordered_set<std::wstring> texts, literals, patternTexts;
  std::vector<const FilterPattern*> patterns;
  bool listsTrue = false, listsFalse = false;
  for (size_t i = 0; i < filters.size_filter(); ++i) {
    values.emplace_back(StrUtil::xmlUnEsc(filters.get_filter(i).get_val()));
    const FilterValueType& v = values.back();
    // One value can enter several sets; the kind of the cell later decides which of them is asked.
    if (v.isNumber()) numbers.insert(v.getDouble());
    if (v.isBool()) (v.getBool() ? listsTrue : listsFalse) = true;
    texts.insert(v.getString());
    if (v.pattern().isLiteral()) literals.insert(v.pattern().literal());
    else if (patternTexts.insert(v.getString()).second) patterns.push_back(&v.pattern());
  }
  const bool blank = filters.get_blank();
  MatchBudget budget;
  // Remembers the verdict for each text that reached the patterns, so 10000 rows with 20 distinct
  // texts spend budget on 20 of them at most.
  std::unordered_map<std::wstring, bool> matched;
  auto textKept = [&](const std::wstring& text) {
    if (literals.count(text)) return true;
    if (patterns.empty()) return false;
    auto found = matched.find(text);
    if (found != matched.end()) return found->second;
    bool keep = false;
    for (size_t i = 0; i < patterns.size() && !keep; ++i) keep = budget.matches(*patterns[i], text);
    matched.emplace(text, keep);
    return keep;
  };
  for (size_t r = 0; r < cells.size(); ++r) {
    const FilterCell& c = cells[r];
    switch (c.kind) {
      // The lookup needs equal doubles: a cell holding the result of 0.1 + 0.2 is not found by a
      // listed 0.3.
      case CELLTYPE_NUMBER: pass[r] = numbers.count(c.number) > 0; break;
      case CELLTYPE_STRING: pass[r] = textKept(c.text); break;
      case CELLTYPE_BOOLEAN: pass[r] = c.boolean ? listsTrue : listsFalse; break;
      case CELLTYPE_ERROR: pass[r] = texts.count(c.text) > 0; break;
      // Every remaining kind, empty cells among them, follows the blank flag.
      default: pass[r] = blank; break;
    }
  }
  return pass;
}

// Finds the value of the n-th number from the chosen end and keeps all numbers at least as good,
// so ties can keep more than n. For 9, 7, 7, 5 and the top 2 the threshold is 7 and three rows
// stay.
template <class Top10>
std::vector<bool> topPasses(const Top10& t, const std::vector<FilterCell>& cells) {
  const double val = t.get_val();
  const bool top = t.isset_top() ? t.get_top() : true;
  const bool percent = t.isset_percent() ? t.get_percent() : false;
  std::vector<double> numbers;
  size_t counted = 0;
  for (const FilterCell& c : cells) {
    if (c.kind == CELLTYPE_NUMBER) numbers.push_back(c.number);
    // A percentage is taken of numbers, texts and booleans together, though only numbers can be
    // kept.
    if (c.kind == CELLTYPE_NUMBER || c.kind == CELLTYPE_STRING || c.kind == CELLTYPE_BOOLEAN) ++counted;
  }
  // How many numbers to keep, before ties. Computed in doubles: a file may hold any val.
  double n = 0;
  // With 10 numbers and 10 texts, 25 percent is floor(20 * 25 / 100) = 5 numbers. A percentage
  // keeps at least one, even for a val of 0 or less.
  if (percent) n = std::max(1.0, std::floor(double(counted) * (val > 0 ? val : 0) / 100));
  else if (val > 0) n = std::ceil(val);
  // Settled in doubles first, so that size_t(n) below is reached only when n is smaller than the
  // count of numbers. A val of 1e300 is never converted.
  bool keepAll = n >= double(numbers.size());
  double threshold = 0;
  if (!keepAll && n >= 1) {
    const size_t k = size_t(n) - 1;
    // Puts the k-th number in its sorted place without a full sort. It reorders `numbers`, which
    // is harmless because the flags are set from `cells`.
    if (top) std::nth_element(numbers.begin(), numbers.begin() + k, numbers.end(), std::greater<double>());
    else std::nth_element(numbers.begin(), numbers.begin() + k, numbers.end());
    threshold = numbers[k];
  }
  std::vector<bool> pass(cells.size());
  for (size_t r = 0; r < cells.size(); ++r) {
    const FilterCell& c = cells[r];
    // Error cells stay whatever the criteria; texts, booleans and blanks go.
    if (c.kind == CELLTYPE_ERROR) pass[r] = true;
    else if (c.kind != CELLTYPE_NUMBER || n < 1) pass[r] = false;
    else pass[r] = keepAll || (top ? c.number >= threshold : c.number <= threshold);
  }
  return pass;
}

template <class T>
bool ordered(Operator op, const T& a, const T& b) {
  switch (op) {
    case OPERATOR_EQUAL: return a == b;
    case OPERATOR_GREATERTHAN: return a > b;
    case OPERATOR_GREATERTHANOREQUAL: return a >= b;
    case OPERATOR_LESSTHAN: return a < b;
    case OPERATOR_LESSTHANOREQUAL: return a <= b;
    case OPERATOR_NOTEQUAL: return a != b;
  }
  // Reached only for a value outside the listed operators.
  return false;
}

// One custom condition on one cell.
bool conditionHolds(Operator op, const FilterValueType& value, const FilterCell& c, MatchBudget& budget) {
  switch (c.kind) {
    case CELLTYPE_NUMBER:
      // A cell and a value of different kinds are simply unequal: "not equal" holds, every other
      // operator fails. The text and boolean cases follow the same rule.
      if (!value.isNumber()) return op == OPERATOR_NOTEQUAL;
      return ordered(op, c.number, value.getDouble());
    case CELLTYPE_STRING:
      if (value.isNumber()) return op == OPERATOR_NOTEQUAL;
      // Wildcards count only for equality and its opposite. The ordering operators below compare
      // the value's plain text, in which a wildcard is an ordinary character.
      if (op == OPERATOR_EQUAL) return budget.matches(value.pattern(), c.text);
      if (op == OPERATOR_NOTEQUAL) return !budget.matches(value.pattern(), c.text);
      return ordered(op, c.text, value.getString());
    case CELLTYPE_BOOLEAN:
      if (!value.isBool()) return op == OPERATOR_NOTEQUAL;
      return ordered(op, int(c.boolean), int(value.getBool()));
    // Errors and empty cells meet no condition, not even "not equal".
    default: return false;
  }
}

template <class CustomFilters>
std::vector<bool> customPasses(const CustomFilters& cfs, const std::vector<FilterCell>& cells) {
  std::vector<bool> pass(cells.size(), true);
  // Without a value in the first condition every row stays, even if the second has one. This also
  // guarantees that conditions[0] exists in the loop below.
  if (cfs.size_customFilter() == 0 || !cfs.get_customFilter(0).isset_val()) return pass;
  struct Condition {
    Operator op;
    FilterValueType value;
  };
  std::vector<Condition> conditions;
  // Conditions past the second are ignored.
  for (size_t i = 0; i < 2 && i < cfs.size_customFilter(); ++i) {
    const auto& cf = cfs.get_customFilter(i);
    if (!cf.isset_val()) continue;
    conditions.push_back({cf.isset_operator() ? filterOperator(cf.get_operator()) : OPERATOR_EQUAL,
                          FilterValueType(StrUtil::xmlUnEsc(cf.get_val()))});
  }
  // With a single condition `both` is false and c2 is false, so the result is c1 alone.
  const bool both = cfs.get_and() && conditions.size() == 2;
  MatchBudget budget;
  for (size_t r = 0; r < cells.size(); ++r) {
    const bool c1 = conditionHolds(conditions[0].op, conditions[0].value, cells[r], budget);
    const bool c2 =
        conditions.size() == 2 && conditionHolds(conditions[1].op, conditions[1].value, cells[r], budget);
    pass[r] = both ? c1 && c2 : c1 || c2;
  }
  return pass;
}

// Kinds in ascending order; empty and blank after all of them in both directions.
int rankOf(CellType kind, bool descending) {
  int rank;
  switch (kind) {
    case CELLTYPE_NUMBER: rank = 0; break;
    case CELLTYPE_STRING: rank = 1; break;
    case CELLTYPE_BOOLEAN: rank = 2; break;
    case CELLTYPE_ERROR: rank = 3; break;
    // Returns before the mirroring below, which is what keeps blanks last in a descending sort
    // too.
    default: return 4;
  }
  // Mirrors 0 to 3, so descending order runs errors, booleans, texts, numbers.
  return descending ? 3 - rank : rank;
}

}  // namespace

// The first kind that is set wins, in the order tested here. A column with none of the three keeps
// every row.
template <class FilterColumn>
std::vector<bool> filterColumnPasses(const FilterColumn& fc, const std::vector<FilterCell>& cells) {
  if (fc.isset_filters()) return valueListPasses(fc.get_filters(), cells);
  if (fc.isset_top10()) return topPasses(fc.get_top10(), cells);
  if (fc.isset_customFilters()) return customPasses(fc.get_customFilters(), cells);
  return std::vector<bool>(cells.size(), true);
}

// The template is defined in this source file, so both flavours are instantiated here for callers
// elsewhere.
template std::vector<bool> filterColumnPasses(const Sml<excelNormal_tag>::c_CT_FilterColumn&,
                                              const std::vector<FilterCell>&);
template std::vector<bool> filterColumnPasses(const Sml<excelStrict_tag>::c_CT_FilterColumn&,
                                              const std::vector<FilterCell>&);

// Entry i of the result is the position in `keys` of the row that goes to place i: keys 3, 1, 2
// give 1, 2, 0.
std::vector<size_t> sortOrder(const std::vector<FilterCell>& keys, bool descending, bool caseSensitive) {
  // Texts folded once, not in every comparison.
  std::vector<std::wstring> folded;
  if (!caseSensitive) {
    folded.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      // Keys that are not texts keep an empty entry, so `folded` shares its indexes with `keys`.
      if (keys[i].kind != CELLTYPE_STRING) continue;
      folded[i] = keys[i].text;
      // Folds one wchar_t at a time, by the rules of the current C locale.
      for (wchar_t& ch : folded[i]) ch = wchar_t(std::towlower(wint_t(ch)));
    }
  }
  auto textOf = [&](size_t i) -> const std::wstring& { return caseSensitive ? keys[i].text : folded[i]; };
  // Within one kind: -1, 0 or 1 in ascending order.
  auto compare = [&](size_t a, size_t b) -> int {
    // Only x's kind is looked at: the sort calls this after the ranks have proved equal, and kinds
    // that share a rank all end in the default.
    const FilterCell& x = keys[a];
    const FilterCell& y = keys[b];
    switch (x.kind) {
      case CELLTYPE_NUMBER: return x.number < y.number ? -1 : y.number < x.number ? 1 : 0;
      case CELLTYPE_STRING: {
        const int c = textOf(a).compare(textOf(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
      }
      case CELLTYPE_BOOLEAN: return int(x.boolean) - int(y.boolean);
      default: return 0;
    }
  };
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), size_t(0));
  // Rows that compare equal keep their given order in both directions, so a descending result is
  // not just the ascending one reversed. Returning c > 0, not the negation of c < 0, is what
  // leaves equal keys as ties.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int ra = rankOf(keys[a].kind, descending);
    const int rb = rankOf(keys[b].kind, descending);
    if (ra != rb) return ra < rb;
    const int c = compare(a, b);
    return descending ? c > 0 : c < 0;
  });
  return order;
}

}  // namespace korvo
