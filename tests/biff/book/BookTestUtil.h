// Helpers of the .xls book tests: books that release themselves, and the records of a workbook
// stream written by the book (read back through the library's own compound-file reader).
#pragma once

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BookPtr.h"
#include "biff/book/BookImplT.h"
#include "biff/stream/Xls.h"
#include "korvo.h"
#include "CompoundFileImage.h"

namespace korvo_test {

inline BookPtr<char> newBook() { return BookPtr<char>(kvCreateBookA()); }
inline BookPtr<wchar_t> newWideBook() { return BookPtr<wchar_t>(kvCreateBookW()); }

struct Record {
  uint16_t id = 0;
  std::string data;
};

// The workbook stream of a compound-file image, cut into records.
inline std::vector<Record> workbookRecords(const std::string& image) {
  std::stringstream in(image, std::ios::in | std::ios::out | std::ios::binary);
  korvo::Xls xls;
  openImage(xls, in);
  std::vector<Record> records;
  for (;;) {
    korvo::u16 id = 0, length = 0;
    if (xls.readInt16(&id) != 2 || xls.eof()) break;
    if (xls.readInt16(&length) != 2) break;
    if (id == 0 && length == 0) break;  // the zero padding after the last substream
    Record r;
    r.id = id;
    r.data.resize(length);
    if (length && xls.read(&r.data[0], length) != length) break;
    records.push_back(r);
  }
  return records;
}

// The records of a book saved to memory.
template <class C>
std::vector<Record> savedRecords(korvo::IBookT<C>* book) {
  const char* data = nullptr;
  unsigned size = 0;
  if (!book->saveRaw(&data, &size)) return {};
  return workbookRecords(std::string(data, size));
}

// The records up to and including the first EOF (the globals).
inline std::vector<Record> globals(const std::vector<Record>& records) {
  std::vector<Record> out;
  for (const Record& r : records) {
    out.push_back(r);
    if (r.id == 0x000A) break;
  }
  return out;
}

inline std::vector<uint16_t> ids(const std::vector<Record>& records) {
  std::vector<uint16_t> out;
  for (const Record& r : records) out.push_back(r.id);
  return out;
}

inline uint16_t u16At(const std::string& s, size_t i) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s.at(i)) | (static_cast<unsigned char>(s.at(i + 1)) << 8));
}
inline uint32_t u32At(const std::string& s, size_t i) {
  return u16At(s, i) | (static_cast<uint32_t>(u16At(s, i + 2)) << 16);
}

// A workbook image whose globals are the given records (after a BIFF8 BOF unless they start
// with one), written by the library's compound-file writer.
inline std::string imageOf(const std::string& globals) {
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  korvo::Xls xls;
  xls.reset(true);
  xls.setStreamPtr(&out);
  xls.writeHeader();
  std::string stream = globals;
  stream.resize(std::max<size_t>(stream.size(), 1));
  xls.write(stream.data(), long(stream.size()));
  xls.close();
  return out.str();
}

// A record: its header (id, length) and body.
inline std::string record(uint16_t id, const std::string& body) {
  std::string r;
  r.push_back(char(id & 0xFF));
  r.push_back(char(id >> 8));
  r.push_back(char(body.size() & 0xFF));
  r.push_back(char(body.size() >> 8));
  return r + body;
}

// The workbook image of records, each sheet's BoundSheet8 naming where its BOF now is: records
// taken from a saved book, edited or added to, make a file again.
inline std::string imageOfRecords(std::vector<Record> records) {
  std::vector<uint32_t> bofs;
  uint32_t at = 0;
  int depth = 0;
  for (const Record& r : records) {
    if (r.id == 0x0809 && depth++ == 0 && at > 0) bofs.push_back(at);
    if (r.id == 0x000A) --depth;
    at += uint32_t(4 + r.data.size());
  }
  size_t sheet = 0;
  for (Record& r : records)
    if (r.id == 0x0085 && sheet < bofs.size() && r.data.size() >= 4) {
      for (int i = 0; i < 4; ++i) r.data[size_t(i)] = char((bofs[sheet] >> (8 * i)) & 0xFF);
      ++sheet;
    }
  std::string stream;
  for (const Record& r : records) stream += record(r.id, r.data);
  return imageOf(stream);
}

// A BOF record of the given version and substream type (5 the globals, 0x10 a sheet).
inline std::string bof(uint16_t version, uint16_t dt = 5) {
  std::string body;
  for (uint16_t v : {version, dt, uint16_t(0x209A), uint16_t(0x07CD)}) {
    body.push_back(char(v & 0xFF));
    body.push_back(char(v >> 8));
  }
  if (version == 0x0600) body += std::string("\xC9\xC0\0\0\x06\x03\0\0", 8);
  return record(0x0809, body);
}

}  // namespace korvo_test
