// Record bytes in and out of the record stream, for the record tests: a workbook stream holding
// given bytes to read records from, and the bytes that writing records puts into a workbook
// stream. Both go through a real compound file in memory, so the records meet the same stream
// that a book gives them.
#pragma once

#include <cctype>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "biff/stream/Xls.h"
#include "CompoundFileImage.h"

namespace korvo_test {

// "08 02 10 00" -> the four bytes.
inline std::string hexBytes(const std::string& hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (v < 0 || v > 15) throw std::invalid_argument("bad hex");
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex");
  return out;
}

inline std::string toHex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(' ');
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Runs `work` on a fresh stream being saved and returns the workbook-stream bytes it wrote.
template <class C, class Work>
std::string writtenBytes(Work&& work) {
  std::stringstream file(std::ios::in | std::ios::out | std::ios::binary);
  korvo::Xls xls;
  xls.reset(true);
  xls.setStreamPtr(&file);
  xls.writeHeader();
  work(xls);
  korvo::u32 n = xls.writePos();
  if (n == 0) return std::string();  // nothing written: close() would lay out an empty stream
  xls.close();
  return file.str().substr(512, n);  // the workbook stream starts in the sector after the header
}

// A record stream positioned on a workbook stream that starts with `bytes`. Behind them the
// stream holds zero bytes up to its padding, then its chain ends.
template <class C>
class StreamOver {
public:
  explicit StreamOver(const std::string& bytes)
      : file_(new std::stringstream(std::ios::in | std::ios::out | std::ios::binary)) {
    {
      korvo::Xls writer;
      writer.reset(true);
      writer.setStreamPtr(file_.get());
      writer.writeHeader();
      // An empty stream would be laid out without data sectors; one zero byte stands in.
      const std::string data = bytes.empty() ? std::string(1, '\0') : bytes;
      writer.write(data.data(), static_cast<long>(data.size()));
      writer.close();
    }
    file_->clear();
    file_->seekg(0);
    openImage(xls_, *file_);
  }
  korvo::Xls& xls() { return xls_; }

private:
  std::unique_ptr<std::stringstream> file_;
  korvo::Xls xls_;
};

}  // namespace korvo_test
