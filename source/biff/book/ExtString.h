// XLUnicodeRichExtendedString of [MS-XLS]: one string of the shared string table, with its
// optional formatting runs and phonetic block. A small value copied freely; its text and the
// run/phonetic objects live in the book's pool.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "api/MemPool.h"
#include "biff/book/BookContext.h"

namespace korvo {

template <class C> class Xls;

struct FormatRun {
  uint16_t ich = 0;   // first character the run formats
  uint16_t ifnt = 0;  // font index
};

class ExtStringPhonetic : public BaseClass {
public:
  int32_t cb = 0;              // size of the block in bytes
  const char* data = nullptr;  // the block, unparsed, in the pool
};

template <class C>
class ExtStringFormat : public BaseClass {
public:
  std::vector<FormatRun> runs;
  ExtStringPhonetic* phonetic = nullptr;
};

template <class C>
class ExtString {
public:
  static constexpr uint8_t fHighByte = 0x01;
  static constexpr uint8_t fExtSt = 0x04;
  static constexpr uint8_t fRichSt = 0x08;

  // The empty text, no runs, no phonetic block.
  ExtString() = default;
  // A plain 16-bit string of the caller's text (null gives the empty text).
  ExtString(const C* text, BookContextT<C>* book);

  // Reads one shared string; remaining is the table reader's count of data bytes left in the
  // current record. Throws "ExtString: unexpected record" when the string runs on into a record
  // that is not a Continue record, "ExtString: file is corrupt" when a header does not fit its
  // record or the stream ends.
  long read(Xls<C>& xls, uint32_t& remaining, MemPool* pool);
  // Writes one shared string, opening Continue records itself (a header, a 16-bit character
  // and a run are never split) and listing each record it opens as (position of its length
  // field, length) for the table writer's patch. Throws "string is too long" for a text of
  // more than 65,535 units.
  long write(Xls<C>& xls, uint32_t& remaining, std::vector<std::pair<uint32_t, uint16_t>>& records) const;

  // The one value with a null text: the hash map's marker for erased slots, equal to no string.
  static ExtString marker() {
    ExtString s;
    s.text_ = nullptr;
    return s;
  }

  operator const wchar_t*() const { return text_; }
  uint8_t flags() const { return flags_; }
  const ExtStringFormat<C>* format() const { return format_; }

private:
  uint8_t flags_ = 0;
  const wchar_t* text_ = L"";
  ExtStringFormat<C>* format_ = nullptr;
};

}  // namespace korvo
