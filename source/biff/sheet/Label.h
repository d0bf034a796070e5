// Label (0x0204): a string cell holding its text inline. Only files read have them; the cell
// writers store strings in the shared string table as LabelSst. RString (0x00D6), a string
// cell with formatting runs after its text, is read and written through the same class: the
// sheet keeps the runs beside the cell.
#pragma once

#include <string>

#include "core/MemPool.h"
#include "biff/stream/RecordIo.h"
#include "biff/globals/XLUnicodeString.h"
#include "biff/sheet/CellRecords.h"
#include "biff/sheet/SheetRecordIds.h"
#include "biff/stream/FixedRecord.h"

namespace korvo {

template <class C>
class Label : public CellHead {
public:
  static constexpr u16 kId = 0x0204;
  static constexpr const char* kName = "Label";

  // The pool keeps the text; BIFF5 labels are byte strings without an option byte.
  explicit Label(bool biff5 = false, MemPool* pool = nullptr) : biff5_(biff5), pool_(pool) {}

  static bool checkBegin(u16 id) { return id == kId; }

  // The cell head, the string (which may run on into Continue records) and, when two bytes of
  // the record are left, one dropped word. Any other size: "Label size is incorrect".
  long read(Xls& xls, u16 size, bool biff5) {
    biff5_ = biff5;
    // The head and at least the string's count (and option byte in BIFF8).
    if (size < 6 + (biff5 ? 2 : 3)) throw sizeError(kName);
    long n = readFields(xls, static_cast<CellHead&>(*this));
    u16 remaining = u16(size - 6);
    n += str_.read(xls, biff5, false, pool_, remaining);
    if (remaining == 2) {
      u16 dropped = 0;
      n += xls.readInt16(&dropped);
    } else if (remaining != 0) {
      throw sizeError(kName);
    }
    return n;
  }
  long read(Xls& xls, u16 size) { return read(xls, size, biff5_); }

  // Reads a BIFF8 RString: the cell head and string as a Label's, then every byte after the
  // string into `runs` as read (a 16-bit run count, then a character position and a font index
  // of 16 bits each per run), taken from the Continue records after it while the count asks for
  // more. A record too short for its head, or runs cut short: "RString size is incorrect".
  long readRich(Xls& xls, u16 size, std::string& runs) {
    constexpr const char* kRich = "RString";
    biff5_ = false;
    if (size < 6 + 3) throw sizeError(kRich);
    long n = readFields(xls, static_cast<CellHead&>(*this));
    u16 remaining = u16(size - 6);
    n += str_.read(xls, false, false, pool_, remaining);
    ContinueReader tail(xls, kRich);
    tail.take(remaining);
    const std::string& got = tail.body();
    auto needed = [&] { return got.size() < 2 ? size_t(2) : 2 + 4 * size_t(le::get<u16>(got.data())); };
    while (got.size() < needed() && tail.takeContinue()) {
    }
    if (got.size() < needed()) throw sizeError(kRich);
    runs = std::move(tail.body());
    return n + tail.bytesRead();
  }
  // Writes the cell as an RString of the string and `runs` as readRich gave them; a record too
  // long for one BIFF8 record: "RString size is incorrect".
  long writeRich(Xls& xls, const std::string& runs) const {
    long n = writeHeader(xls, sheetid::kRString, size() + long(runs.size()), "RString");
    n += writeFields(xls, static_cast<const CellHead&>(*this));
    n += str_.write(xls);
    return n + recordio::writeBytes(xls, runs);
  }
  long read(Xls& xls) { return 4 + read(xls, readHeader(xls, kId, kName)); }

  // One record of 6 + the string's size; a text too long for one record is refused with
  // "Label size is incorrect" rather than written with a wrapped length.
  long write(Xls& xls) const {
    long n = writeHeader(xls, kId, size(), kName);
    n += writeFields(xls, static_cast<const CellHead&>(*this));
    return n + str_.write(xls);
  }
  long size() const { return 6 + str_.size(); }

  // Stores the caller's text (UTF-8 for char) in the pool; "string is too long" beyond the
  // string's count.
  void setString(const C* text, bool utf8) { str_.setString(text, pool_, utf8); }
  // The text as 16-bit characters from units decoded elsewhere (a BIFF5 RString's).
  void setUnits(const std::u16string& units) {
    biff5_ = false;
    str_.setUnits(units, pool_);
  }
  const wchar_t* text() const { return str_; }
  bool biff5() const { return biff5_; }

  void dump() const {
    std::wcout << L'[' << kName;
    dumpFields(std::wcout, static_cast<const CellHead&>(*this));
    const wchar_t* t = str_;
    std::wcout << L" st=" << (t ? t : L"") << L']' << std::endl;
  }

private:
  XLUnicodeString<C> str_;
  bool biff5_;
  MemPool* pool_;
};

}  // namespace korvo
