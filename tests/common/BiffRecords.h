// Splits a BIFF record stream into (id, body) pairs and shows bytes as hex, for tests that compare
// written records.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korvo_test {

// Stops at the first record whose header or body runs past the end of the bytes.
inline std::vector<std::pair<unsigned, std::string>> splitRecords(const std::string& stream) {
  std::vector<std::pair<unsigned, std::string>> out;
  size_t at = 0;
  while (at + 4 <= stream.size()) {
    unsigned id = static_cast<unsigned char>(stream[at]) | (static_cast<unsigned char>(stream[at + 1]) << 8);
    unsigned len = static_cast<unsigned char>(stream[at + 2]) | (static_cast<unsigned char>(stream[at + 3]) << 8);
    if (at + 4 + len > stream.size()) break;
    out.emplace_back(id, stream.substr(at + 4, len));
    at += 4 + len;
  }
  return out;
}

// The bytes as lower-case hex digits, two per byte, without separators.
inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace korvo_test
