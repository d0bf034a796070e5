// libFuzzer target for .xls input: loads the bytes as a whole book and reads every cell and drawing
// (XlsBookWalk.h); then opens them as a compound file, walks every record of the workbook
// stream (plain, Continue-aware and look-ahead reads), keeps the other streams, writes the
// records back into a new compound file and opens that again.
//
// Damage must end in kverror; anything else (a crash, a sanitizer report, another exception,
// an allocation past the fuzzer's limit) is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "XlsBookWalk.h"
#include "core/kverror.h"
#include "biff/stream/Biff.h"
#include "biff/stream/Bof.h"
#include "biff/stream/ContinueFrt.h"
#include "biff/stream/Xls.h"

namespace {

using namespace korvo;

// Reads one record body in a way chosen by its identifier, so that every read path is used.
void readBody(Xls& xls, u16 id, u16 length, Biff& raw) {
  switch (id % 4) {
    case 0: {
      u16 remaining = length;
      std::string text;
      xls.readString(&text, 255, remaining);
      std::wstring wide;
      xls.readStringWithoutNull(&wide, 16, remaining);
      u32 v = 0;
      if (remaining >= 4) xls.readInt32(&v, remaining);
      std::vector<char> rest(remaining);
      xls.readWithContinueRecords(rest.data(), long(rest.size()), remaining);
      xls.checkContinue(remaining);
      if (remaining > 0) {
        std::vector<char> more(remaining);
        xls.readWithContinueRecords(more.data(), long(more.size()), remaining);
      }
      break;
    }
    case 1: {
      u16 remaining = length;
      xls.setCheckPoint(remaining);
      u16 v = 0;
      xls.readInt16(&v, remaining);
      remaining = xls.restoreCheckPoint();
      raw.read(xls, remaining);
      break;
    }
    default:
      raw.read(xls, length);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvo_fuzz::walkBook(data, size);
  std::stringstream in(std::string(reinterpret_cast<const char*>(data), size),
                       std::ios::in | std::ios::out | std::ios::binary);
  Xls xls;
  std::vector<Biff> records;
  try {
    xls.reset(true);
    xls.setStreamPtr(&in);
    xls.calcFileSize();
    u32 counter = 0;
    xls.readHeader(counter);
    while (!xls.eof()) {
      u16 id = 0, length = 0;
      if (xls.readInt16(&id) < 2 || xls.readInt16(&length) < 2) break;
      Biff raw(id);
      if (id == Bof::kId) {
        Bof bof;
        bof.read(xls, length);
      } else if (ContinueFrt::checkBegin(xls.peekInt16())) {
        readBody(xls, id, length, raw);
        ContinueFrt frt;
        frt.read(xls);
      } else {
        readBody(xls, id, length, raw);
      }
      records.push_back(raw);
    }
    xls.readSections();
  } catch (const kverror&) {
    return 0;
  }

  // What loaded must save, and the saved file must open. The record bodies also go out once
  // more as one long record split into Continue records, which must read back unchanged.
  std::string joined;
  for (const Biff& r : records) joined.append(r.data().begin(), r.data().end());
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  try {
    xls.reset(false);
    xls.setStreamPtr(&out);
    xls.writeHeader();
    Bof().write(xls);
    for (const Biff& r : records) r.write(xls);
    const u16 declared = u16(std::min<size_t>(joined.size(), kMaxRecordData));
    xls.write(0x00EB, declared);
    u16 remaining = declared;
    ContinueWriter continued(xls);
    size_t i = 0;
    for (; i + 4 <= joined.size() / 2; i += 4) {
      u32 v = 0;
      for (int k = 0; k < 4; ++k) v |= u32(static_cast<unsigned char>(joined[i + k])) << (8 * k);
      xls.writeInt32(v, remaining);
    }
    for (; i + 2 <= joined.size(); i += 2)
      xls.writeInt16(u16(static_cast<unsigned char>(joined[i]) | static_cast<unsigned char>(joined[i + 1]) << 8),
                     remaining);
    if (i < joined.size()) {
      if (remaining < 1) continued.writeContinue(remaining);
      xls.write(&joined[i], 1);
      remaining -= 1;
    }
    continued.finish(remaining);
    Eof().write(xls);
    xls.close();
  } catch (const kverror&) {
    __builtin_trap();
  }
  Xls again;
  try {
    again.reset(true);
    again.setStreamPtr(&out);
    again.calcFileSize();
    u32 counter = 0;
    again.readHeader(counter);
    Bof bof;
    bof.read(again);
    for (const Biff& r : records) {
      Biff back;
      u16 id = 0, length = 0;
      again.readInt16(&id);
      again.readInt16(&length);
      back.read(again, length);
      if (id != r.id() || back.data() != r.data()) __builtin_trap();
    }
    u16 id = 0, remaining = 0;
    again.readInt16(&id);
    again.readInt16(&remaining);
    std::string back(joined.size(), '\0');
    if (id != 0x00EB || again.readWithContinueRecords(&back[0], long(back.size()), remaining) != long(back.size()) ||
        back != joined || remaining != 0 || again.peekInt16() != Eof::kId)
      __builtin_trap();
  } catch (const kverror&) {
    __builtin_trap();
  }
  return 0;
}
