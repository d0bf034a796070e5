// The drawing group (0xF000) of an .xls book: the drawing-group block, the picture store, the
// default properties, the recent and split-menu colours, and whatever bytes follow them, kept
// as read. Carried by the MsoDrawingGroup record 0x00EB and its Continue records.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtBStoreContainer.h"
#include "biff/drawing/OfficeArtColorMRUContainer.h"
#include "biff/drawing/OfficeArtFDGGBlock.h"
#include "biff/drawing/OfficeArtFOPTBase.h"
#include "biff/drawing/OfficeArtSplitMenuColorContainer.h"

namespace korvo {

class OfficeArtDggContainer : public OfficeArtRecord<7, 15, 0, OfficeArtType::kDggContainer, 0> {
public:
  OfficeArtDggContainer() { store.reset(); }

  OfficeArtRecordBase* clone() const override { return new OfficeArtDggContainer(*this); }
  // A data start other than a container header throws "error in record OfficeArtDggContainer".
  // The members are read in their fixed order, each left absent when it is not there; the
  // bytes after them, up to the end of the drawing group's last Continue record, are kept.
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override;

  // Back to the constructed state.
  void reset();
  // The default drawing group of a book's first comment or picture, when no block was read or
  // built yet: the block, three default properties and the split-menu colours; no store.
  void init();
  // Appends the data of a further record that carries the drawing group on (another 0x00EB,
  // `length` bytes) and of the Continue records after it to the kept bytes.
  void readMore(Xls& xls, u16 length);

  OfficeArtFDGGBlock block;
  OfficeArtBStoreContainer store;
  OfficeArtFOPT fopt;
  OfficeArtTertiaryFOPT tertiaryFopt;
  OfficeArtColorMRUContainer colorMru;
  OfficeArtSplitMenuColorContainer splitColors;
  std::vector<char> rawTail;

private:
  // Reads what is left of the current record and of every Continue record after it.
  void readTail(Xls& xls, u16& remaining);
};

}  // namespace korvo
