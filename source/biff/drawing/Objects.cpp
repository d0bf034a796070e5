#include "biff/drawing/Objects.h"

#include <algorithm>

#include "biff/stream/Bof.h"
#include "biff/stream/RecordIo.h"
#include "core/kverror.h"
#include "biff/drawing/OfficeArtUnknownRecord.h"

namespace korvo {

namespace {

// A read that fails this close to the end of the bytes offered may have needed the next ones (a
// header or field cut by the end).
constexpr u64 kNearTheEnd = 8;

constexpr const char* kCorrupt = "Objects: file is corrupt";
// MsoDrawing records after its own that a fragment cut inside a record may run on into.
constexpr size_t kJoinedRecords = 16;

// The data of a record whose header was read, all of it or a failure.
Biff readBody(Xls& xls, u16 id, u16 size) {
  Biff record(id);
  if (record.read(xls, size) != size || xls.eof()) throw kverror(kCorrupt);
  return record;
}

// Reads a record header; false at the end of the stream.
bool readHeader(Xls& xls, u16& id, u16& size) {
  xls.readInt16(&id);
  xls.readInt16(&size);
  return !xls.eof();
}

void appendHeader(std::string& s, u16 id, size_t size) {
  char h[4];
  le::put<u16>(h, id);
  le::put<u16>(h + 2, static_cast<u16>(size));
  s.append(h, 4);
}

u64 writeAll(const std::vector<Biff>& records, Xls& xls) {
  u64 n = 0;
  for (const Biff& r : records) n += static_cast<u64>(r.write(xls));
  return n;
}

// Appends the shapes among `list` to `out`, those of nested groups too.
void collectShapes(const OfficeArtShapeList& list, std::vector<const OfficeArtSpContainer*>& out) {
  for (const auto& r : list) {
    if (auto shape = dynamic_cast<const OfficeArtSpContainer*>(r.get())) out.push_back(shape);
    if (auto group = dynamic_cast<const OfficeArtSpgrContainer*>(r.get())) collectShapes(group->children, out);
  }
}

}  // namespace

bool MsoDrawing::endsInsideARecord() const {
  if (whole || unread.empty()) return false;
  if (unread.size() < 8) return true;
  return le::get<u16>(unread.data() + 2) >= OfficeArtType::kLowest &&
         8 + u64(le::get<u32>(unread.data() + 4)) > unread.size();
}

size_t MsoDrawing::read(const std::vector<Biff>& records, size_t first, u32 fileSize) {
  if (records[first].id() == MsoDrawing::kId && records[first].data().size() < 8)
    throw kverror("MsoDrawing size is incorrect");
  // Its own records: the Continue records up to the next MsoDrawing record.
  size_t own = first + 1;
  while (own < records.size() && records[own].id() != MsoDrawing::kId) ++own;
  if (own == records.size()) return readChain(records, first, own, fileSize);
  // Some writers cut a drawing into MsoDrawing records where others write Continue records, even
  // inside an OfficeArt record: a fragment that fails, or stops inside a record, at the end of its
  // own records is read again over the MsoDrawing records that follow (a few of them, so that
  // damage does not have each fragment read all that follow it).
  size_t joinedEnd = own, joined = 0;
  while (joinedEnd < records.size() && joined < kJoinedRecords) joined += records[joinedEnd++].id() == MsoDrawing::kId;
  while (joinedEnd < records.size() && records[joinedEnd].id() != MsoDrawing::kId) ++joinedEnd;
  size_t next = 0;
  std::string failure;
  try {
    next = readChain(records, first, own, fileSize);
    if (!endsInsideARecord()) return next;
  } catch (const kverror& e) {
    failure = e.what();
  }
  MsoDrawing longer;
  try {
    const size_t after = longer.readChain(records, first, joinedEnd, fileSize);
    if (after > own) {
      *this = std::move(longer);
      return after;
    }
  } catch (const kverror&) {
    // Damage, not a cut record: the fragment is what its own records hold.
  }
  if (!failure.empty()) throw kverror(failure);
  return next;
}

size_t MsoDrawing::readChain(const std::vector<Biff>& records, size_t first, size_t end, u32 fileSize) {
  const size_t size = records[first].data().size();
  // The fragment is read from its record's data and the records after it, laid out as in the
  // file (each as a Continue record), an EOF header after them keeping the reads from going
  // further. Only a few of the records after it are offered at first, twice as many each time
  // the fragment reads to their end: many small Continue records are then not copied once for
  // each fragment.
  size_t offered = 8;
  std::unique_ptr<KeepNoUnknownRecords> keepNone;
  // Where the whole chain would end in the bytes read: no kept record may claim more.
  u64 chainEnd = size;
  for (size_t i = first + 1; i < end; ++i) chainEnd += 4 + u64(records[i].data().size());
  const UnknownRecordsEndAt chainBound(chainEnd);
  for (;;) {
    const size_t last = std::min(end, first + 1 + offered);
    std::string bytes(records[first].data().begin(), records[first].data().end());
    std::vector<size_t> dataEnd{bytes.size()};  // where each record's data ends in `bytes`
    for (size_t i = first + 1; i < last; ++i) {
      appendHeader(bytes, kContinueId, records[i].data().size());
      bytes.append(records[i].data().begin(), records[i].data().end());
      dataEnd.push_back(bytes.size());
    }
    appendHeader(bytes, Eof::kId, 0);
    Xls in;
    in.readFrom(bytes, fileSize);
    u16 remaining = static_cast<u16>(size);
    container = OfficeArtDgContainer();
    try {
      container.read(in, remaining);
    } catch (const kverror&) {
      // A record running past the records offered may end inside those not offered yet; a
      // read that failed well before their end met damage, which more records do not mend (and
      // offering them all again for each fragment after it would cost the chain's size each).
      if (last < end && u64(in.readPos()) + kNearTheEnd >= dataEnd.back()) {
        offered *= 2;
        continue;
      }
      // A kept record that does not fit is damage like any other: read once more without
      // keeping any, so the fragment stops before it and is kept as read.
      if (keepNone) throw;
      keepNone.reset(new KeepNoUnknownRecords());
      continue;
    }
    const size_t consumed = static_cast<size_t>(in.readPos());
    if (consumed >= dataEnd.back() && last < end) {
      offered *= 2;
      continue;
    }
    // A fragment read keeps its lengths, also one whose own header was not there: only a
    // drawing the library changes has them recomputed.
    container.recomputeLength = false;
    // The fragment takes the records up to the one holding the last byte read; a record it only
    // looked into is not its own.
    size_t owned = 1;
    while (owned < dataEnd.size() && consumed > dataEnd[owned - 1] + 4) ++owned;
    raw.assign(records.begin() + long(first), records.begin() + long(first + owned));
    whole = consumed == dataEnd[owned - 1];
    unread.assign(bytes.begin() + long(std::min(consumed, dataEnd[owned - 1])), bytes.begin() + long(dataEnd[owned - 1]));
    trailing.clear();
    changed = false;
    return first + owned;
  }
}

u64 MsoDrawing::write(Xls& xls) {
  if (!changed) return writeAll(raw, xls);
  const u64 size = container.size() + trailing.size();
  u16 remaining = static_cast<u16>(std::min<u64>(size, kMaxRecordData));
  xls.write(MsoDrawing::kId, remaining);
  ContinueWriter continues(xls);
  const u64 n = container.write(xls, remaining);
  writePieces(xls, remaining, trailing.data(), trailing.size());
  continues.finish(remaining);
  return 4 + n + trailing.size();
}

void MsoDrawingSelection::read(Xls& xls, u16 size) {
  raw = readBody(xls, MsoDrawingSelection::kId, size);
  std::string bytes(raw.data().begin(), raw.data().end());
  appendHeader(bytes, Eof::kId, 0);
  Xls in;
  in.readFrom(bytes, xls.fileSize());
  selection.recordSize = size;
  u16 remaining = size;
  selection.read(in, remaining);
  absent = false;
}

u64 MsoDrawingSelection::write(Xls& xls) {
  if (absent) return 0;
  return static_cast<u64>(raw.write(xls));
}

u64 ChartSheet::read(Xls& xls, u16 len) {
  records.clear();
  records.push_back(readBody(xls, Bof::kId, len));
  u64 n = len;
  int open = 1;  // substreams begun and not ended
  while (open > 0) {
    u16 id = 0, size = 0;
    if (!readHeader(xls, id, size)) throw kverror(kCorrupt);
    if (recordio::endOfData(xls, id, size)) throw kverror(recordio::kEndOfData);
    records.push_back(readBody(xls, id, size));
    n += 4 + u64(size);
    if (n > xls.fileSize()) throw kverror(kCorrupt);
    if (id == Bof::kId) ++open;
    if (id == Eof::kId) --open;
  }
  return n;
}

u64 ChartSheet::write(Xls& xls) { return writeAll(records, xls); }

u64 RawObject::read(Xls& xls, u16 len) {
  records.assign(1, readBody(xls, id, len));
  ContinueReader continues(xls, kCorrupt);
  continues.limit(xls.fileSize() >= len ? xls.fileSize() - len : 0);
  continues.takeContinues();
  appendContinues(continues, records);
  return len + u64(continues.bytesRead());
}

u64 RawObject::write(Xls& xls) { return writeAll(records, xls); }

MsoDrawingWithObjects::MsoDrawingWithObjects(const MsoDrawingWithObjects& other) : drawing(other.drawing) {
  objects.reserve(other.objects.size());
  for (const auto& o : other.objects) objects.emplace_back(o->clone());
}

MsoDrawingWithObjects& MsoDrawingWithObjects::operator=(MsoDrawingWithObjects other) {
  swap(other);
  return *this;
}

void MsoDrawingWithObjects::swap(MsoDrawingWithObjects& other) {
  std::swap(drawing, other.drawing);
  objects.swap(other.objects);
}

void Objects::readFragments(Xls& xls, u16 id, u16 size) {
  std::vector<Biff> records{readBody(xls, id, size)};
  // MsoDrawing records right after it too: a record cut by one goes on in the next.
  while (xls.peekInt16() == kContinueId || xls.peekInt16() == MsoDrawing::kId) {
    u16 cid = 0, csize = 0;
    if (!readHeader(xls, cid, csize)) throw kverror(kCorrupt);
    records.push_back(readBody(xls, cid, csize));
  }
  for (size_t i = 0; i < records.size();) {
    fragments.emplace_back();
    i = fragments.back().drawing.read(records, i, xls.fileSize());
  }
}

u64 Objects::read(Xls& xls, u16 size) {
  // Counted from the stream's position: a TxO's and a chart's records count too.
  const u64 start = xls.readPos();
  // Bytes that ended the layer read before no longer end the drawing.
  if (!fragments.empty() && !fragments.back().drawing.trailing.empty()) {
    fragments.back().drawing.trailing.clear();
    fragments.back().drawing.whole = false;
  }
  readFragments(xls, MsoDrawing::kId, size);
  u16 ot = 0;  // type of the last Obj, which the next TxO needs
  for (;;) {
    if (xls.readPos() - start > xls.fileSize()) throw kverror(kCorrupt);
    const u16 next = xls.peekInt16();
    std::unique_ptr<ObjBase> object;
    if (next == Obj::kId) {
      object.reset(new Obj());
    } else if (next == TextObject::kId) {
      object.reset(new TextObject(ot));
    } else if (next == Bof::kId) {
      object.reset(new ChartSheet());
    } else if (next == RawObject::kImDataId) {
      object.reset(new RawObject(next));
    } else if (next != MsoDrawing::kId && next != kContinueId && next != MsoDrawingSelection::kId) {
      break;
    }
    u16 id = 0, length = 0;
    if (!readHeader(xls, id, length)) throw kverror(kCorrupt);
    if (object) {
      object->read(xls, length);
      if (auto obj = dynamic_cast<Obj*>(object.get())) ot = obj->ot;
      fragments.back().objects.push_back(std::move(object));
    } else if (id == MsoDrawingSelection::kId) {
      selection.read(xls, length);
      break;
    } else {
      readFragments(xls, id, length);
    }
  }
  absent = false;
  keepTrailing();
  return xls.readPos() - start;
}

void Objects::keepTrailing() {
  MsoDrawing& last = fragments.back().drawing;
  if (last.whole) return;
  // What begins an OfficeArt record (a type from 0xF000) is a record this model did not place,
  // or damage: the drawing then stays as read.
  const std::vector<char>& rest = last.unread;
  if (rest.size() >= 8 && le::get<u16>(rest.data() + 2) >= OfficeArtType::kLowest) return;
  for (const MsoDrawingWithObjects& f : fragments)
    if (&f.drawing != &last && !f.drawing.whole) return;
  last.trailing = rest;
  last.whole = true;
  const OfficeArtDgContainer& dg = fragments.front().drawing.container;
  u64 total = 0;
  for (const MsoDrawingWithObjects& f : fragments) total += f.drawing.container.size() + f.drawing.trailing.size();
  trailingCounted = !dg.absent && 8 + u64(dg.header.len()) >= total;
}

std::vector<const OfficeArtSpContainer*> Objects::shapes() const {
  std::vector<const OfficeArtSpContainer*> out;
  for (const MsoDrawingWithObjects& f : fragments) {
    const OfficeArtDgContainer& dg = f.drawing.container;
    collectShapes(dg.group.children, out);
    if (dg.shape.size() > 0) out.push_back(&dg.shape);
    collectShapes(dg.shapes, out);
  }
  return out;
}

u16 Objects::nextObjectId() const {
  u16 last = 0;
  for (const MsoDrawingWithObjects& f : fragments)
    for (const auto& o : f.objects)
      if (auto obj = dynamic_cast<const Obj*>(o.get())) last = std::max(last, obj->id);
  return last == 0xFFFF ? last : u16(last + 1);
}

u64 Objects::write(Xls& xls) {
  if (absent) return 0;
  if (!fragments.empty() && fragments.front().drawing.container.recomputeLength) {
    OfficeArtDgContainer& first = fragments.front().drawing.container;
    // Bytes after the last container stay there when fragments were added after theirs.
    MsoDrawing& last = fragments.back().drawing;
    for (auto f = fragments.begin(); f != fragments.end();) {
      if (&f->drawing == &last || f->drawing.trailing.empty()) {
        ++f;
        continue;
      }
      last.trailing = std::move(f->drawing.trailing);
      f->drawing.trailing.clear();
      last.changed = true;
      // A record that held nothing else goes: an MsoDrawing record is never empty.
      if (f != fragments.begin() && f->drawing.container.size() == 0 && f->objects.empty()) {
        f = fragments.erase(f);
      } else {
        f->drawing.changed = true;
        ++f;
      }
    }
    u64 total = 0;
    for (const MsoDrawingWithObjects& f : fragments) total += f.drawing.container.size();
    // The container's and the top group's lengths cover every fragment; the group's never the
    // rules, which follow it, nor what is kept after them.
    u64 rules = 0;
    for (const MsoDrawingWithObjects& f : fragments) rules += f.drawing.container.sizeAfterShapes();
    const u64 trailing = trailingCounted ? last.trailing.size() : 0;
    first.recomputeLength = false;
    first.header.setLen(static_cast<u32>(total + trailing - (first.absent ? 0 : 8)));
    first.group.header.setLen(static_cast<u32>(total - first.skipGroupShape() - rules));
    first.group.recomputeLength = false;
    fragments.front().drawing.changed = true;
  }
  u64 n = 0;
  for (MsoDrawingWithObjects& f : fragments) {
    n += f.drawing.write(xls);
    for (auto& o : f.objects) n += o->write(xls);
  }
  return n + selection.write(xls);
}

}  // namespace korvo
