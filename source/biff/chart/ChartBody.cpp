/*
 * Moves variable-length record bodies between the stream and strings. The free functions deal with
 * a single record, while LongBody joins a record and its continuations into `data` on reading and
 * cuts `data` up again on writing. Headers of ContinueFrt12 pieces travel separately in
 * `frtHeads_`, so a write after a read can reuse them in order.
 */
#include "biff/chart/ChartBody.h"

#include <algorithm>

#include "biff/stream/RecordIo.h"

namespace korvo {
namespace chart {

namespace {
constexpr const char* kCutShort = "read error: record is cut short";
constexpr size_t kFrtHeadSize = 12;
}  // namespace

std::string readBody(Xls& xls, u16 size) {
  std::string body;
  recordio::readPiece(xls, size, body, kCutShort);
  return body;
}

long writeRecord(Xls& xls, u16 id, const std::string& body, const char* name) {
  long n = writeHeader(xls, id, long(body.size()), name);
  return n + recordio::writeBytes(xls, body);
}

long LongBody::read(Xls& xls, u16 size) {
  ContinueReader in(xls, kCutShort, contId_);
  in.take(size);
  frtHeads_.clear();
  std::string& body = in.body();
  // Only a full record is continued.
  for (u16 last = size; last == kMaxRecordData && in.takeContinue();) {
    last = in.lastContinueLength();
    if (contId_ == kContinueFrt12Id) {
      // Each piece starts with its own FRT header, kept apart from the data.
      if (last < kFrtHeadSize) throw kverror("ContinueFrt12 size is incorrect");
      // `last` still counts the 12 header bytes, so this is where the newest piece starts; the
      // loop's full-record test relies on that uncut length too.
      const size_t at = body.size() - last;
      frtHeads_.push_back(body.substr(at, kFrtHeadSize));
      body.erase(at, kFrtHeadSize);
    }
  }
  data = std::move(body);
  return in.bytesRead();
}

long LongBody::write(Xls& xls, u16 id) const {
  size_t first = std::min(data.size(), size_t(kMaxRecordData));
  long n = xls.write(id, u16(first));
  n += recordio::writeBytes(xls, data.substr(0, first));
  const bool frt = contId_ == kContinueFrt12Id;
  // The FRT header uses up record space: 20000 bytes of data go out as 8224, 8212 and 3564, the
  // last record announcing 3576.
  const size_t room = kMaxRecordData - (frt ? kFrtHeadSize : 0);
  size_t at = first, piece = 0;
  while (at < data.size()) {
    size_t chunk = std::min(data.size() - at, room);
    std::string head;
    if (frt) {
      if (piece < frtHeads_.size()) {
        head = frtHeads_[piece];
      } else {
        head.assign(kFrtHeadSize, '\0');
        le::put<u16>(&head[0], kContinueFrt12Id);
      }
    }
    n += xls.write(contId_, u16(head.size() + chunk));
    n += recordio::writeBytes(xls, head);
    n += recordio::writeBytes(xls, data.substr(at, chunk));
    at += chunk;
    ++piece;
  }
  return n;
}

}  // namespace chart
}  // namespace korvo
