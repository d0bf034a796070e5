// The objects of an .xlsx sheet that live in parts of their own and are reached through the
// sheet's relationships: its tables.
#include "api/Guard.h"
#include "api/kverror.h"
#include "xml/book/Relationships.h"
#include "xml/objects/Table.h"
#include "xml/sheet/XMLSheetImplT.h"

namespace korvo {

template <class C, class Tag>
int XMLSheetImplT<C, Tag>::tableSize() const {
  return guarded(msg(), 0, [&] {
    const Worksheet& ws = this->root;
    // The elements, not `count`: table() takes exactly the indexes below this.
    return ws.isset_tableParts() ? int(ws.get_tableParts().size_tablePart()) : 0;
  });
}

template <class C, class Tag>
const C* XMLSheetImplT<C, Tag>::table(int index, int* rowFirst, int* rowLast, int* colFirst, int* colLast,
                                      int* headerRowCount, int* totalsRowCount) {
  return guarded(msg(), static_cast<const C*>(nullptr), [&]() -> const C* {
    const Worksheet& ws = this->root;
    if (!ws.isset_tableParts() || index < 0 || size_t(index) >= ws.get_tableParts().size_tablePart())
      throw kverror("index is out of range");
    if (!getRelationships()) throw kverror("sheet relationships is not found");
    const std::wstring path = partPath(ws.get_tableParts().get_tablePart(size_t(index)).get_id());
    Table<Tag>* t = path.empty() ? nullptr : book_->template partAt<Table<Tag>>(path);
    if (!t) throw kverror("table is not found");
    int rf = 0, cf = 0, rl = 0, cl = 0;
    parseRef(t->ref(), &rf, &cf, &rl, &cl);
    setArea(rowFirst, rowLast, colFirst, colLast, rf, rl, cf, cl);
    setOut(headerRowCount, t->headerRowCount());
    setOut(totalsRowCount, t->totalsRowCount());
    return tc(t->name());
  });
}

template class XMLSheetImplT<char, excelNormal_tag>;
template class XMLSheetImplT<wchar_t, excelNormal_tag>;
template class XMLSheetImplT<char, excelStrict_tag>;
template class XMLSheetImplT<wchar_t, excelStrict_tag>;

}  // namespace korvo
