/*
 * Reads, writes, measures and copies one fragment of a sheet's drawing and the containers nested
 * in it. A read tries each expected record in turn; one that returns 0 bytes is not there, and the
 * next kind is tried at the same position. Nested reads hand their byte counts upward, where they
 * are taken off what the enclosing container still owes. Writing and sizing walk the same order as
 * reading, with unrecognised records put back in the slots where they were found. The lists own
 * their records through unique_ptr, so copying goes through clone().
 */
#include "biff/drawing/OfficeArtDgContainer.h"

#include <limits>

namespace korvo {

namespace {

constexpr const char* kCorrupt = "OfficeArtDgContainer: file is corrupt";
constexpr const char* kGroup = "OfficeArtSpgrContainer";
constexpr const char* kSolver = "OfficeArtSolverContainer";
constexpr const char* kSelection = "OfficeArtFDGSL";
constexpr const char* kRegroup = "OfficeArtFRITContainer";

OfficeArtShapeList cloneAll(const OfficeArtShapeList& from) {
  OfficeArtShapeList to;
  to.reserve(from.size());
  for (const auto& r : from) to.emplace_back(r->clone());
  return to;
}

u64 writeAll(const OfficeArtShapeList& list, Xls& xls, u16& remaining) {
  u64 n = 0;
  for (const auto& r : list) n += r->write(xls, remaining);
  return n;
}

u64 sizeOfAll(const OfficeArtShapeList& list) {
  u64 n = 0;
  for (const auto& r : list) n += r->size();
  return n;
}

// The next shape or group at the stream's position, null when neither is there. A group one
// level below `depth`.
std::unique_ptr<OfficeArtRecordBase> readShapeOrGroup(Xls& xls, u16& remaining, int depth, u64& bytes) {
  // The shape is tried first, and the group read relies on a failed shape read having left the
  // stream and `remaining` where they were. When null is returned, bytes is 0.
  std::unique_ptr<OfficeArtSpContainer> shape(new OfficeArtSpContainer());
  bytes = shape->read(xls, remaining);
  if (bytes > 0) return shape;
  std::unique_ptr<OfficeArtSpgrContainer> group(new OfficeArtSpgrContainer());
  group->recomputeLength = true;
  group->depth = depth + 1;
  bytes = group->read(xls, remaining);
  if (bytes > 0) return group;
  return nullptr;
}

// An item of n bytes read whole from the current record ("error in record " + name when the
// record holds fewer).
void readWhole(Xls& xls, u16& remaining, char* to, u16 n, const char* name) {
  // Tested before any byte is taken, so an item is never put together from two records and the
  // subtraction below cannot wrap.
  if (remaining < n) throw kverror(recordError(name));
  if (xls.read(to, n) != n || xls.eof()) throw kverror(recordError(name));
  remaining = static_cast<u16>(remaining - n);
}

void writeWhole(Xls& xls, u16& remaining, const char* from, u16 n, const char* name) {
  if (remaining < n) throw kverror(recordError(name));
  xls.write(from, n);
  remaining = static_cast<u16>(remaining - n);
}

}  // namespace

u64 OfficeArtFRITContainer::read(Xls& xls, u16& remaining) {
  entries.clear();
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  // The count comes from the header's instance, not its length. Entries are added as their bytes
  // are found, so a large count over a short record throws instead of reserving memory. Three
  // entries give a return value of 8 + 12 = 20.
  const u16 count = header.instance();
  for (u16 i = 0; i < count; ++i) {
    char b[4];
    readWhole(xls, remaining, b, 4, kRegroup);
    entries.push_back(le::get<u32>(b));
  }
  return 8 + 4 * u64(count);
}

u64 OfficeArtFRITContainer::write(Xls& xls, u16& remaining) {
  if (absent) return 0;
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  for (u32 e : entries) {
    char b[4];
    le::put<u32>(b, e);
    writeWhole(xls, remaining, b, 4, kRegroup);
  }
  return n + 4 * u64(entries.size());
}

template <u8 Mask, u8 Ver, u16 Type>
OfficeArtListContainer<Mask, Ver, Type>::OfficeArtListContainer(const OfficeArtListContainer& other)
    : OfficeArtRecord<Mask, Ver, 0, Type, 0>(other), children(cloneAll(other.children)) {}

template <u8 Mask, u8 Ver, u16 Type>
OfficeArtListContainer<Mask, Ver, Type>& OfficeArtListContainer<Mask, Ver, Type>::operator=(
    const OfficeArtListContainer& other) {
  // The clones are made before anything here changes, so an exception while cloning leaves this
  // container as it was. After the swap the old children are destroyed with `copy`.
  if (this != &other) {
    OfficeArtListContainer copy(other);
    OfficeArtRecordBase::operator=(copy);
    children.swap(copy.children);
  }
  return *this;
}

template <u8 Mask, u8 Ver, u16 Type>
u64 OfficeArtListContainer<Mask, Ver, Type>::write(Xls& xls, u16& remaining) {
  if (this->absent) return 0;
  const u64 n = OfficeArtRecordBase::write(xls, remaining);
  return n + writeAll(children, xls, remaining);
}

template <u8 Mask, u8 Ver, u16 Type>
u64 OfficeArtListContainer<Mask, Ver, Type>::size() const {
  return this->absent ? 0 : 8 + sizeOfAll(children);
}

// The template's members are defined in this source file only, so other files link against these
// two instantiations. A list container of another type needs its own line here.
template class OfficeArtListContainer<3, 15, OfficeArtType::kSpgrContainer>;
template class OfficeArtListContainer<3, 15, OfficeArtType::kSolverContainer>;

u64 OfficeArtSpgrContainer::read(Xls& xls, u16& remaining) {
  children.clear();
  // Depth 64 is still accepted and 65 throws, before the header is looked at. This bounds the
  // recursion through readShapeOrGroup, which gives each nested group its parent's depth plus one.
  if (depth > kMaxDepth) throw kverror(recordError(kGroup));
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  u64 total = 8;
  u64 owed = header.len();
  // `owed` counts down the length the header claims and `total` counts up the bytes found here,
  // header included. With a length of 300 and one shape of 100 bytes in this record, the loop
  // leaves at the break with owed 200 and returns 108; the other children stand in later
  // fragments.
  while (owed > 0) {
    u64 bytes = 0;
    std::unique_ptr<OfficeArtRecordBase> child = readShapeOrGroup(xls, remaining, depth, bytes);
    if (!child) {
      child = readUnknownRecord(xls, remaining, owed, recordError(kGroup));
      if (child) bytes = child->size();
    }
    if (!child) break;
    children.push_back(std::move(child));
    // Has to come before the subtraction: owed is unsigned and would wrap to a huge value, keeping
    // the loop going.
    if (bytes > owed) throw kverror(recordError(kGroup));
    total += bytes;
    owed -= bytes;
    if (total > xls.fileSize()) throw kverror(kCorrupt);
  }
  return total;
}

// Takes ownership of the pointer, so the caller must not delete it. Clearing `absent` matters
// because write() and size() pass over an absent group together with its children.
void OfficeArtSpgrContainer::addShape(OfficeArtSpContainer* shape) {
  absent = false;
  children.emplace_back(shape);
}

u64 OfficeArtSolverContainer::read(Xls& xls, u16& remaining) {
  children.clear();
  if (OfficeArtRecordBase::read(xls, remaining) == 0) return 0;
  const u16 count = header.instance();
  u64 owed = header.len();
  if (count == 0 || owed == 0) return 8;
  u64 total = 8;
  while (owed > 0) {
    // The next header is read only to learn the rule's type. Position and `remaining` are then put
    // back, because the rule's own read() expects to start at its header.
    xls.setCheckPoint(remaining);
    OfficeArtRecordHeader next;
    try {
      next.read(xls, remaining);
    } catch (const kverror&) {
      throw kverror(recordError(kSolver));
    }
    const bool ended = xls.eof();
    remaining = xls.restoreCheckPoint();
    std::unique_ptr<OfficeArtRecordBase> rule;
    // eof is noted before the position is restored. An ended stream selects 0, which reaches the
    // default case and throws, so a header that was not fully there never chooses a rule.
    switch (ended ? 0 : next.type()) {
      case OfficeArtType::kFCalloutRule: rule.reset(new OfficeArtFCalloutRule()); break;
      case OfficeArtType::kFArcRule: rule.reset(new OfficeArtFArcRule()); break;
      case OfficeArtType::kFConnectorRule: rule.reset(new OfficeArtFConnectorRule()); break;
      default: throw kverror(recordError(kSolver));
    }
    const u64 bytes = rule->read(xls, remaining);
    // A rule of 0 bytes would leave `owed` unchanged and the loop without an end; one longer than
    // `owed` would wrap the subtraction.
    if (bytes == 0 || bytes > owed) throw kverror(recordError(kSolver));
    children.push_back(std::move(rule));
    total += bytes;
    owed -= bytes;
  }
  return total;
}

u64 OfficeArtFDGSL::read(Xls& xls, u16& remaining) {
  shapes.clear();
  // Unlike the other containers here, a missing header is an error and not a return of 0. The
  // caller must have set recordSize, as the number of ids is worked out from it.
  if (OfficeArtRecordBase::read(xls, remaining) == 0) throw kverror(recordError(kSelection));
  if (recordSize < 20) throw kverror(recordError(kSelection));
  char b[12];
  readWhole(xls, remaining, b, 12, kSelection);
  cpsp = le::get<u32>(b);
  dgslk = le::get<u32>(b + 4);
  spidFocus = le::get<u32>(b + 8);
  // 20 is the 8-byte header plus the three fields; the check above keeps the subtraction from
  // wrapping. A recordSize of 28 gives 2 ids. One of 30 also gives 2, and the last 2 bytes stay
  // unread.
  const u32 count = (recordSize - 20) / 4;
  for (u32 i = 0; i < count; ++i) {
    readWhole(xls, remaining, b, 4, kSelection);
    shapes.push_back(le::get<u32>(b));
  }
  return 20 + 4 * u64(count);
}

u64 OfficeArtFDGSL::write(Xls& xls, u16& remaining) {
  if (absent) return 0;
  const u64 n = OfficeArtRecordBase::write(xls, remaining);
  char b[12];
  le::put<u32>(b, cpsp);
  le::put<u32>(b + 4, dgslk);
  le::put<u32>(b + 8, spidFocus);
  writeWhole(xls, remaining, b, 12, kSelection);
  for (u32 id : shapes) {
    le::put<u32>(b, id);
    writeWhole(xls, remaining, b, 4, kSelection);
  }
  return n + 12 + 4 * u64(shapes.size());
}

OfficeArtDgContainer::OfficeArtDgContainer() {
  absent = true;
  group.recomputeLength = true;
  regroup.recomputeLength = true;
  solver.recomputeLength = true;
}

// Written out because `shapes` holds unique_ptrs and cannot be copied member by member; group and
// solver clone their children in their own copy constructors.
OfficeArtDgContainer::OfficeArtDgContainer(const OfficeArtDgContainer& other)
    : OfficeArtRecord(other),
      fdg(other.fdg),
      regroup(other.regroup),
      group(other.group),
      shape(other.shape),
      shapes(cloneAll(other.shapes)),
      solver(other.solver),
      kept(other.kept) {}

OfficeArtDgContainer& OfficeArtDgContainer::operator=(const OfficeArtDgContainer& other) {
  if (this != &other) {
    OfficeArtDgContainer copy(other);
    swap(copy);
  }
  return *this;
}

// The containers with lists are swapped field by field so that their vectors only trade pointers;
// std::swap on a whole group or solver would clone every child. Assignment goes through here, so a
// field added to this class has to be added here too.
void OfficeArtDgContainer::swap(OfficeArtDgContainer& other) {
  std::swap(absent, other.absent);
  std::swap(recomputeLength, other.recomputeLength);
  header.swap(other.header);
  std::swap(fdg, other.fdg);
  std::swap(regroup.absent, other.regroup.absent);
  std::swap(regroup.recomputeLength, other.regroup.recomputeLength);
  regroup.header.swap(other.regroup.header);
  regroup.entries.swap(other.regroup.entries);
  std::swap(group.absent, other.group.absent);
  std::swap(group.recomputeLength, other.group.recomputeLength);
  group.header.swap(other.group.header);
  group.children.swap(other.group.children);
  std::swap(shape, other.shape);
  shapes.swap(other.shapes);
  std::swap(solver.absent, other.solver.absent);
  std::swap(solver.recomputeLength, other.solver.recomputeLength);
  solver.header.swap(other.solver.header);
  solver.children.swap(other.solver.children);
  std::swap(kept, other.kept);
}

u64 OfficeArtDgContainer::read(Xls& xls, u16& remaining) {
  shapes.clear();
  kept.clear();
  // A return of 0 does not end the read: a later fragment has no container header and starts
  // directly with its shapes or rules.
  u64 total = OfficeArtRecordBase::read(xls, remaining);
  OfficeArtRecordBase* const members[] = {&fdg, &regroup, &group, &shape};
  size_t next = kBeforeFdg;  // the slot of the next member
  for (;;) {
    u64 bytes = 0;
    size_t k = next;
    // The ++k after a successful read leaves k one past the member taken. If fdg is missing and
    // regroup is read, k ends at kBeforeGroup, so neither is tried again.
    for (; k < kBeforeShapes && bytes == 0; ++k) bytes = members[k]->read(xls, remaining);
    if (bytes == 0 && next <= kBeforeShapes) {
      std::unique_ptr<OfficeArtRecordBase> further = readShapeOrGroup(xls, remaining, 0, bytes);
      if (further) shapes.push_back(std::move(further));
      // The slot stays at kBeforeShapes after a further shape, so the next round looks for another
      // one before it tries the rules.
      k = kBeforeShapes;
    }
    if (bytes == 0 && next <= kBeforeRules) {
      bytes = solver.read(xls, remaining);
      k = kAfterRules;
    }
    if (bytes == 0) {
      // A fragment without its own header owes what its records hold.
      const u64 end = absent ? std::numeric_limits<u64>::max() : 8 + u64(header.len());
      // With a header length of 100 the container ends at 108; once total reaches that, what
      // follows belongs to someone else and stays in the stream.
      if (total >= end) break;
      std::unique_ptr<OfficeArtUnknownRecord> record = readUnknownRecord(xls, remaining, end - total, kCorrupt);
      if (!record) break;
      bytes = record->size();
      if (next == kBeforeShapes) {
        shapes.push_back(std::move(record));
      } else {
        kept.add(next, std::move(*record));
      }
      // Stays in the same slot, overriding the k set by the failed attempts above, so the members
      // still missing are tried again after the kept record.
      k = next;
    }
    next = k;
    total += bytes;
    if (total > xls.fileSize()) throw kverror(kCorrupt);
  }
  return total;
}

// Does not return early when absent: a fragment without its own header still has members to write.
// The records kept for a slot go out just before that slot's member, matching the order read()
// found them in.
u64 OfficeArtDgContainer::write(Xls& xls, u16& remaining) {
  u64 n = OfficeArtRecordBase::write(xls, remaining);
  OfficeArtRecordBase* const members[] = {&fdg, &regroup, &group, &shape};
  for (size_t k = kBeforeFdg; k < kBeforeShapes; ++k) {
    n += kept.write(k, xls, remaining);
    n += members[k]->write(xls, remaining);
  }
  n += kept.write(kBeforeShapes, xls, remaining);
  n += writeAll(shapes, xls, remaining);
  n += kept.write(kBeforeRules, xls, remaining);
  n += solver.write(xls, remaining);
  return n + kept.write(kAfterRules, xls, remaining);
}

u64 OfficeArtDgContainer::size() const {
  return (absent ? 0 : 8) + fdg.size() + regroup.size() + group.size() + shape.size() + sizeOfAll(shapes) +
         solver.size() + kept.size(kBeforeFdg, kAfterRules + 1);
}

// Only the group's 8-byte header is counted, not its children, and the kept slots run up to and
// including kBeforeGroup. With the container header, a 16-byte drawing record, no regroup
// container and nothing kept, the result is 8 + 16 + 8 = 32.
u64 OfficeArtDgContainer::skipGroupShape() const {
  return (absent ? 0 : 8) + fdg.size() + regroup.size() + kept.size(kBeforeFdg, kBeforeGroup + 1) +
         (group.absent ? 0 : 8);
}

u64 OfficeArtDgContainer::sizeAfterShapes() const {
  return kept.size(kBeforeRules, kAfterRules + 1) + solver.size();
}

// Replaces the rules and all kept records of `to`, so `to` should hold none of its own. The solver
// left here is absent and adds nothing to write() or size().
void OfficeArtDgContainer::moveRulesTo(OfficeArtDgContainer& to) {
  to.solver = solver;
  solver = OfficeArtSolverContainer();
  to.kept = kept.takeFrom(kBeforeRules);
}

}  // namespace korvo
