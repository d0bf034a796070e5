// The drawing layer of a sheet: its MsoDrawing records (0x00EC), each read into a fragment of
// the sheet's drawing container, with the object records after each (Obj, TxO, an embedded
// chart substream), and the MsoDrawingSelection record (0x00ED) that may end the layer.
//
// Every record read is kept as its bytes: a fragment or object that nothing changed is written
// back from them, so a drawing the library did not touch is saved exactly as it was read. Only
// what the library built or changed is written from the model.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "biff/stream/Biff.h"
#include "biff/drawing/OfficeArtDgContainer.h"
#include "biff/drawing/TextObject.h"

namespace korvo {

// One MsoDrawing record (or a Continue record standing alone) and the Continue records its
// data runs into, read into a fragment of the drawing container.
class MsoDrawing {
public:
  static constexpr u16 kId = 0x00EC;

  // Reads the fragment that starts at records[first] from the data of that record and of the
  // Continue records after it; returns the index of the first record it does not take. A
  // fragment whose last OfficeArt record is cut by the end of those records goes on in the
  // MsoDrawing records after them (some writers cut a drawing so), which it then takes. Bytes
  // of its records that no member takes stay in them, kept, and a copy of them in `unread`. An
  // MsoDrawing record under 8 bytes fails with "MsoDrawing size is incorrect".
  size_t read(const std::vector<Biff>& records, size_t first, u32 fileSize);
  // The records as read while `changed` is false; else the fragment, then `trailing`, Continue
  // records and all.
  u64 write(Xls& xls);

  OfficeArtDgContainer container;
  std::vector<Biff> raw;       // the records this fragment took, as read
  std::vector<char> unread;    // the bytes of its last record after those the container read
  std::vector<char> trailing;  // bytes after the drawing's last container, written after this one
  bool whole = true;           // the container took every byte of them, or they are `trailing`
  bool changed = true;

private:
  // Reads the fragment from records[first] and the records after it up to `end`.
  size_t readChain(const std::vector<Biff>& records, size_t first, size_t end, u32 fileSize);
  // The bytes it did not read begin an OfficeArt record that runs past them.
  bool endsInsideARecord() const;
};

// The selection record.
class MsoDrawingSelection {
public:
  static constexpr u16 kId = 0x00ED;

  // Reads the body of a record whose header was read.
  void read(Xls& xls, u16 size);
  u64 write(Xls& xls);

  OfficeArtFDGSL selection;
  Biff raw{kId};
  bool absent = true;
};

// An embedded chart: its substream from BOF to EOF, kept as records.
class ChartSheet : public ObjBase {
public:
  // Reads the BOF body and every record up to the chart's EOF (nested substreams included).
  // Zeros where a record should start (`recordio::endOfData`): "read error: record id can't be
  // 0"; a stream ending first: "Objects: file is corrupt". Other records of id 0 are kept.
  u64 read(Xls& xls, u16 len) override;
  u64 write(Xls& xls) override;
  ObjBase* clone() const override { return new ChartSheet(*this); }

  std::vector<Biff> records;  // BOF to EOF
};

// A record the drawing layer carries without a model (ImData, an old-style picture), with the
// Continue records after it, written back as read in its place among the objects.
class RawObject : public ObjBase {
public:
  static constexpr u16 kImDataId = 0x007F;
  explicit RawObject(u16 id) : id(id) {}
  // Takes the body of a record whose header was read and the Continue records after it.
  u64 read(Xls& xls, u16 len) override;
  u64 write(Xls& xls) override;
  ObjBase* clone() const override { return new RawObject(*this); }

  u16 id;
  std::vector<Biff> records;
};

// A fragment with the object records that follow it.
class MsoDrawingWithObjects {
public:
  MsoDrawingWithObjects() = default;
  MsoDrawingWithObjects(const MsoDrawingWithObjects& other);
  MsoDrawingWithObjects& operator=(MsoDrawingWithObjects other);
  void swap(MsoDrawingWithObjects& other);

  MsoDrawing drawing;
  std::vector<std::unique_ptr<ObjBase>> objects;
};

// The sheet's drawing list.
class Objects {
public:
  static bool checkBegin(u16 id) { return id == MsoDrawing::kId || id == MsoDrawingSelection::kId; }
  // Reads the drawing layer whose first MsoDrawing header (`size` its data) was just read, up to
  // the first record that is not part of it, which is left for the sheet. Returns the bytes
  // taken. More bytes than the file holds: "Objects: file is corrupt". A layer read after
  // another (a sheet whose drawing some record interrupts) adds its fragments to those read.
  // Bytes after the last container of the layer that begin no OfficeArt record (the padding
  // some writers leave) become the last fragment's `trailing` bytes: the drawing stays
  // editable, and they stay after its last container.
  u64 read(Xls& xls, u16 size);
  // Nothing when absent; else every fragment with its objects, then the selection. When the
  // first fragment's container is to be recomputed, its own and its top group's lengths are
  // set to cover every fragment, and trailing bytes move to the last fragment: the group never
  // counts them, the container when it did so as read.
  u64 write(Xls& xls);

  // Every shape of the drawing in file order, the children of groups included (a shape split
  // over two fragments counts as its two pieces); the pictures a sheet shows are those with a
  // pib and an anchor.
  std::vector<const OfficeArtSpContainer*> shapes() const;
  // The identifier after the largest Obj identifier of the drawing (1 when there is none): a
  // new object takes it, so that identifiers stay unique on the sheet.
  u16 nextObjectId() const;
  // False when a fragment holds bytes its container did not read: such a drawing can only be
  // written back as read, since rewriting it would lose those bytes or misstate its lengths.
  bool editable() const {
    for (const MsoDrawingWithObjects& f : fragments)
      if (!f.drawing.whole) return false;
    return true;
  }

  std::list<MsoDrawingWithObjects> fragments;
  MsoDrawingSelection selection;
  bool absent = true;
  bool trailingCounted = false;  // the container's length as read counted the trailing bytes

private:
  // Reads the fragments of an MsoDrawing or stand-alone Continue record (header read) and the
  // Continue and MsoDrawing records right after it.
  void readFragments(Xls& xls, u16 id, u16 size);
  // Takes the bytes the last fragment did not read as its trailing bytes when they begin no
  // OfficeArt record and every other fragment was read whole.
  void keepTrailing();
};

}  // namespace korvo
