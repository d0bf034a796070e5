// XLUnicodeRichExtendedString of [MS-XLS]: one string of the shared string table, with its
// optional formatting runs and phonetic block. A small value copied freely; its text and the
// run/phonetic objects live in the book's pool.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/MemPool.h"
#include "biff/globals/BookContext.h"

namespace korvo {

class Xls;
class ContinueWriter;

struct FormatRun {
  uint16_t ich = 0;   // first character the run formats
  uint16_t ifnt = 0;  // font index
};

class ExtStringPhonetic : public BaseClass {
public:
  int32_t cb = 0;              // size of the block in bytes
  const char* data = nullptr;  // the block, unparsed, in the pool
};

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
  // current record. Throws "XLUnicodeRichExtendedString: unexpected record" when the string
  // runs on into a record that is not a Continue record, "XLUnicodeRichExtendedString: file is
  // corrupt" when a header does not fit its record or the stream ends.
  long read(Xls& xls, uint32_t& remaining, MemPool* pool);
  // Writes one shared string into the table's records, opening Continue records where it runs
  // on (a header, a 16-bit character, a run and a 16-bit field of the phonetic block are never
  // split: the record ends early instead). Throws "string is too long" for a text of more than
  // 65,535 units.
  void write(ContinueWriter& out) const;

  // The two halves of `read` and `write` for a table that keeps its texts in another form:
  // `readParts` reads one string into its option flags, its 16-bit units (replacing the
  // content of `units`; `scratch` is a reusable buffer) and its runs / phonetic block (made in
  // the pool, null when there are none); `writeParts` writes one string whose characters are
  // already encoded by the flags' fHighByte (`chars`, `size` bytes). Same failures as above.
  static long readParts(Xls& xls, uint32_t& remaining, MemPool* pool, uint8_t& flags,
                        std::u16string& units, ExtStringFormat*& format, std::string& scratch);
  // Where `readParts` puts the characters of a string, for a table that decodes them straight
  // into its own storage: `begin` first with the character count, then the file's bytes in
  // order, 8-bit characters or 16-bit little-endian units (`wide`; an odd last byte is part of
  // no unit), at most the count in all; the width may change at a Continue boundary.
  class CharSink {
  public:
    virtual void begin(uint16_t cch) = 0;
    virtual void chars(const unsigned char* bytes, size_t n, bool wide) = 0;

  protected:
    ~CharSink() = default;
  };
  static long readParts(Xls& xls, uint32_t& remaining, MemPool* pool, uint8_t& flags,
                        CharSink& sink, ExtStringFormat*& format, std::string& scratch);
  static void writeParts(ContinueWriter& out, uint8_t flags, const ExtStringFormat* format,
                         const char* chars, size_t size);

  // A string of the given parts over a text it does not copy.
  static ExtString of(uint8_t flags, const wchar_t* text, ExtStringFormat* format) {
    ExtString s;
    s.flags_ = flags;
    s.text_ = text ? text : L"";
    s.format_ = format;
    return s;
  }

  // A plain 16-bit string over a text it does not copy, for looking up a text before it is
  // worth a copy in the pool; it must not outlive the text.
  static ExtString borrowing(const wchar_t* text) {
    ExtString s;
    s.flags_ = fHighByte;
    s.text_ = text ? text : L"";
    return s;
  }

  // The one value with a null text: the hash map's marker for erased slots, equal to no string.
  static ExtString marker() {
    ExtString s;
    s.text_ = nullptr;
    return s;
  }

  operator const wchar_t*() const { return text_; }
  uint8_t flags() const { return flags_; }
  const ExtStringFormat* format() const { return format_; }

private:
  uint8_t flags_ = 0;
  const wchar_t* text_ = L"";
  ExtStringFormat* format_ = nullptr;
};

}  // namespace korvo
