// Helpers for the tests of the workbook-level records: byte builders, a workbook stream to read
// records from (wrapped in a real compound file), an output that collects written records, and
// a stand-in for the book the records talk to.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BiffRecords.h"

#include "core/MemPool.h"
#include "core/TextConv.h"
#include "biff/globals/BookContext.h"
#include "biff/globals/Font.h"
#include "biff/stream/Xls.h"
#include "CompoundFileImage.h"

namespace korvo_test {

// Little-endian byte builder.
struct Bytes {
  std::string s;
  Bytes& u8(unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); return *this; }
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& raw(const std::string& b) { s += b; return *this; }
  Bytes& text8(const std::string& t) { s += t; return *this; }
  Bytes& text16(const std::u16string& t) { for (char16_t c : t) u16(c); return *this; }
  Bytes& fill(size_t n, unsigned v) { s.append(n, static_cast<char>(v)); return *this; }
  // A record: header (id, length) and body.
  Bytes& record(unsigned id, const std::string& body) { return u16(id).u16(static_cast<unsigned>(body.size())).raw(body); }
  operator std::string() const { return s; }
  size_t size() const { return s.size(); }
};

inline std::string unhex(const std::string& h) {
  std::string out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// Collects what records write: the bytes of the workbook stream behind the header placeholder.
template <class C = char>
struct RecordOutput {
  std::stringstream out{std::ios::in | std::ios::out | std::ios::binary};
  korvo::Xls xls;
  RecordOutput() {
    xls.reset(true);
    xls.setStreamPtr(&out);
    xls.writeHeader();
  }
  std::string bytes() { return xls.written(); }
};

// A workbook stream holding `stream` (padded by the container to 4096 zero bytes), opened for
// record reads from its first byte.
template <class C = char>
struct RecordInput {
  std::stringstream in{std::ios::in | std::ios::out | std::ios::binary};
  korvo::Xls xls;
  explicit RecordInput(const std::string& stream) {
    RecordOutput<C> image;
    // An empty workbook stream is no workbook: give the container the zero padding it adds
    // anyway.
    const std::string bytes = stream.empty() ? std::string(1, '\0') : stream;
    image.xls.write(bytes.data(), static_cast<long>(bytes.size()));
    image.xls.close();
    in.str(image.out.str());
    openImage(xls, in);
  }
};

// The book as the records see it.
template <class C = char>
class TestBook : public korvo::BookContextT<C> {
public:
  ~TestBook() override {
    for (auto* f : fonts) delete f;
  }
  std::string& message() override { return msg; }
  korvo::MemPool* pool() override { return &pool_; }
  bool utf8Mode() const override { return false; }
  uint16_t bofVersion() const override { return version; }
  bool rgbMode() override { return rgb; }
  void setRgbMode(bool on) override { rgb = on; }
  const std::vector<korvo::FontImplT<C>*>& fontList() const override { return fonts; }
  const C* customNumFormat(int id) override {
    auto it = formats.find(id);
    if (it == formats.end()) {
      msg = "custom number format not found";
      return nullptr;
    }
    msg = "ok";
    return it->second.c_str();
  }
  korvo::FontImplT<C>* addFont() {
    fonts.push_back(new korvo::FontImplT<C>(this));
    return fonts.back();
  }

  std::string msg = "ok";
  korvo::MemPool pool_;
  uint16_t version = 0x0600;
  bool rgb = false;
  std::vector<korvo::FontImplT<C>*> fonts;
  std::map<int, std::basic_string<C>> formats;
};


}  // namespace korvo_test

namespace korvo_test {

// The text of what `work` throws, empty when it throws nothing.
template <class F>
std::string errorOf(F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace korvo_test
