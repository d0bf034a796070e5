// Seeded random edits on both books, checked against a model after every edit, after a save and
// in the book read back: cell values, formulas and formats, merged ranges and the used range
// under cell writes, clears, copies, merges and row and column insertions and removals. The
// heights, widths, hidden marks and used range the book reports must also read the same after a
// save and from the file. A failure prints the seed and the edits that led to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "BothFormats.h"
#include "korvo.hpp"

using namespace korvo;
using namespace korvo_test;

namespace {

// Edits stay in a small corner so that they meet each other often.
constexpr int kRows = 25, kCols = 8;

enum class Kind { Number, Text, Boolean, Error, Blank, FormulaNumber, FormulaText, FormulaBoolean };

struct Cell {
  explicit Cell(Kind k = Kind::Blank) : kind(k) {}
  Kind kind;
  double number = 0;
  std::string text;
  bool boolean = false;
  int error = 0;
  std::string formula;
  int format = 0;  // index into the test's formats, 0 for the default
  bool isFormula() const { return kind >= Kind::FormulaNumber; }
};

using Range = std::array<int, 4>;  // first row, last row, first column, last column

// What the sheet should hold. The rules where the books differ are each book's documented ones.
struct Model {
  bool xls;
  std::map<std::pair<int, int>, Cell> cells;
  std::vector<Range> merges;

  int formatAt(int r, int c) const {
    auto it = cells.find({r, c});
    return it == cells.end() ? 0 : it->second.format;
  }
  // setMerge: covered cells keep their values and empty ones become blanks. .xlsx: all but the
  // first take the first cell's format. .xls: the empty ones, the first included, take the
  // first cell's format when it holds a number, a text or a blank, else the default.
  void merge(const Range& m) {
    int format = formatAt(m[0], m[2]);
    if (xls) {
      auto first = cells.find({m[0], m[2]});
      if (first == cells.end() || !(first->second.kind == Kind::Number || first->second.kind == Kind::Text ||
                                    first->second.kind == Kind::Blank))
        format = 0;
    }
    for (int r = m[0]; r <= m[1]; ++r)
      for (int c = m[2]; c <= m[3]; ++c) {
        if (!xls && r == m[0] && c == m[2]) continue;
        auto it = cells.find({r, c});
        if (it == cells.end()) {
          Cell blank(Kind::Blank);
          blank.format = format;
          cells[{r, c}] = blank;
        } else if (!xls) {
          it->second.format = format;
        }
      }
  }
  // clear: the area's cells and every merged range that meets it go; .xls also empties the
  // blanks of each range that goes.
  void clear(const Range& a) {
    for (auto it = cells.begin(); it != cells.end();)
      it = inside(a, it->first.first, it->first.second) ? cells.erase(it) : std::next(it);
    std::vector<Range> kept;
    for (const Range& m : merges) {
      if (!meets(m, a)) {
        kept.push_back(m);
        continue;
      }
      if (!xls) continue;
      for (auto it = cells.begin(); it != cells.end();)
        it = inside(m, it->first.first, it->first.second) && it->second.kind == Kind::Blank ? cells.erase(it)
                                                                                            : std::next(it);
    }
    merges = kept;
  }
  // Rows (rows true) or columns from `first` on move by `count` (inserted) or are removed.
  // A merged range across an insertion is cut in two; the second part is a new range, which the
  // .xls book makes through setMerge. One that loses all its rows or columns goes.
  void shift(bool rows, int first, int count, bool insert) {
    std::map<std::pair<int, int>, Cell> moved;
    for (auto& [at, cell] : cells) {
      int r = at.first, c = at.second;
      int& v = rows ? r : c;
      if (insert) {
        if (v >= first) v += count;
      } else {
        if (v >= first && v < first + count) continue;
        if (v >= first + count) v -= count;
      }
      moved[{r, c}] = cell;
    }
    cells.swap(moved);
    const int lo = rows ? 0 : 2, hi = lo + 1, last = first + count - 1;
    std::vector<Range> kept, added;
    for (Range m : merges) {
      if (insert) {
        if (m[lo] >= first) {
          m[lo] += count;
          m[hi] += count;
        } else if (m[hi] >= first) {
          Range second = m;
          second[lo] = last + 1;
          second[hi] = m[hi] + count;
          m[hi] = first - 1;
          added.push_back(second);
        }
        kept.push_back(m);
      } else {
        if (m[lo] >= first && m[hi] <= last) continue;
        m[lo] = m[lo] < first ? m[lo] : (m[lo] > last ? m[lo] - count : first);
        m[hi] = m[hi] > last ? m[hi] - count : std::min(m[hi], first - 1);
        kept.push_back(m);
      }
    }
    for (const Range& m : added) {
      kept.push_back(m);
      if (xls) merge(m);
    }
    merges = kept;
  }
  static bool inside(const Range& a, int r, int c) { return r >= a[0] && r <= a[1] && c >= a[2] && c <= a[3]; }
  static bool meets(const Range& a, const Range& b) {
    return !(a[1] < b[0] || a[0] > b[1] || a[3] < b[2] || a[2] > b[3]);
  }
};

template <class Format>
class RandomEdits : public ::testing::Test {
protected:
  static constexpr bool kXls = std::is_same<Format, XlsBook>::value;

  // The formats are told apart by their number formats, which survive a save.
  struct Formats {
    std::vector<IFormatT<char>*> formats{nullptr};
    std::vector<int> numFormats{0};
    int indexOf(IFormatT<char>* f) const {
      if (!f) return -1;
      for (size_t i = 1; i < numFormats.size(); ++i)
        if (numFormats[i] == f->numFormat()) return int(i);
      return 0;
    }
  };

  // Every difference between the sheet and the model, one line each.
  static std::string differences(ISheetT<char>& s, const Model& m, const Formats& f) {
    std::string out;
    auto say = [&](int r, int c, const std::string& what) {
      out += "cell " + std::to_string(r) + "," + std::to_string(c) + ": " + what + "\n";
    };
    for (int r = 0; r < kRows + 6; ++r)
      for (int c = 0; c < kCols + 6; ++c) {
        auto it = m.cells.find({r, c});
        const CellType type = s.cellType(r, c);
        if (it == m.cells.end()) {
          if (type != CELLTYPE_EMPTY) say(r, c, "not empty");
          continue;
        }
        const Cell& x = it->second;
        if (s.isFormula(r, c) != x.isFormula()) {
          say(r, c, "formula or not");
          continue;
        }
        if (x.isFormula()) {
          const char* text = s.readFormula(r, c);
          if (!text || x.formula != text) say(r, c, std::string("formula ") + (text ? text : "(null)"));
        }
        switch (x.kind) {
          case Kind::Number:
          case Kind::FormulaNumber:
            if (type != CELLTYPE_NUMBER || s.readNum(r, c) != x.number) say(r, c, "number");
            break;
          case Kind::Text:
          case Kind::FormulaText: {
            const char* text = type == CELLTYPE_STRING ? s.readStr(r, c) : nullptr;
            if (!text || x.text != text) say(r, c, "text");
            break;
          }
          case Kind::Boolean:
          case Kind::FormulaBoolean:
            if (type != CELLTYPE_BOOLEAN || s.readBool(r, c) != x.boolean) say(r, c, "boolean");
            break;
          case Kind::Error:
            if (type != CELLTYPE_ERROR || s.readError(r, c) != x.error) say(r, c, "error");
            break;
          case Kind::Blank:
            if (type != CELLTYPE_BLANK) say(r, c, "not blank");
            break;
        }
        if (f.indexOf(s.cellFormat(r, c)) != x.format) say(r, c, "format");
      }
    std::vector<Range> got, want = m.merges;
    for (int i = 0; i < s.mergeSize(); ++i) {
      Range g{};
      if (s.merge(i, &g[0], &g[1], &g[2], &g[3])) got.push_back(g);
    }
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    if (got != want) out += "merged ranges\n";
    // The used range takes in every cell (rows of their own may widen it).
    for (auto& [at, cell] : m.cells)
      if (at.first < s.firstRow() || at.first >= s.lastRow() || at.second < s.firstCol() || at.second >= s.lastCol())
        say(at.first, at.second, "outside the used range");
    return out;
  }

  // What a save and a read must keep beyond the cells.
  static std::string layout(ISheetT<char>& s) {
    std::string out;
    char line[96];
    for (int r = 0; r < kRows + 8; ++r) {
      std::snprintf(line, sizeof line, "row %d %.2f %d\n", r, s.rowHeight(r), s.rowHidden(r));
      out += line;
    }
    for (int c = 0; c < kCols + 8; ++c) {
      std::snprintf(line, sizeof line, "col %d %.2f %d\n", c, s.colWidth(c), s.colHidden(c));
      out += line;
    }
    std::snprintf(line, sizeof line, "used %d-%d %d-%d\n", s.firstRow(), s.lastRow(), s.firstCol(), s.lastCol());
    return out + line;
  }

  // One seeded run; an empty result when the book kept to the model all along.
  std::string run(unsigned seed, int steps) {
    static const char* const kFormulas[] = {"1+2", "SUM(1,2)", "A1*2", "SUM(A1:B3)", "IF(TRUE,1,2)", "\"a\"&\"b\"", "$B$2-C3"};
    static const char* const kTexts[] = {"", "x", "hello world", "\xC3\xA9\xE2\x82\xAC", "line\nbreak", " lead"};
    static const ErrorType kErrors[] = {ERRORTYPE_NULL, ERRORTYPE_DIV0, ERRORTYPE_VALUE, ERRORTYPE_REF,
                                        ERRORTYPE_NAME, ERRORTYPE_NUM, ERRORTYPE_NA};
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    BookPtr<> book(Format::create());
    ISheetT<char>& s = *book->addSheet("S");
    Formats f;
    for (int i = 1; i <= 3; ++i) {
      f.formats.push_back(book->addFormat());
      f.numFormats.push_back(book->addCustomNumFormat(("0." + std::string(size_t(i), '0') + "\"u\"").c_str()));
      f.formats.back()->setNumFormat(f.numFormats.back());
    }
    Model m{kXls, {}, {}};
    std::string log;
    auto failed = [&](const std::string& when, const std::string& what) {
      return "seed " + std::to_string(seed) + ", " + when + ":\n" + what + "edits:\n" + log;
    };
    for (int step = 0; step < steps; ++step) {
      const int r = pick(kRows), c = pick(kCols), fi = pick(4);
      IFormatT<char>* format = f.formats[size_t(fi)];
      // A write without a format keeps the cell's own.
      const int kept = fi ? fi : m.formatAt(r, c);
      auto put = [&](bool ok, Cell cell) {
        cell.format = kept;
        if (ok) m.cells[{r, c}] = cell;
      };
      char edit[160];
      bool ok = true;
      switch (pick(20)) {
        case 0: {
          Cell x(Kind::Number);
          x.number = pick(2) ? pick(1000) : double(random()) / 7 * (pick(2) ? 1 : -1);
          put(ok = s.writeNum(r, c, x.number, format), x);
          std::snprintf(edit, sizeof edit, "writeNum(%d, %d, %.17g, format %d)", r, c, x.number, fi);
          break;
        }
        case 1: {
          Cell x(Kind::Text);
          x.text = kTexts[pick(6)];
          put(ok = s.writeStr(r, c, x.text.c_str(), format), x);
          std::snprintf(edit, sizeof edit, "writeStr(%d, %d, \"%s\", format %d)", r, c, x.text.c_str(), fi);
          break;
        }
        case 2: {
          Cell x(Kind::Boolean);
          x.boolean = pick(2);
          put(ok = s.writeBool(r, c, x.boolean, format), x);
          std::snprintf(edit, sizeof edit, "writeBool(%d, %d, %d, format %d)", r, c, x.boolean, fi);
          break;
        }
        case 3: {
          Cell x(Kind::Error);
          x.error = kErrors[pick(7)];
          put(ok = s.writeError(r, c, ErrorType(x.error), format), x);
          std::snprintf(edit, sizeof edit, "writeError(%d, %d, %d, format %d)", r, c, x.error, fi);
          break;
        }
        case 4: {
          Cell x(Kind::Blank);
          x.format = fi ? fi : 1;
          ok = s.writeBlank(r, c, f.formats[size_t(x.format)]);
          if (ok) m.cells[{r, c}] = x;
          std::snprintf(edit, sizeof edit, "writeBlank(%d, %d, format %d)", r, c, x.format);
          break;
        }
        case 5:
        case 6:
        case 7: {
          const int which = pick(3);
          Cell x(which == 0 ? Kind::FormulaNumber : which == 1 ? Kind::FormulaText : Kind::FormulaBoolean);
          x.formula = kFormulas[pick(7)];
          x.number = pick(100);
          x.text = kTexts[pick(6)];
          x.boolean = pick(2);
          const char* e = x.formula.c_str();
          ok = which == 0   ? s.writeFormulaNum(r, c, e, x.number, format)
               : which == 1 ? s.writeFormulaStr(r, c, e, x.text.c_str(), format)
                            : s.writeFormulaBool(r, c, e, x.boolean, format);
          put(ok, x);
          std::snprintf(edit, sizeof edit, "writeFormula%s(%d, %d, %s, format %d)",
                        which == 0 ? "Num" : which == 1 ? "Str" : "Bool", r, c, e, fi);
          break;
        }
        case 8: {
          const Range a{r, r + pick(3), c, c + pick(3)};
          if ((ok = s.clear(a[0], a[1], a[2], a[3]))) m.clear(a);
          std::snprintf(edit, sizeof edit, "clear(%d, %d, %d, %d)", a[0], a[1], a[2], a[3]);
          break;
        }
        case 9: {
          const int r2 = pick(kRows), c2 = pick(kCols);
          const bool source = m.cells.count({r, c}) != 0;
          ok = s.copyCell(r, c, r2, c2);
          std::snprintf(edit, sizeof edit, "copyCell(%d, %d, %d, %d)", r, c, r2, c2);
          if (ok != source) return failed(edit, "copyCell answered " + std::to_string(ok) + "\n");
          if (ok) m.cells[{r2, c2}] = m.cells[{r, c}];
          break;
        }
        case 10:
        case 11:
        case 12:
        case 13: {
          const bool rows = pick(2), insert = pick(2);
          const int first = rows ? r : c, count = 1 + pick(2), last = first + count - 1;
          ok = rows ? (insert ? s.insertRow(first, last) : s.removeRow(first, last))
                    : (insert ? s.insertCol(first, last) : s.removeCol(first, last));
          if (ok) m.shift(rows, first, count, insert);
          std::snprintf(edit, sizeof edit, "%s%s(%d, %d)", insert ? "insert" : "remove", rows ? "Row" : "Col", first, last);
          break;
        }
        case 14: {
          const Range a{r, r + pick(3), c, c + pick(2)};
          bool overlaps = false;
          for (const Range& x : m.merges) overlaps = overlaps || Model::meets(x, a);
          ok = s.setMerge(a[0], a[1], a[2], a[3]);
          std::snprintf(edit, sizeof edit, "setMerge(%d, %d, %d, %d)", a[0], a[1], a[2], a[3]);
          if (ok == overlaps) return failed(edit, "setMerge answered " + std::to_string(ok) + "\n");
          if (ok) {
            m.merges.push_back(a);
            m.merge(a);
          }
          break;
        }
        case 15: {
          ok = s.delMerge(r, c);
          std::snprintf(edit, sizeof edit, "delMerge(%d, %d)", r, c);
          for (size_t i = 0; ok && i < m.merges.size(); ++i)
            if (Model::inside(m.merges[i], r, c)) {
              m.merges.erase(m.merges.begin() + long(i));
              break;
            }
          break;
        }
        case 16: {
          static const double kHeights[] = {5, 12.75, 15, 20, 30.5};
          const double h = kHeights[pick(5)];
          const bool hidden = pick(4) == 0;
          ok = s.setRow(r, h, nullptr, hidden);
          std::snprintf(edit, sizeof edit, "setRow(%d, %g, no format, %d)", r, h, hidden);
          break;
        }
        case 17: {
          static const double kWidths[] = {2, 8.43, 10, 15.5};
          const double w = kWidths[pick(4)];
          const bool hidden = pick(4) == 0;
          const int last = c + pick(2);
          ok = s.setCol(c, last, w, nullptr, hidden);
          std::snprintf(edit, sizeof edit, "setCol(%d, %d, %g, no format, %d)", c, last, w, hidden);
          break;
        }
        case 18: {
          const bool hidden = pick(2);
          ok = s.setRowHidden(r, hidden);
          std::snprintf(edit, sizeof edit, "setRowHidden(%d, %d)", r, hidden);
          break;
        }
        default: {
          const bool hidden = pick(2);
          ok = s.setColHidden(c, hidden);
          std::snprintf(edit, sizeof edit, "setColHidden(%d, %d)", c, hidden);
          break;
        }
      }
      log += std::string(edit) + (ok ? "\n" : std::string(" refused: ") + book->errorMessage() + "\n");
      const std::string wrong = differences(s, m, f);
      if (!wrong.empty()) return failed("after " + std::string(edit), wrong);
    }
    const std::string before = layout(s);
    const char* data = nullptr;
    unsigned size = 0;
    if (!book->saveRaw(&data, &size)) return failed("save", std::string(book->errorMessage()) + "\n");
    std::string wrong = differences(s, m, f) + (layout(s) == before ? "" : "layout changed by the save\n");
    if (!wrong.empty()) return failed("after the save", wrong);
    BookPtr<> back(Format::create());
    if (!back->loadRaw(data, size)) return failed("read back", std::string(back->errorMessage()) + "\n");
    ISheetT<char>& read = *back->getSheet(0);
    wrong = differences(read, m, f);
    const std::string after = layout(read);
    if (after != before) wrong += "layout read back:\n" + after + "layout before the save:\n" + before;
    return wrong.empty() ? "" : failed("read back", wrong);
  }
};
TYPED_TEST_SUITE(RandomEdits, BothFormatTypes, BothFormatNames);

TYPED_TEST(RandomEdits, TheBookKeepsToTheModelThroughSaveAndRead) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const std::string wrong = this->run(seed, 80);
    ASSERT_EQ(wrong, "");
  }
}

}  // namespace
