// Read access to the tables of an .xls sheet, over its table-feature groups.
#include "core/Guard.h"
#include "biff/sheet/SheetImplT.h"
#include "core/OutParams.h"

namespace korvo {

// Sums over the groups, so valid indexes for table() run from 0 to this result minus 1.
template <class C>
int SheetImplT<C>::tableSize() const {
  setOk(message());
  size_t n = 0;
  for (const Feat11& group : feat11_) n += group.tables().size();
  return int(n);
}

// The index counts through the groups in order: with groups of 2 and 3 tables, index 3 skips the
// first and becomes 1 in the second. The returned name points into textBuffer_, so it holds only
// until that buffer next changes.
template <class C>
const C* SheetImplT<C>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                              int* headerRowCount, int* totalsRowCount) {
  return guarded<const C*>(message(), nullptr, [&]() -> const C* {
    if (index >= 0) {
      size_t i = size_t(index);
      for (const Feat11& group : feat11_) {
        if (i >= group.tables().size()) {
          i -= group.tables().size();
          continue;
        }
        const TableFeature& t = group.tables()[i];
        giveRange(rowFirst, rowLast, colFirst, colLast, t.range.rwFirst, t.range.rwLast, t.range.colFirst,
                  t.range.colLast);
        give(headerRowCount, t.crwHeader);
        give(totalsRowCount, t.crwTotals);
        textBuffer_.assign(t.name.c_str());
        return textBuffer_.template c_str<C>();
      }
    }
    // Reached by a negative index or one past the last table, with no output written.
    throw kverror("index is out of range");
  });
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
