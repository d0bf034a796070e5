#include "biff/chart/ChartOfficeArt.h"

#include <algorithm>

#include "biff/stream/Bof.h"
#include "biff/stream/FixedRecord.h"
#include "biff/stream/RecordIo.h"
#include "biff/chart/ChartRecord.h"
#include "biff/drawing/OfficeArtRecordBase.h"

namespace korvo {
namespace chart {

u64 readOfficeArt(const std::string& data, const std::function<u64(Xls&, u16&)>& read) {
  // The data laid out as the file held it: the record's own piece (its header left out, the
  // readers start inside it), then each later piece behind a Continue header.
  const size_t first = std::min(data.size(), size_t(kMaxRecordData));
  ScratchOutput laid;
  ContinueWriter out(laid.xls(), kContinueId, u16(first));
  out.putSplit(data.data(), data.size(), 1, kMaxRecordData, nullptr);
  out.close();
  std::string stream = laid.bytes().substr(4);
  // In a file another record follows; the readers peek at it (a try-read at the end of the data
  // finds no Continue record there) and must not meet the end of the stream instead.
  le::append(stream, Eof::kId);
  le::append(stream, u16(0));
  Xls xls;
  xls.readFrom(stream, u32(stream.size()));
  u16 remaining = u16(first);
  return read(xls, remaining);
}

long writeOfficeArt(Xls& xls, u16 id, const std::string& prefix, u64 size,
                    const std::function<u64(Xls&, u16&)>& write, const char* name) {
  const u64 total = prefix.size() + size;
  u16 remaining = u16(std::min<u64>(total, kMaxRecordData));
  if (prefix.size() > remaining) throw sizeError(name);
  const u32 start = xls.writePos();
  xls.write(id, remaining);
  ContinueWriter continues(xls);
  recordio::writeBytes(xls, prefix);
  remaining = u16(remaining - prefix.size());
  // A record declared with more bytes than it got, or given more than it declared, would
  // corrupt every record after it.
  if (write(xls, remaining) != size || remaining > kMaxRecordData) throw sizeError(name);
  if (continues.opened()) {
    continues.finish(remaining);
  } else if (remaining != 0) {
    throw sizeError(name);
  }
  return long(xls.writePos() - start);
}

}  // namespace chart
}  // namespace korvo
