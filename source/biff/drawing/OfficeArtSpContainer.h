// One shape of a sheet drawing: the shape container (0xF004) with the records inside it that the
// library models, in their one order: group coordinates, the shape record, the property list
// reference, the three property tables, the child anchor, the sheet anchor, the client data and
// client text box records, and a second secondary and tertiary table. Each member is present or
// absent on its own, also when the container's own header is absent: that is how the second
// piece of a shape split over two MsoDrawing records (a comment's client text box) is held.
// Records inside a shape that no member takes are kept in their place among the members.
#pragma once

#include <array>

#include "core/kverror.h"
#include "biff/drawing/OfficeArtFOPTBase.h"
#include "biff/drawing/OfficeArtUnknownRecord.h"

namespace korvo {

// A record with a fixed body of `Len` bytes, kept as read. The body is read and written with the
// Continue-aware transfers, so a record boundary may fall anywhere inside it.
template <u8 Mask, u8 Ver, u16 Inst, u16 Type, u32 Len>
class OfficeArtFixed : public OfficeArtRecord<Mask, Ver, Inst, Type, Len> {
public:
  OfficeArtFixed() { this->absent = true; }

  OfficeArtRecordBase* clone() const override { return new OfficeArtFixed(*this); }
  u64 read(Xls& xls, u16& remaining) override {
    if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
    const long got = xls.readWithContinueRecords(reinterpret_cast<char*>(body.data()), Len, remaining);
    if (got != long(Len) || xls.eof()) throw kverror("OfficeArtDgContainer: file is corrupt");
    return 8 + Len;
  }
  u64 write(Xls& xls, u16& remaining) override {
    if (this->absent) return 0;
    const u64 n = OfficeArtRecordBase::write(xls, remaining);
    writePieces(xls, remaining, reinterpret_cast<const char*>(body.data()), Len);
    return n + Len;
  }
  u64 size() const override { return this->absent ? 0 : 8 + Len; }

  u16 get16(size_t at) const { return le::get<u16>(reinterpret_cast<const char*>(body.data()) + at); }
  u32 get32(size_t at) const { return le::get<u32>(reinterpret_cast<const char*>(body.data()) + at); }
  void set16(size_t at, u16 v) { le::put<u16>(reinterpret_cast<char*>(body.data()) + at, v); }
  void set32(size_t at, u32 v) { le::put<u32>(reinterpret_cast<char*>(body.data()) + at, v); }
  // Makes the record present with a length recomputed on writing.
  void make() {
    this->absent = false;
    this->recomputeLength = true;
  }

  std::array<u8, Len> body{};
};

// The cell anchor of a shape: top-left and bottom-right cells, each with an offset in 1/1024 of
// the column width and 1/256 of the row height.
struct OfficeArtCoord {
  u16 colL = 0, dxL = 0, rwT = 0, dyT = 0, colR = 0, dxR = 0, rwB = 0, dyB = 0;

  bool operator==(const OfficeArtCoord& o) const {
    return colL == o.colL && dxL == o.dxL && rwT == o.rwT && dyT == o.dyT && colR == o.colR &&
           dxR == o.dxR && rwB == o.rwB && dyB == o.dyB;
  }
};

// The shape record: the shape type is the header's instance (0 group patriarch, 75 picture
// frame, 202 text box); the body is the shape id and the shape flags.
class OfficeArtFSP : public OfficeArtFixed<11, 2, 0, OfficeArtType::kFSP, 8> {
public:
  OfficeArtFSP() = default;
  OfficeArtFSP(u16 shapeType, u32 spid, u32 flags);
  OfficeArtRecordBase* clone() const override { return new OfficeArtFSP(*this); }
  u32 spid() const { return get32(0); }
  u32 flags() const { return get32(4); }
  void setSpid(u32 spid) { set32(0, spid); }
  void setFlags(u32 flags) { set32(4, flags); }
  bool haveAnchor() const { return (flags() & 0x0200) != 0; }
};

// Group coordinates (four i32), carried unchanged.
using OfficeArtFSPGR = OfficeArtFixed<15, 1, 0, OfficeArtType::kFSPGR, 16>;
// The child anchor (four i32), carried unchanged.
using OfficeArtChildAnchor = OfficeArtFixed<15, 0, 0, OfficeArtType::kChildAnchor, 16>;

// The property list reference: one u32 that is never split over a Continue record.
class OfficeArtFPSPL : public OfficeArtFixed<15, 0, 0, OfficeArtType::kFPSPL, 4> {
public:
  OfficeArtRecordBase* clone() const override { return new OfficeArtFPSPL(*this); }
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
};

// The sheet anchor: flags (bit 0 move, bit 1 size), then the coordinates.
class OfficeArtClientAnchorSheet : public OfficeArtFixed<15, 0, 0, OfficeArtType::kClientAnchor, 18> {
public:
  OfficeArtClientAnchorSheet() = default;
  explicit OfficeArtClientAnchorSheet(const OfficeArtCoord& coord) { init(coord); }
  OfficeArtRecordBase* clone() const override { return new OfficeArtClientAnchorSheet(*this); }
  // Present, flags 0, the coordinates; the header's length and recompute flag stay.
  void init(const OfficeArtCoord& coord);
  OfficeArtCoord coord() const;
  u16 flags() const { return get16(0); }
  void setMove() { set16(0, u16(flags() | 1)); }
  void setSize() { set16(0, u16(flags() | 2)); }
  u16 col() const { return get16(2); }
  u16 row() const { return get16(6); }
};

// The client data and client text box records: a header and nothing else.
using OfficeArtClientData = OfficeArtRecord<15, 0, 0, OfficeArtType::kClientData, 0>;
using OfficeArtClientTextbox = OfficeArtRecord<15, 0, 0, OfficeArtType::kClientTextbox, 0>;

class OfficeArtSpContainer : public OfficeArtRecord<3, 15, 0, OfficeArtType::kSpContainer, 0> {
public:
  // Every member absent, the own header too.
  OfficeArtSpContainer();
  // A group patriarch: group coordinates 0, 0, 0, 0 and the shape record (type 0, flags 0x0005).
  explicit OfficeArtSpContainer(u32 spid);
  // A picture frame (type 75, flags 0x0A00) showing picture `pib` of the store, anchored at
  // `coord`, with its client data.
  OfficeArtSpContainer(u32 spid, int pib, const OfficeArtCoord& coord);

  OfficeArtRecordBase* clone() const override { return new OfficeArtSpContainer(*this); }
  // The own header and every member, each through the try-read: missing members stay absent.
  // While a shape read with its own header still owes bytes and no member takes the record
  // there, that record is kept in its place; one longer than the bytes the shape still owes
  // fails with "error in record OfficeArtSpContainer". Returns the bytes read, 0 when nothing of
  // a shape is there.
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override;

  // Makes this (default-constructed) container the text box of a cell comment: shape type 202,
  // the comment's nine properties, the anchor and the client data. The client text box goes into
  // the next fragment; the caller sets this container's length.
  void initForComment(u32 spid, const OfficeArtCoord& coord);
  bool haveAnchor() const { return !fsp.absent && fsp.haveAnchor(); }
  // The blip id of the primary table's 0x0104 property; 0xFFFFFFFF when there is none.
  u32 pib() const;
  // The property lists of the five tables, present or not.
  std::array<OfficeArtRGFOPTE*, 5> propertyLists() {
    return {&fopt.list, &secondaryFopt.list, &tertiaryFopt.list, &secondaryFopt2.list, &tertiaryFopt2.list};
  }
  std::array<const OfficeArtRGFOPTE*, 5> propertyLists() const {
    return {&fopt.list, &secondaryFopt.list, &tertiaryFopt.list, &secondaryFopt2.list, &tertiaryFopt2.list};
  }

  OfficeArtFSPGR fspgr;
  OfficeArtFSP fsp;
  OfficeArtFPSPL fpspl;
  OfficeArtFOPT fopt;
  OfficeArtSecondaryFOPT secondaryFopt;
  OfficeArtTertiaryFOPT tertiaryFopt;
  OfficeArtChildAnchor childAnchor;
  OfficeArtClientAnchorSheet clientAnchor;
  OfficeArtClientData clientData;
  OfficeArtClientTextbox clientTextbox;
  OfficeArtSecondaryFOPT secondaryFopt2;
  OfficeArtTertiaryFOPT tertiaryFopt2;
  OfficeArtKeptRecords kept;  // slots: the indexes of the members above, from fspgr (0)

private:
  // The members in their one order, for the loops of read, write and size.
  std::array<OfficeArtRecordBase*, 12> members();
  std::array<const OfficeArtRecordBase*, 12> members() const;
};

}  // namespace korvo
