// The drawing of one sheet (drawing container 0xF002) with its drawing record, regroup
// container, group container of shapes and rule container, and the drawing selection that the
// MsoDrawingSelection record carries.
//
// A sheet's drawing is spread over several MsoDrawing records with object records between them;
// each record's data is read into a drawing container of its own, a fragment. The first holds
// the container header, the drawing record and the top group's header with the shapes of its
// record; later ones hold the shapes (or the rest of one shape) of their record, the last
// perhaps the rules. OfficeArt records no member takes are kept where they stand: in the shape or
// group that holds them, among a fragment's further shapes, or before or after its members.
// Every read is bounded: by the bytes of the records, by the file's size, by the length of the
// container that holds a record, and nested groups by a fixed depth.
#pragma once

#include <memory>
#include <vector>

#include "biff/drawing/OfficeArtSpContainer.h"

namespace korvo {

// The drawing record: the shape count and the last shape id given out; the instance is the
// drawing id.
class OfficeArtFDG : public OfficeArtFixed<11, 0, 0, OfficeArtType::kFDG, 8> {
public:
  OfficeArtFDG() {
    set32(0, 1);
    set32(4, 1024);
  }
  OfficeArtRecordBase* clone() const override { return new OfficeArtFDG(*this); }
  u32 csp() const { return get32(0); }
  u32 spidCur() const { return get32(4); }
  void setCsp(u32 v) { set32(0, v); }
  void setSpidCur(u32 v) { set32(4, v); }
};

// The regroup container: `instance` entries of two u16, each never split over a Continue record.
class OfficeArtFRITContainer : public OfficeArtRecord<3, 0, 0, OfficeArtType::kFRITContainer, 0> {
public:
  OfficeArtFRITContainer() { absent = true; }
  OfficeArtRecordBase* clone() const override { return new OfficeArtFRITContainer(*this); }
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return absent ? 0 : 8 + 4 * u64(entries.size()); }

  std::vector<u32> entries;  // each the two u16 in file order
};

// Shape and group containers owned by a group or a fragment.
using OfficeArtShapeList = std::vector<std::unique_ptr<OfficeArtRecordBase>>;

// A container that owns a list of records (shapes and groups, or rules): copies clone them,
// and it writes its header and then each of them.
template <u8 Mask, u8 Ver, u16 Type>
class OfficeArtListContainer : public OfficeArtRecord<Mask, Ver, 0, Type, 0> {
public:
  OfficeArtListContainer() { this->absent = true; }
  OfficeArtListContainer(const OfficeArtListContainer& other);
  OfficeArtListContainer& operator=(const OfficeArtListContainer& other);
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override;

  OfficeArtShapeList children;
};

// A group of shapes; its children are shape containers and nested groups. A group whose
// children go on in later MsoDrawing records holds those of its own record. Its instance, which
// should be 0, is not looked at (nor the drawing's, nor a shape container's): a writer that puts
// something there still wrote that container, and the header is written back as read.
class OfficeArtSpgrContainer : public OfficeArtListContainer<3, 15, OfficeArtType::kSpgrContainer> {
public:
  // Deeper nesting than this fails with "error in record OfficeArtSpgrContainer".
  static constexpr int kMaxDepth = 64;

  OfficeArtRecordBase* clone() const override { return new OfficeArtSpgrContainer(*this); }
  // Reads children until the header's length is used up or no further child is there; a record
  // that is neither shape nor group is a child kept as read. A child longer than the bytes the
  // group still owes fails with "error in record OfficeArtSpgrContainer".
  u64 read(Xls& xls, u16& remaining) override;

  // Appends a shape the group then owns; no length, count or id changes.
  void addShape(OfficeArtSpContainer* shape);

  int depth = 0;  // nesting level of this group: 0 for a sheet's top group
};

// Rule records, carried without being interpreted.
using OfficeArtFConnectorRule = OfficeArtFixed<15, 1, 0, OfficeArtType::kFConnectorRule, 24>;
using OfficeArtFArcRule = OfficeArtFixed<15, 0, 0, OfficeArtType::kFArcRule, 8>;
using OfficeArtFCalloutRule = OfficeArtFixed<15, 0, 0, OfficeArtType::kFCalloutRule, 8>;

// The rule container: `instance` rules (its children), each a connector, arc or callout rule.
class OfficeArtSolverContainer : public OfficeArtListContainer<3, 15, OfficeArtType::kSolverContainer> {
public:
  OfficeArtRecordBase* clone() const override { return new OfficeArtSolverContainer(*this); }
  // Rules are read while the length still owes bytes: a count (the instance) that claims more
  // or fewer rules than the length holds is written back as read. A rule of another type, or a
  // rule longer than the bytes still owed: "error in record OfficeArtSolverContainer".
  u64 read(Xls& xls, u16& remaining) override;
};

// The drawing selection: three fields and the ids of the selected shapes, whose number follows
// from the size of the BIFF record that carries it (`recordSize`, set before reading).
class OfficeArtFDGSL : public OfficeArtRecord<7, 0, 0, OfficeArtType::kFDGSL, 0> {
public:
  OfficeArtFDGSL() { absent = true; }
  OfficeArtRecordBase* clone() const override { return new OfficeArtFDGSL(*this); }
  // A missing header, a record under 20 bytes or ids past the record: "error in record
  // OfficeArtFDGSL".
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override { return absent ? 0 : 20 + 4 * u64(shapes.size()); }

  u32 cpsp = 0, dgslk = 0, spidFocus = 0;
  std::vector<u32> shapes;
  u32 recordSize = 0;
};

class OfficeArtDgContainer : public OfficeArtRecord<2, 15, 0, OfficeArtType::kDgContainer, 0> {
public:
  OfficeArtDgContainer();
  OfficeArtDgContainer(const OfficeArtDgContainer& other);
  OfficeArtDgContainer& operator=(const OfficeArtDgContainer& other);
  void swap(OfficeArtDgContainer& other);
  OfficeArtRecordBase* clone() const override { return new OfficeArtDgContainer(*this); }
  // Each member through the try-read, then further shapes and groups while there are any, then
  // the rules. An OfficeArt record no member takes is kept in its place (among the further
  // shapes once those have begun) while the container still owes bytes; a fragment without its
  // own header owes what its records hold. Stops at the end of the data or at the first header
  // that is neither, leaving the stream there. A kept record longer than the bytes owed, or more
  // bytes than the file holds: "OfficeArtDgContainer: file is corrupt".
  u64 read(Xls& xls, u16& remaining) override;
  u64 write(Xls& xls, u16& remaining) override;
  u64 size() const override;
  // Bytes of this fragment before the top group's children.
  u64 skipGroupShape() const;
  // Bytes of this fragment after its shapes: the rules and what is kept after them, which no
  // group counts.
  u64 sizeAfterShapes() const;
  // Moves the rules and what is kept after them to `to` (a fragment of their own).
  void moveRulesTo(OfficeArtDgContainer& to);

  // Slots of the kept records: before the drawing record, the regroup container, the group, the
  // member shape, the further shapes (records found among those join the list), the rules; and
  // after the rules.
  enum Slot : size_t { kBeforeFdg, kBeforeRegroup, kBeforeGroup, kBeforeShape, kBeforeShapes, kBeforeRules, kAfterRules };

  OfficeArtFDG fdg;
  OfficeArtFRITContainer regroup;
  OfficeArtSpgrContainer group;
  OfficeArtSpContainer shape;
  OfficeArtShapeList shapes;
  OfficeArtSolverContainer solver;
  OfficeArtKeptRecords kept;
};

}  // namespace korvo
