#include "biff/chart/SeriesData.h"

namespace korvo {
namespace chart {

template <class C>
long NumberBlock<C>::read(Xls& xls) {
  const u16 id = xls.peekInt16();
  switch (id) {
    case Blank::kId: kind = id; return blank.read(xls);
    case Number::kId: kind = id; return number.read(xls);
    case Label<C>::kId: kind = id; return label.read(xls);
    case BoolErr::kId: kind = id; return boolErr.read(xls);
    default: throw kverror("NumberBlock: unexpected record");
  }
}

template <class C>
long NumberBlock<C>::write(Xls& xls) const {
  switch (kind) {
    case Blank::kId: return blank.write(xls);
    case Number::kId: return number.write(xls);
    case Label<C>::kId: return label.write(xls);
    case BoolErr::kId: return boolErr.write(xls);
    default: throw kverror("NumberBlock: unexpected record");
  }
}

template <class C>
long SIIndexBlock<C>::read(Xls& xls) {
  raw.clear();
  long n = siIndex.read(xls);
  return n + readList(xls, cells, raw, 0, [this] { return NumberBlock<C>(biff5, pool); });
}

template <class C>
long SIIndexBlock<C>::write(Xls& xls) const {
  return siIndex.write(xls) + writeList(xls, cells, raw, 0);
}

template <class C>
SeriesData<C>::SeriesData(bool biff5, MemPool* pool) : dimensions(biff5), biff5(biff5), pool(pool) {
  // The order of numIndex every chart read from a file has; a kind for every cell, so that the
  // data can be written.
  dimensions.set(0, 5, 0, 1);
  for (u16 numIndex : {u16(2), u16(1), u16(3)}) {
    SIIndexBlock<C> block(biff5, pool);
    block.siIndex.numIndex = numIndex;
    for (u16 row = 0; row < 5; ++row) {
      NumberBlock<C> cell(biff5, pool);
      cell.kind = Number::kId;
      cell.number.setRow(row);
      block.addNumberBlock(cell);
    }
    blocks.push_back(block);
  }
}

template <class C>
long SeriesData<C>::read(Xls& xls) {
  raw.clear();
  long n = dimensions.read(xls);
  blocks.clear();
  for (size_t i = 0; i < 3; ++i) {
    n += raw.take(xls, slot(0, i));
    SIIndexBlock<C> block(biff5, pool);
    n += block.read(xls);
    blocks.push_back(block);
  }
  return n;
}

template <class C>
long SeriesData<C>::write(Xls& xls) const {
  long n = dimensions.write(xls);
  for (size_t i = 0; i < blocks.size(); ++i) n += raw.put(xls, slot(0, i)) + blocks[i].write(xls);
  return n;
}

template struct NumberBlock<char>;
template struct NumberBlock<wchar_t>;
template struct SIIndexBlock<char>;
template struct SIIndexBlock<wchar_t>;
template struct SeriesData<char>;
template struct SeriesData<wchar_t>;

}  // namespace chart
}  // namespace korvo
