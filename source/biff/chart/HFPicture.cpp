/*
 * Reads a picture that may span several records, joins their payloads and parses the result into
 * one drawing or drawing-group container. The joined bytes and the piece list stay beside the
 * container, and writing prefers them, so a picture that was read keeps its record boundaries.
 * Setting a new container clears both, which switches writing to a single record built from the
 * container.
 */
#include "biff/chart/HFPicture.h"

#include "biff/drawing/OfficeArtDgContainer.h"
#include "biff/drawing/OfficeArtDggContainer.h"

namespace korvo {
namespace chart {

namespace {
constexpr size_t kHeadSize = 14;  // FrtHeader and flags
}

// Gives null when the container is empty or of the other kind; the object keeps ownership.
OfficeArtDgContainer* HFPicture::drawing() const {
  return dynamic_cast<OfficeArtDgContainer*>(container_.get());
}

OfficeArtDggContainer* HFPicture::drawingGroup() const {
  return dynamic_cast<OfficeArtDggContainer*>(container_.get());
}

void HFPicture::setDrawing(const OfficeArtDgContainer& container) {
  container_.reset(container.clone());
  flags = u16((flags | kIsDrawing) & ~kContinue);  // written as one record, which never continues
  data.clear();
  pieces.clear();
}

void HFPicture::setDrawingGroup(const OfficeArtDggContainer& container) {
  container_.reset(container.clone());
  flags = u16(flags & ~(kIsDrawing | kContinue));
  data.clear();
  pieces.clear();
}

long HFPicture::read(Xls& xls) {
  data.clear();
  pieces.clear();
  container_.reset(nullptr);
  long n = 0;
  u16 pieceFlags = 0;
  do {
    const u16 size = readHeader(xls, kId, "HFPicture");
    // A shorter record would make the unsigned payload size below wrap round.
    if (size < kHeadSize) throw sizeError("HFPicture");
    const std::string body = readBody(xls, size);
    BodyIn in(body, "HFPicture");
    FrtHeader pieceHeader;
    readFrtHeader(in, pieceHeader);
    pieceFlags = in.get16();
    // Only the first piece sets the object's header and flags; later heads survive in pieces
    // alone.
    if (pieces.empty()) {
      frtHeader = pieceHeader;
      flags = pieceFlags;
    }
    // A record of size 30 is stored as a 14-byte head and a payload size of 16, and adds 34 to n.
    pieces.push_back({body.substr(0, kHeadSize), size - kHeadSize});
    data += in.rest();
    n += 4 + long(size);
  } while ((pieceFlags & kContinue) != 0 && !streamEnded(xls) && xls.peekInt16() == kId);
  if (isDrawing()) {
    container_.reset(new OfficeArtDgContainer());
  } else {
    container_.reset(new OfficeArtDggContainer());
  }
  OfficeArtRecordBase* container = container_.get();
  const u64 parsed =
      readOfficeArt(data, [container](Xls& in, u16& remaining) { return container->read(in, remaining); });
  if (parsed != data.size()) throw sizeError("HFPicture");
  return n;
}

long HFPicture::write(Xls& xls) const {
  // With neither pieces nor a container, this branch writes nothing and returns 0, provided data
  // is empty too.
  if (!pieces.empty() || !container_.get()) {
    size_t total = 0;
    for (const Piece& piece : pieces) total += piece.size;
    // Equal totals keep each substr below within data and leave no byte unwritten.
    if (total != data.size()) throw sizeError("HFPicture");
    long n = 0;
    size_t at = 0;
    for (const Piece& piece : pieces) {
      n += writeRecord(xls, kId, piece.head + data.substr(at, piece.size), "HFPicture");
      at += piece.size;
    }
    return n;
  }
  BodyOut head;
  writeFrtHeader(head, frtHeader);
  head.put16(u16(flags & ~kContinue));
  // The drawing layer's writers change what they write (lengths recomputed): a copy.
  std::unique_ptr<OfficeArtRecordBase> container(container_.get()->clone());
  const u64 size = container->size();
  // A built picture is never split, so head and container must fit one record.
  if (kHeadSize + size > kMaxRecordData) throw sizeError("HFPicture");
  return writeOfficeArt(
      xls, kId, head.body(), size, [&](Xls& out, u16& remaining) { return container->write(out, remaining); },
      "HFPicture");
}

}  // namespace chart
}  // namespace korvo
