// Helpers of the drawing tests: OfficeArt bytes built by hand, trees written into BIFF records
// of a workbook stream in memory, and record streams read back through the library's reader.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../book/XlsTestSupport.h"
#include "BiffRecords.h"
#include "biff/book/Xls.h"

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

}  // namespace korvo_test
