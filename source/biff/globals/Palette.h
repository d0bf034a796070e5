// The 56-colour palette of an .xls book (Palette record 0x0092) and the 4-byte colour structure
// LongRGB that it stores and that chart records embed.
#pragma once

#include <cstdint>
#include <vector>

#include "korvo/enum.h"

namespace korvo {

class Xls;

class LongRGB {
public:
  LongRGB() = default;
  LongRGB(unsigned char red, unsigned char green, unsigned char blue)
      : red_(red), green_(green), blue_(blue) {}

  unsigned char red() const { return red_; }
  unsigned char green() const { return green_; }
  unsigned char blue() const { return blue_; }
  uint32_t value() const { return (uint32_t(red_) << 16) | (uint32_t(green_) << 8) | blue_; }
  // Red from bits 16-23, green 8-15, blue 0-7; reserved unchanged.
  void setValue(unsigned value);

  // The four bytes, plain (never split across records).
  long read(Xls& xls);
  long write(Xls& xls) const;

private:
  unsigned char red_ = 0, green_ = 0, blue_ = 0, reserved_ = 0;
};

class Palette {
public:
  static constexpr uint16_t kId = 0x0092;
  static constexpr int kSlots = 56;  // indexes 8 to 63

  // The default BIFF8 colours, no slot handed out.
  Palette();

  bool checkBegin(uint16_t id) const { return id == kId; }
  // The index of an equal colour (its slot now counts as handed out), else the first slot not yet
  // handed out, which takes the colour. Throws "no free color index, limit is reached for xls
  // format" when every slot was handed out; the palette is then unchanged.
  int addRGB(int red, int green, int blue);
  // As addRGB, but a full palette gives the index of the nearest colour (the least sum of
  // squared component differences, the first of equals) instead of failing.
  int addRGBOrNearest(int red, int green, int blue);
  // The components of index 8-63; any other index throws std::out_of_range and writes nothing.
  void getRGB(Color color, int* red, int* green, int* blue) const;

  // A whole record ("Palette: unexpected record" for another identifier) or a body. The body
  // must be ccv colours exactly ("Palette size is incorrect"), checked before the colours are
  // read; a palette has 56 slots, so colours past the 56th are read and dropped and a shorter
  // list leaves the slots after it as they were.
  long read(Xls& xls);
  long read(Xls& xls, uint16_t length);
  long write(Xls& xls) const;
  void dump() const;

  uint16_t ccv() const { return ccv_; }

private:
  // The index of an equal colour (marked handed out) or of a free slot, which takes the colour;
  // -1 when every slot was handed out.
  int findOrTake(int red, int green, int blue);

  uint16_t ccv_ = kSlots;
  std::vector<LongRGB> colors_;
  bool used_[kSlots] = {};
};

}  // namespace korvo
