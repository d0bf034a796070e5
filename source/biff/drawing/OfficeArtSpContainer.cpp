/*
 * Builds, reads and writes one shape as a container header followed by twelve optional member
 * records. Reading moves a cursor through the members in order, and a record none of them takes is
 * kept under the cursor's index. Writing puts the kept records back at those indexes between the
 * members, and the size adds up the same pieces. The container's own length is not recomputed here
 * by default, so whoever builds a shape sets it before writing.
 */
#include "biff/drawing/OfficeArtSpContainer.h"

namespace korvo {

OfficeArtFSP::OfficeArtFSP(u16 shapeType, u32 spid, u32 flags) {
  // The shape type can live in the instance because mask 11 compares ver, type and len but not the
  // instance.
  header.setInstance(shapeType);
  setSpid(spid);
  setFlags(flags);
  make();
}

u64 OfficeArtFPSPL::read(Xls& xls, u16& remaining) {
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  if (remaining < 4) throw kverror(recordError("OfficeArtFPSPL"));
  if (xls.read(reinterpret_cast<char*>(body.data()), 4) != 4 || xls.eof())
    throw kverror(recordError("OfficeArtFPSPL"));
  // The plain read does not take `remaining`, so it is reduced by hand to stay in step with the
  // stream.
  remaining = static_cast<u16>(remaining - 4);
  return 12;
}

u64 OfficeArtFPSPL::write(Xls& xls, u16& remaining) {
  if (absent) return 0;
  const u64 n = OfficeArtRecordBase::write(xls, remaining);
  if (remaining < 4) throw kverror(recordError("OfficeArtFPSPL"));
  xls.write(reinterpret_cast<const char*>(body.data()), 4);
  remaining = static_cast<u16>(remaining - 4);
  return n + 4;
}

void OfficeArtClientAnchorSheet::init(const OfficeArtCoord& c) {
  header.setVer(0);
  header.setInstance(0);
  header.setType(OfficeArtType::kClientAnchor);
  set16(0, 0);
  const u16 v[8] = {c.colL, c.dxL, c.rwT, c.dyT, c.colR, c.dxR, c.rwB, c.dyB};
  // Fills offsets 2 to 16 of the 18-byte body; `coord` reads them back in this same order.
  for (size_t i = 0; i < 8; ++i) set16(2 + 2 * i, v[i]);
  absent = false;
}

OfficeArtCoord OfficeArtClientAnchorSheet::coord() const {
  return OfficeArtCoord{get16(2), get16(4), get16(6), get16(8), get16(10), get16(12), get16(14), get16(16)};
}

OfficeArtSpContainer::OfficeArtSpContainer() {
  absent = true;
  // These two are plain header records, which start out present; the other members make themselves
  // absent.
  clientData.absent = true;
  clientTextbox.absent = true;
  recomputeLength = false;
}

OfficeArtSpContainer::OfficeArtSpContainer(u32 spid) : OfficeArtSpContainer() {
  absent = false;
  fspgr.make();
  fsp = OfficeArtFSP(0, spid, 0x0005);
}

OfficeArtSpContainer::OfficeArtSpContainer(u32 spid, int pib, const OfficeArtCoord& coord) : OfficeArtSpContainer() {
  absent = false;
  fsp = OfficeArtFSP(75, spid, 0x0A00);
  fopt.list = OfficeArtRGFOPTE(pib);
  // Assigning the list bypasses addProperty, which would have counted, so the instance is set to
  // its two entries here.
  fopt.header.setInstance(2);
  fopt.absent = false;
  fopt.recomputeLength = true;
  clientAnchor = OfficeArtClientAnchorSheet(coord);
  clientAnchor.recomputeLength = true;
  clientData.absent = false;
}

// The order is the file order and also the slot numbering of `kept`; both overloads must list the
// members alike.
std::array<OfficeArtRecordBase*, 12> OfficeArtSpContainer::members() {
  return {&fspgr, &fsp, &fpspl, &fopt, &secondaryFopt, &tertiaryFopt, &childAnchor, &clientAnchor, &clientData,
          &clientTextbox, &secondaryFopt2, &tertiaryFopt2};
}

std::array<const OfficeArtRecordBase*, 12> OfficeArtSpContainer::members() const {
  return {&fspgr, &fsp, &fpspl, &fopt, &secondaryFopt, &tertiaryFopt, &childAnchor, &clientAnchor, &clientData,
          &clientTextbox, &secondaryFopt2, &tertiaryFopt2};
}

u64 OfficeArtSpContainer::read(Xls& xls, u16& remaining) {
  kept.clear();
  u64 n = OfficeArtRecordBase::read(xls, remaining);
  const auto list = members();
  size_t next = 0;  // the first member not read yet
  for (;;) {
    u64 bytes = 0;
    size_t k = next;
    // The increment runs before `bytes` is tested again, so k ends one past the member that was
    // read: after `fsp` (index 1) it is 2. The loop ends only after a pass in which all members
    // left were tried and marked absent, so nothing stale survives a repeated read.
    for (; k < list.size() && bytes == 0; ++k) bytes = list[k]->read(xls, remaining);
    if (bytes > 0) {
      n += bytes;
      next = k;
      continue;
    }
    // A piece without its header does not know where its shape ends: nothing more is its own.
    const u64 end = 8 + u64(header.len());
    // With len 100 and 60 bytes read, end is 108 and the next unknown record may take up to 48.
    if (absent || n >= end) break;
    std::unique_ptr<OfficeArtUnknownRecord> record =
        readUnknownRecord(xls, remaining, end - n, recordError("OfficeArtSpContainer"));
    if (!record) break;
    // The size is taken before the record is moved away.
    n += record->size();
    // The cursor stays put, so the same members are tried again behind the kept record. One found
    // after `fsp` gets slot 2 and is written before `fpspl`.
    kept.add(next, std::move(*record));
  }
  return n;
}

u64 OfficeArtSpContainer::write(Xls& xls, u16& remaining) {
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  const auto list = members();
  for (size_t k = 0; k < list.size(); ++k) {
    n += kept.write(k, xls, remaining);
    n += list[k]->write(xls, remaining);
  }
  return n + kept.write(list.size(), xls, remaining);
}

u64 OfficeArtSpContainer::size() const {
  // One slot more than there are members, for the records kept behind the last one.
  u64 n = (absent ? 0 : 8) + kept.size(0, members().size() + 1);
  for (const OfficeArtRecordBase* m : members()) n += m->size();
  return n;
}

void OfficeArtSpContainer::initForComment(u32 spid, const OfficeArtCoord& coord) {
  header = OfficeArtRecordHeader(15, 0, OfficeArtType::kSpContainer, header.len());
  fsp = OfficeArtFSP(202, spid, 0x0A00);
  static const struct {
    u16 opid;
    u32 op;
  } properties[] = {{0x0080, 0x00D908BC}, {0x00BF, 0x00080008}, {0x0158, 0},          {0x0181, 0x08000050},
                    {0x0183, 0x08000050}, {0x01BF, 0x00110010}, {0x0201, 0},          {0x023F, 0x00030003},
                    {0x03BF, 0x000A0002}};
  // Each call raises the instance, giving 9 entries and a table of 8 + 54 = 62 bytes. On a
  // container that already has properties these would be appended to them.
  for (const auto& p : properties)
    fopt.addProperty(OfficeArtFOPTE(OfficeArtFOPTEOPID(p.opid, false, false), static_cast<int32_t>(p.op)), {});
  fopt.recomputeLength = true;
  clientAnchor.init(coord);
  clientAnchor.recomputeLength = true;
  clientData.absent = false;
}

// Compares the opid without its flag bits, so a stored word of 0x4104 matches; the first match
// wins.
u32 OfficeArtSpContainer::pib() const {
  if (fopt.absent) return 0xFFFFFFFF;
  for (const OfficeArtFOPTE& e : fopt.list.entries)
    if (e.opid().opid() == 0x0104) return static_cast<u32>(e.op());
  return 0xFFFFFFFF;
}

}  // namespace korvo
