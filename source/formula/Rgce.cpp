/*
 * Moves doubles and text between memory and the little-endian, 16-bit forms used in formula
 * tokens, and packs a cell's column with its relative flags. The double and UTF-16 helpers come in
 * mirrored pairs.
 */
#include "formula/Rgce.h"

#include <cstring>

namespace korvo {

double ByteStream::popDouble() {
  // Checked before any byte is read, so a short stream throws with the position unmoved.
  need(8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p_[pos_ + size_t(i)];
  pos_ += 8;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void ByteStream::pushDouble(Bytes& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(bits >> (8 * i)));
}

RgceLoc::RgceLoc(uint16_t row, uint16_t col, bool rowRelative, bool colRelative) {
  if (col >= 256) throw kverror("RgceLoc: col must be less than 256");
  row_ = row;
  // The limit above keeps col clear of the flag bits: column 3 with both flags set gives 0xC003.
  col_ = uint16_t(col | (rowRelative ? 0x8000 : 0) | (colRelative ? 0x4000 : 0));
}

std::vector<uint16_t> toUtf16(const std::wstring& text) {
  std::vector<uint16_t> units;
  units.reserve(text.size());
  for (wchar_t wc : text) {
    uint32_t c = static_cast<uint32_t>(wc);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      // U+1F600 is 0xF600 by now and gives 0xD83D, 0xDE00.
      units.push_back(uint16_t(0xD800 + (c >> 10)));
      units.push_back(uint16_t(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(uint16_t(c > 0xFFFF ? 0xFFFD : c));
    }
  }
  return units;
}

std::wstring fromUtf16(const std::vector<uint16_t>& units) {
  std::wstring text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t u = units[i];
    // A surrogate without its partner fails this test and passes through alone.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
    }
    text += static_cast<wchar_t>(u);
  }
  return text;
}

}  // namespace korvo
