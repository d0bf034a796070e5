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
template <class Self, class Walk>
void SIIndexBlock<C>::grammar(Self& self, Walk& walk) {
  walk.part(self.siIndex);
  walk.list(self.cells, 0, [&] { return NumberBlock<C>(self.biff5, self.pool); });
}

template <class C>
SeriesData<C>::SeriesData(bool biff5, MemPool* pool) : dimensions(biff5), biff5(biff5), pool(pool) {
  // The order of numIndex every chart read from a file has; a kind for every cell, so that the
  // data can be written.
  dimensions.set(0, 5, 0, 1);
  for (u16 numIndex : {u16(2), u16(1), u16(3)}) {
    SIIndexBlock<C> block(biff5, pool);
    block.siIndex.setValue(numIndex);
    for (u16 row = 0; row < 5; ++row) {
      NumberBlock<C> cell(biff5, pool);
      cell.kind = Number::kId;
      cell.number.setRow(row);
      block.addNumberBlock(cell);
    }
    blocks.push_back(block);
  }
}

namespace {

// The sheet's Dimensions record writes the BIFF8 layout (32-bit rows); the cached data of a
// BIFF5 chart keep the BIFF5 layout (16-bit rows, 10 bytes), so that what the model writes of a
// BIFF5 substream reads back as it was read.
long writeDimensions(Xls& xls, const Dimensions& dimensions, bool biff5) {
  if (!biff5) return dimensions.write(xls);
  long n = writeHeader(xls, Dimensions::kId, 10, Dimensions::kName);
  n += xls.writeInt16(u16(dimensions.firstRow())) + xls.writeInt16(u16(dimensions.lastRow()));
  n += xls.writeInt16(dimensions.firstCol()) + xls.writeInt16(dimensions.lastCol());
  return n + xls.writeInt16(0);
}

}  // namespace

template <class C>
template <class Self, class Walk>
void SeriesData<C>::grammar(Self& self, Walk& walk) {
  if constexpr (Walk::kReading) {
    walk.part(self.dimensions);
  } else {
    walk.add(writeDimensions(walk.xls(), self.dimensions, self.biff5));
  }
  // Exactly three index blocks.
  walk.fresh(self.blocks, [&] { return std::vector<SIIndexBlock<C>>(3, SIIndexBlock<C>(self.biff5, self.pool)); });
  for (size_t i = 0; i < self.blocks.size(); ++i) {
    walk.place(0, i);
    walk.part(self.blocks[i]);
  }
}

template <class C>
long SIIndexBlock<C>::read(Xls& xls) { return readBlock(xls, *this); }
template <class C>
long SIIndexBlock<C>::write(Xls& xls) const { return writeBlock(xls, *this); }
template <class C>
long SeriesData<C>::read(Xls& xls) { return readBlock(xls, *this); }
template <class C>
long SeriesData<C>::write(Xls& xls) const { return writeBlock(xls, *this); }

template struct NumberBlock<char>;
template struct NumberBlock<wchar_t>;
template struct SIIndexBlock<char>;
template struct SIIndexBlock<wchar_t>;
template struct SeriesData<char>;
template struct SeriesData<wchar_t>;

}  // namespace chart
}  // namespace korvo
