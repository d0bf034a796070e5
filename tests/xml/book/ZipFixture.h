// Builds ZIP archives byte by byte for the reader's tests, with every field under the test's
// control: recorded sizes and check sums that lie, names no writer would make, entries that
// share their data, directories that claim more entries than they hold.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "xml/book/ZipReader.h"

namespace korvo_test {

struct RawEntry {
  std::string name;
  std::string stored;           // the entry's bytes as they lie in the archive
  uint16_t method = 0;          // 0 stored, 8 deflate, 12 bzip2
  uint16_t flags = 0;           // general purpose bits (0x0800 UTF-8 name, 0x0001 encrypted)
  uint32_t crc = 0;
  uint32_t size = 0;            // uncompressed size recorded in the central directory
  int64_t localSize = -1;       // the local header's sizes when they differ (-1: the same)
  int sharesDataOf = -1;        // index of an earlier entry whose local header this one names
  int64_t zip64Size = -1;       // when set, the directory records this size in a ZIP64 field
};

inline uint32_t crcOf(const std::string& bytes) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                     static_cast<uInt>(bytes.size())));
}

inline std::string rawDeflate(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline RawEntry storedEntry(const std::string& name, const std::string& data) {
  RawEntry e;
  e.name = name;
  e.stored = data;
  e.crc = crcOf(data);
  e.size = static_cast<uint32_t>(data.size());
  return e;
}

inline RawEntry deflatedEntry(const std::string& name, const std::string& data) {
  RawEntry e = storedEntry(name, data);
  e.stored = rawDeflate(data);
  e.method = 8;
  return e;
}

inline void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

inline void put64(std::string& out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v));
  put32(out, static_cast<uint32_t>(v >> 32));
}

// The archive of `entries`; `claimedCount` replaces the entry count of the end record when
// it is not negative. With `zip64Count` set, a ZIP64 end record claiming that many entries
// comes before the plain one, whose counts and offsets then point to it.
inline std::string buildZip(const std::vector<RawEntry>& entries, long claimedCount = -1,
                            uint64_t zip64Count = 0) {
  std::string out;
  std::vector<uint32_t> offsets;
  for (const RawEntry& e : entries) {
    if (e.sharesDataOf >= 0) {
      offsets.push_back(offsets[static_cast<size_t>(e.sharesDataOf)]);
      continue;
    }
    offsets.push_back(static_cast<uint32_t>(out.size()));
    uint32_t localComp = e.localSize >= 0 ? static_cast<uint32_t>(e.localSize)
                                          : static_cast<uint32_t>(e.stored.size());
    uint32_t localSize = e.localSize >= 0 ? static_cast<uint32_t>(e.localSize) : e.size;
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, e.crc);
    put32(out, localComp);
    put32(out, localSize);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += e.stored;
  }
  uint32_t directory = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const RawEntry& e = entries[i];
    const RawEntry& data = e.sharesDataOf >= 0 ? entries[static_cast<size_t>(e.sharesDataOf)] : e;
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, data.flags);
    put16(out, data.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, data.crc);
    put32(out, static_cast<uint32_t>(data.stored.size()));
    put32(out, e.zip64Size >= 0 ? 0xFFFFFFFFu : e.sharesDataOf >= 0 ? data.size : e.size);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, e.zip64Size >= 0 ? 12 : 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, offsets[i]);
    out += e.name;
    if (e.zip64Size >= 0) {
      put16(out, 0x0001);
      put16(out, 8);
      put32(out, static_cast<uint32_t>(e.zip64Size));
      put32(out, static_cast<uint32_t>(static_cast<uint64_t>(e.zip64Size) >> 32));
    }
  }
  uint32_t directorySize = static_cast<uint32_t>(out.size()) - directory;
  uint32_t count = claimedCount >= 0 ? static_cast<uint32_t>(claimedCount)
                                     : static_cast<uint32_t>(entries.size());
  if (zip64Count) {
    uint64_t record = out.size();
    put32(out, 0x06064b50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, zip64Count);
    put64(out, zip64Count);
    put64(out, directorySize);
    put64(out, directory);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
    count = 0xFFFF;
    directorySize = 0xFFFFFFFFu;
    directory = 0xFFFFFFFFu;
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, count);
  put16(out, count);
  put32(out, directorySize);
  put32(out, directory);
  put16(out, 0);
  return out;
}

// The bytes of entry i as the reader hands them out, freed after the copy.
inline std::string entryBytes(korvo::ZipReader& zip, size_t i) {
  const char* data = nullptr;
  size_t size = 0;
  zip.data(i, &data, &size);
  std::string bytes(data ? data : "", size);
  std::free(const_cast<char*>(data));
  return bytes;
}

}  // namespace korvo_test
