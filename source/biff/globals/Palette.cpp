/*
 * Keeps the workbook's table of custom colours and hands out indexes into it. Slot i of the table
 * is colour index i + 8, and every method that takes or returns an index applies that shift. A
 * request for a colour first looks for an exact match, then overwrites a slot not yet marked in
 * used_; when none is left, the caller gets either an exception or the nearest colour, depending
 * on the method. Reading builds a full copy of the table and swaps it in at the end.
 */
#include "biff/globals/Palette.h"

#include <iomanip>
#include <iostream>

#include "core/kverror.h"
#include "biff/stream/RecordIo.h"

namespace korvo {

using namespace recordio;

namespace {
// The default colours of indexes 8 to 63, as RRGGBB.
constexpr uint32_t kDefaultColors[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
constexpr const char* kCorrupt = "Palette size is incorrect";
}  // namespace

void LongRGB::setValue(unsigned value) {
  // Red is the high byte: 0x99CCFF gives red 0x99, green 0xCC, blue 0xFF. The reserved byte is
  // left alone.
  red_ = static_cast<unsigned char>((value >> 16) & 0xFF);
  green_ = static_cast<unsigned char>((value >> 8) & 0xFF);
  blue_ = static_cast<unsigned char>(value & 0xFF);
}

long LongRGB::read(Xls& xls) {
  unsigned char b[4];
  // Four bytes arrive in a local buffer first, so a short read throws before the colour changes.
  // In the stream red comes first and the reserved byte last.
  readExact(xls, reinterpret_cast<char*>(b), 4, "LongRGB: file is corrupt");
  red_ = b[0];
  green_ = b[1];
  blue_ = b[2];
  reserved_ = b[3];
  return 4;
}

long LongRGB::write(Xls& xls) const {
  const char b[4] = {static_cast<char>(red_), static_cast<char>(green_), static_cast<char>(blue_),
                     static_cast<char>(reserved_)};
  return xls.write(b, 4);
}

Palette::Palette() : colors_(kSlots) {
  for (int i = 0; i < kSlots; ++i) colors_[i].setValue(kDefaultColors[i]);
}

int Palette::findOrTake(int red, int green, int blue) {
  // Searches every slot, used or not, so a default colour is claimed in place. The lowest index
  // wins among duplicates: 0xFF00FF stands in the defaults at slots 6 and 25, and a new palette
  // returns 14. Marking the slot keeps a later colour from overwriting it.
  for (int i = 0; i < kSlots; ++i) {
    const LongRGB& c = colors_[i];
    if (c.red() == red && c.green() == green && c.blue() == blue) {
      used_[i] = true;
      return i + 8;
    }
  }
  // No match, so the first unclaimed slot loses its colour. On a new palette 0x123456 goes to slot
  // 0 and returns 8, replacing black.
  for (int i = 0; i < kSlots; ++i) {
    if (!used_[i]) {
      used_[i] = true;
      colors_[i] = LongRGB(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                              static_cast<unsigned char>(blue));
      return i + 8;
    }
  }
  return -1;
}

int Palette::addRGB(int red, int green, int blue) {
  const int index = findOrTake(red, green, blue);
  if (index < 0) throw kverror("no free color index, limit is reached for xls format");
  return index;
}

int Palette::addRGBOrNearest(int red, int green, int blue) {
  const int index = findOrTake(red, green, blue);
  if (index >= 0) return index;
  int best = 0;
  // Reached with every slot claimed, and changes none of them. -1 means nothing compared yet.
  // Distance is the sum of squared differences: for (250, 0, 0), slot colour (255, 0, 0) scores 25
  // and (128, 0, 0) scores 14884. The strict comparison keeps the lowest index on a tie.
  long bestDistance = -1;
  for (int i = 0; i < kSlots; ++i) {
    const long dr = colors_[i].red() - red, dg = colors_[i].green() - green, db = colors_[i].blue() - blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best + 8;
}

void Palette::getRGB(Color color, int* red, int* green, int* blue) const {
  // Index 10 is slot 2. An index below 8 turns into a huge unsigned value, so at() throws
  // std::out_of_range for it just as for one past the last slot.
  const LongRGB& c = colors_.at(static_cast<size_t>(static_cast<int>(color) - 8));
  // A null pointer skips that component.
  if (red) *red = c.red();
  if (green) *green = c.green();
  if (blue) *blue = c.blue();
}

long Palette::read(Xls& xls) {
  uint16_t id = readU16(xls, "Palette: unexpected record");
  if (id != kId) throw kverror("Palette: unexpected record");
  uint16_t length = readU16(xls, kCorrupt);
  return 4 + read(xls, length);
}

long Palette::read(Xls& xls, uint16_t length) {
  if (length < 2) throw kverror(kCorrupt);
  uint16_t ccv = readU16(xls, kCorrupt);
  // Refuse a count the record's length does not hold before reading any colour.
  long expected = 2 + (ccv >= 1 ? 4L * ccv : 0);
  if (expected != length) throw kverror(kCorrupt);
  std::vector<LongRGB> colors = colors_;  // the palette changes only once the record is read
  for (uint16_t i = 0; i < ccv; ++i) {
    LongRGB c;
    c.read(xls);
    // Colours beyond the table are still read, to keep the stream in step, then dropped; with
    // fewer colours than slots, the rest keep their present values.
    if (i < kSlots) colors[i] = c;
  }
  colors_.swap(colors);
  return expected;
}

long Palette::write(Xls& xls) const {
  // The whole table is written, even if the record read held fewer colours.
  long n = xls.write(kId, static_cast<uint16_t>(4 * colors_.size() + 2));
  n += xls.writeInt16(static_cast<uint16_t>(colors_.size()));
  for (const auto& c : colors_) n += c.write(xls);
  return n;
}

void Palette::dump() const {
  std::wcout << L"[Palette ccv=" << ccv_ << L" rgColor=(";
  for (size_t i = 0; i < colors_.size(); ++i) {
    // The width applies to one output only, so it is set again for each colour; std::dec restores
    // the stream for later numbers.
    std::wcout << (i ? L" " : L"") << std::hex << std::setw(6) << std::setfill(L'0')
               << colors_[i].value() << std::dec;
  }
  std::wcout << L")]" << std::endl;
}


}  // namespace korvo
