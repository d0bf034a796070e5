// Format (0x041E): binds a number format id to its format text.
#pragma once

#include <cstdint>
#include <string>

#include "core/MemPool.h"
#include "biff/globals/XLUnicodeString.h"

namespace korvo {

class Xls;

template <class C>
class Format {
public:
  static constexpr uint16_t kId = 0x041E;

  // "Format size is incorrect" for 2 bytes or fewer. BIFF5: 8-bit count, no option byte. Bytes
  // after the text are kept and written back after it (BIFF5 ones are dropped with the form).
  long read(Xls& xls, uint16_t length, bool biff5, MemPool* pool);
  // Reads the record whose header was read, with the Continue records after it. One that does
  // not parse, or whose text would not fit one record, is kept as the bytes read (written back
  // so) and its id reads as "General"; without even an id (2 bytes or fewer) it throws as
  // `read` does.
  void readOrKeep(Xls& xls, uint16_t length, bool biff5, MemPool* pool);
  long write(Xls& xls) const;
  void dump() const;
  // Switches a record read from a BIFF5 file to the BIFF8 form.
  void toBiff8();

  uint16_t ifmt = 0;
  XLUnicodeString<C> stFormat;
  std::string tail;  // bytes after the text
  std::string kept;  // the records as read (headers included) when they did not parse
  std::string after;  // Continue records after it that its text did not take, as read
};

}  // namespace korvo
