// The OfficeArt property tables (FOPT 0xF00B, SecondaryFOPT 0xF121, TertiaryFOPT 0xF122): a list
// of 6-byte property entries followed by the complex data of the complex properties. Tables
// are read and written back entry for entry; the complex data travels as one block.
#pragma once

#include <vector>

#include "biff/drawing/OfficeArtRecord.h"

namespace korvo {

// The property identifier word: opid (bits 0-13), fBid (14), fComplex (15).
class OfficeArtFOPTEOPID {
public:
  OfficeArtFOPTEOPID() = default;
  // An opid of 0x4000 or more throws "error in OfficeArtFOPTEOPID".
  OfficeArtFOPTEOPID(u16 opid, bool fBid, bool fComplex);

  u16 opid() const { return word_ & 0x3FFF; }
  bool fBid() const { return (word_ & 0x4000) != 0; }
  bool fComplex() const { return (word_ & 0x8000) != 0; }
  u16 word() const { return word_; }

  u64 read(Xls& xls, u16& remaining);
  u64 write(Xls& xls, u16& remaining) const;

private:
  u16 word_ = 0;
};

// One property: the identifier word and a 32-bit value (the byte count of its complex data for
// a complex property).
class OfficeArtFOPTE {
public:
  OfficeArtFOPTE() = default;
  OfficeArtFOPTE(OfficeArtFOPTEOPID opid, int32_t op) : opid_(opid), op_(op) {}

  OfficeArtFOPTEOPID opid() const { return opid_; }
  void setOpid(OfficeArtFOPTEOPID opid) { opid_ = opid; }
  int32_t op() const { return op_; }
  void setOp(int32_t op) { op_ = op; }

  // Steps into a following Continue record after each field, so the next read starts inside it.
  u64 read(Xls& xls, u16& remaining);
  // Either field may be split over two records.
  u64 write(Xls& xls, u16& remaining) const;

private:
  OfficeArtFOPTEOPID opid_;
  int32_t op_ = 0;
};

// The property list of one table: the entries in file order and the complex data of all
// complex properties concatenated, as they follow the entries in the file.
class OfficeArtRGFOPTE {
public:
  OfficeArtRGFOPTE() = default;
  // The list of a picture frame showing picture `pib` (1-based in the picture store).
  explicit OfficeArtRGFOPTE(int32_t pib);

  // Appends the entry and its complex bytes; returns 6 + their count.
  u64 addProperty(const OfficeArtFOPTE& entry, const std::vector<u8>& complex);
  void clear();
  // Prepares reading `count` entries from a table of `len` data bytes; a len smaller than
  // 6 x count throws "error in record OfficeArtRGFOPTE".
  void setParam(u32 count, u32 len);

  u64 read(Xls& xls, u16& remaining);
  u64 write(Xls& xls, u16& remaining) const;
  u64 size() const { return 6 * u64(entries.size()) + complex.size(); }

  std::vector<OfficeArtFOPTE> entries;
  std::vector<char> complex;

private:
  // Complex bytes that setParam announced for the next read.
  u64 pendingComplex_ = 0;
};

template <u16 Type>
class OfficeArtFOPTBase : public OfficeArtRecord<3, 3, 0, Type, 0> {
public:
  // Absent, length recomputed, ver 3, instance 0, an empty list.
  OfficeArtFOPTBase() { this->absent = true; }

  OfficeArtRecordBase* clone() const override { return new OfficeArtFOPTBase(*this); }
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return this->absent ? 0 : 8 + list.size(); }

  // Appends a property, counts it in the header's instance and makes the table present.
  u64 addProperty(const OfficeArtFOPTE& entry, const std::vector<u8>& complex);
  // Empties the list and sets the instance to 0.
  void clear();

  OfficeArtRGFOPTE list;
};

using OfficeArtFOPT = OfficeArtFOPTBase<OfficeArtType::kFOPT>;
using OfficeArtSecondaryFOPT = OfficeArtFOPTBase<OfficeArtType::kSecondaryFOPT>;
using OfficeArtTertiaryFOPT = OfficeArtFOPTBase<OfficeArtType::kTertiaryFOPT>;

}  // namespace korvo
