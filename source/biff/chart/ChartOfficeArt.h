// The OfficeArt data a few chart records carry (the fill of GelFrame, the drawing of an
// HFPicture), parsed by the readers of the drawing layer from the record's data in hand.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "biff/stream/Xls.h"
#include "biff/drawing/OfficeArtRecordBase.h"

namespace korvo {
namespace chart {

// Runs `read` (a drawing-layer reader taking the stream and the data bytes left in the current
// record) over `data` laid out as one record's data and its Continue records, so that the
// readers step from piece to piece as they do in a file. Returns what `read` returned; the
// readers are bounded by the bytes of `data`, so a length inside it that claims more fails
// there with the drawing layer's message.
u64 readOfficeArt(const std::string& data, const std::function<u64(Xls&, u16&)>& read);

// Writes the record `id` whose data are `prefix` and then what `write` (a drawing-layer writer
// taking the stream and the data bytes left in the current record) writes of `size` bytes,
// running on in Continue records where they do not fit one record. Returns the bytes written,
// headers included. A writer that writes other than `size` bytes throws "<name> size is
// incorrect".
long writeOfficeArt(Xls& xls, u16 id, const std::string& prefix, u64 size,
                    const std::function<u64(Xls&, u16&)>& write, const char* name);

// Owns one record of the drawing layer, any class; copies clone it. Chart headers hold drawing
// containers through it, so that they need only the drawing layer's base class.
class OfficeArtHolder {
public:
  OfficeArtHolder() = default;
  OfficeArtHolder(const OfficeArtHolder& other) : record_(other.record_ ? other.record_->clone() : nullptr) {}
  OfficeArtHolder& operator=(const OfficeArtHolder& other) {
    if (this != &other) record_.reset(other.record_ ? other.record_->clone() : nullptr);
    return *this;
  }
  OfficeArtHolder(OfficeArtHolder&&) = default;
  OfficeArtHolder& operator=(OfficeArtHolder&&) = default;

  OfficeArtRecordBase* get() const { return record_.get(); }
  // Takes ownership of `record` (null: holds nothing).
  void reset(OfficeArtRecordBase* record) { record_.reset(record); }

private:
  std::unique_ptr<OfficeArtRecordBase> record_;
};

}  // namespace chart
}  // namespace korvo
