// Style (0x0293) names a style XF, built-in or user-defined; StyleExt (0x0892) may follow it and
// is kept as bytes; StyleBlock is the pair as the book keeps and writes it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/MemPool.h"
#include "biff/stream/FixedRecord.h"
#include "biff/globals/XLUnicodeString.h"

namespace korvo {

class Xls;

template <class C>
class Style {
public:
  static constexpr uint16_t kId = 0x0293;

  // Built-in style 4 (Currency) of XF 16.
  Style() = default;
  Style(uint16_t word, uint8_t builtInId) : word(word), istyBuiltIn(builtInId) {}

  bool builtIn() const { return word & 0x8000; }
  uint16_t ixfe() const { return word & 0x0FFF; }

  // The body; bytes after it (one spare byte is common) are kept in `tail` and written back
  // after it, except after a BIFF5 body, which is written in the BIFF8 form. A body longer
  // than the length fails with "Style size is incorrect".
  long read(Xls& xls, uint16_t length, bool biff5, MemPool* pool);
  long write(Xls& xls) const;
  void dump() const;

  uint16_t word = 0x8010;  // ixfe in bits 0-11, fBuiltIn in bit 15
  uint8_t istyBuiltIn = 4;
  uint8_t iLevel = 0xFF;
  XLUnicodeString<C> user;
  RecordTail tail;

private:
  // The body as written, without the tail.
  uint16_t bodySize() const { return static_cast<uint16_t>(builtIn() ? 4 : 2 + user.size()); }
};

class StyleExt {
public:
  static constexpr uint16_t kId = 0x0892;

  bool checkBegin(uint16_t id) const { return id == kId; }
  // The whole record; "StyleExt: unexpected record" for another identifier.
  long read(Xls& xls);
  long write(Xls& xls) const;

  std::vector<char> data;
};

template <class C>
class StyleBlock {
public:
  StyleBlock() = default;
  StyleBlock(uint16_t word, uint8_t builtInId) : style(word, builtInId) {}

  bool checkBegin(uint16_t id) const { return id == Style<C>::kId; }
  // The Style body (its header already read), then a StyleExt record when one follows.
  long read(Xls& xls, uint16_t length, bool biff5, MemPool* pool);
  long write(Xls& xls) const;

  Style<C> style;
  StyleExt styleExt;
  bool hasStyleExt = false;
};

}  // namespace korvo
