// Helpers of the drawing tests: OfficeArt bytes built by hand, trees written into BIFF records
// of a workbook stream in memory, and record streams read back through the library's reader.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../book/XlsTestSupport.h"
#include "BiffRecords.h"
#include "biff/stream/Xls.h"
#include "biff/drawing/Objects.h"

namespace korvo_test {

using korvo::u64;

inline void add16(std::string& s, unsigned v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
inline void add32(std::string& s, u32 v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
// An OfficeArt record header.
inline std::string oaHeader(unsigned ver, unsigned inst, unsigned type, u32 len) {
  std::string s;
  add16(s, (ver & 0xF) | (inst << 4));
  add16(s, type);
  add32(s, len);
  return s;
}
// A BIFF record.
inline std::string biff(unsigned id, const std::string& body) {
  std::string s;
  add16(s, id);
  add16(s, unsigned(body.size()));
  return s + body;
}
// Data cut into a record and Continue records of at most `chunk` bytes each.
inline std::string biffContinued(unsigned id, const std::string& data, size_t chunk = 8224) {
  std::string s;
  size_t at = 0;
  do {
    const size_t n = std::min(chunk, data.size() - at);
    s += biff(at == 0 ? id : 0x003C, data.substr(at, n));
    at += n;
  } while (at < data.size());
  return s;
}

// A workbook stream being written: trees go into records opened as the drawing owners open
// theirs, declaring min(size, 8224) bytes, with the last Continue record closed at its length.
struct StreamWriter {
  std::stringstream out{std::ios::in | std::ios::out | std::ios::binary};
  korvo::Xls xls;

  StreamWriter() {
    xls.reset(true);
    xls.setStreamPtr(&out);
    xls.writeHeader();
  }
  template <class Tree>
  u64 writeRecord(Tree& tree, u16 id = 0x00EC) {
    u16 remaining = static_cast<u16>(std::min<u64>(tree.size(), 8224));
    xls.write(id, remaining);
    korvo::ContinueWriter continues(xls);
    const u64 n = tree.write(xls, remaining);
    continues.finish(remaining);
    return n;
  }
  // The workbook stream written so far.
  std::string bytes() { return xls.written(); }
};

// A workbook stream read through the library's reader, record header by record header.
struct StreamReader {
  XlsReader reader;
  explicit StreamReader(const std::string& workbook) : reader(newFile(workbook)) { reader.open(); }
  korvo::Xls& xls() { return reader.xls; }
  // Reads a record header; returns its length.
  u16 begin(u16 expectedId = 0) {
    u16 id = 0, length = 0;
    reader.xls.readInt16(&id);
    reader.xls.readInt16(&length);
    if (expectedId) {
      EXPECT_EQ(id, expectedId);
    }
    return length;
  }
};

// The data of a record and the Continue records after it, concatenated, from split records.
template <class Records>
std::string joinedData(const Records& records, unsigned id) {
  std::string out;
  bool in = false;
  for (const auto& r : records) {
    if (r.first == id) {
      out += r.second;
      in = true;
    } else if (in && r.first == 0x003C) {
      out += r.second;
    } else if (in) {
      break;
    }
  }
  return out;
}

// The records of a stream with each one's Continue records joined to it: what stays the same
// however a writer cuts the data into records.
inline std::vector<std::pair<unsigned, std::string>> continuesJoined(const std::string& stream) {
  std::vector<std::pair<unsigned, std::string>> out;
  for (auto& r : splitRecords(stream)) {
    if (r.first == 0x003C && !out.empty()) {
      out.back().second += r.second;
    } else {
      out.push_back(r);
    }
  }
  return out;
}

// Sheet drawing pieces as writers store them.
inline std::string shapeHeader(unsigned inst, u32 len) { return oaHeader(15, inst, 0xF004, len); }

// FSP with its body.
inline std::string fsp(unsigned shapeType, u32 spid, u32 flags) {
  std::string s = oaHeader(2, shapeType, 0xF00A, 8);
  add32(s, spid);
  add32(s, flags);
  return s;
}

inline std::string anchor(u16 col, u16 row) {
  std::string s = oaHeader(0, 0, 0xF010, 18);
  add16(s, 0);
  for (u16 v : {col, u16(0), row, u16(0), u16(col + 2), u16(0), u16(row + 3), u16(0)}) add16(s, v);
  return s;
}

// A picture frame shape as a writer stores it.
inline std::string pictureShape(u32 spid, u32 pib) {
  std::string opt = oaHeader(3, 1, 0xF00B, 6);
  add16(opt, 0x4104);
  add32(opt, pib);
  const std::string body = fsp(75, spid, 0x0A00) + opt + anchor(2, 1) + oaHeader(0, 0, 0xF011, 0);
  return shapeHeader(0, u32(body.size())) + body;
}

// The start of a sheet drawing: the container and group headers (lengths as given), the
// drawing record and the group patriarch.
inline std::string drawingStart(u32 dgLen, u32 groupLen) {
  std::string fdg = oaHeader(0, 1, 0xF008, 8);
  add32(fdg, 2);
  add32(fdg, 1025);
  std::string spgr = oaHeader(1, 0, 0xF009, 16) + std::string(16, '\0');
  const std::string patriarch = shapeHeader(0, 40) + spgr + fsp(0, 1024, 5);
  return oaHeader(15, 0, 0xF002, dgLen) + fdg + oaHeader(15, 0, 0xF003, groupLen) + patriarch;
}

inline std::string objBody(u16 ot, u16 id, const std::string& rest) {
  std::string s;
  add16(s, 0x15);
  add16(s, 0x12);
  add16(s, ot);
  add16(s, id);
  add16(s, 0x6011);
  return s + std::string(12, '\0') + rest;
}

// A PNG signature and IHDR of the given size followed by `extra` bytes of noise: enough for
// the picture store, which looks at the leading bytes and the IHDR only.
inline std::string fakePng(u32 width, u32 height, size_t extra) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += std::string("\0\0\0\x0dIHDR", 8);
  for (u32 v : {width, height})
    for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
  s += std::string("\x08\x06\0\0\0", 5);
  unsigned x = 12345;
  for (size_t i = 0; i < extra; ++i) {
    x = x * 1103515245u + 12345u;
    s.push_back(char(x >> 16));
  }
  return s;
}

// A drawing layer made in memory: one fragment whose container is present, with a fresh FDG
// and lengths recomputed on write. Returns that container.
inline korvo::OfficeArtDgContainer& newDrawingLayer(korvo::Objects& objects) {
  objects.absent = false;
  objects.fragments.emplace_back();
  korvo::OfficeArtDgContainer& dg = objects.fragments.back().drawing.container;
  dg.absent = false;
  dg.recomputeLength = true;
  dg.fdg.make();
  return dg;
}

}  // namespace korvo_test
