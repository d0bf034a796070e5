// The small records of the workbook globals that describe the workbook as a whole: code page,
// window, protection flags, calculation settings, the sheet list and the like.
#pragma once

#include <cstdint>
#include <vector>

#include "core/MemPool.h"
#include "biff/globals/BookContext.h"
#include "biff/stream/FixedRecord.h"
#include "biff/globals/XLUnicodeString.h"

namespace korvo {

KORVO_VALUE_RECORD(CodePage, u16, 0x0042, cv, 1200)
KORVO_VALUE_RECORD(DSF, u16, 0x0161, reserved, 0)
KORVO_VALUE_RECORD(BuiltInFnGroupCount, u16, 0x009C, count, 14)
KORVO_VALUE_RECORD(Backup, u16, 0x0040, fBackup, 0)
KORVO_VALUE_RECORD(HideObj, u16, 0x008D, hideObj, 0)
KORVO_VALUE_RECORD(Date1904, u16, 0x0022, f1904DateSystem, 0)
KORVO_VALUE_RECORD(CalcPrecision, u16, 0x000E, fFullPrec, 1)
KORVO_VALUE_RECORD(RefreshAll, u16, 0x01B7, refreshAll, 0)
KORVO_VALUE_RECORD(BookBool, u16, 0x00DA, flags, 0)
KORVO_VALUE_RECORD(UsesELFs, u16, 0x0160, useselfs, 0)
KORVO_VALUE_RECORD(WinProtect, u16, 0x0019, fLockWn, 0)
KORVO_VALUE_RECORD(Prot4Rev, u16, 0x01AF, fRevLock, 0)
KORVO_VALUE_RECORD(Prot4RevPass, u16, 0x01BC, protPwdRev, 0)

// The field list of a record of a few fixed 16-bit fields, kept in a table of their names so the
// record can keep them in a public array (`fields[Field]`).
template <class Traits>
struct Fields16Layout {
  static constexpr int kCount = sizeof(Traits::fresh) / sizeof(Traits::fresh[0]);

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    for (int i = 0; i < kCount; ++i) visit(Traits::names[i], self.fields[i]);
  }
};

// Records of a few fixed 16-bit fields: at least 2 × kCount bytes, else "<Name> size is
// incorrect" before anything is read; bytes after the fields are dropped.
template <class Traits>
class Fields16Record : public FixedRecord<Fields16Record<Traits>, Fields16Layout<Traits>> {
public:
  static constexpr u16 kId = Traits::id;
  static constexpr const char* kName = Traits::name;
  static constexpr int kCount = Fields16Layout<Traits>::kCount;

  Fields16Record() {
    for (int i = 0; i < kCount; ++i) fields[i] = Traits::fresh[i];
  }

  uint16_t fields[kCount];
};

struct Window1Traits {
  static constexpr uint16_t id = 0x003D;
  static constexpr const char* name = "Window1";
  static constexpr const char* names[9] = {"xWn",     "yWn",       "dxWn",    "dyWn",     "flags",
                                          "itabCur", "itabFirst", "ctabSel", "wTabRatio"};
  static constexpr uint16_t fresh[9] = {0, 15, 16155, 10230, 0x0038, 0, 0, 1, 600};
};

struct CountryTraits {
  static constexpr uint16_t id = 0x008C;
  static constexpr const char* name = "Country";
  static constexpr const char* names[2] = {"iCountryDef", "iCountryWinIni"};
  static constexpr uint16_t fresh[2] = {1, 1};
};

class Window1 : public Fields16Record<Window1Traits> {
public:
  enum Field { xWn, yWn, dxWn, dyWn, flags, itabCur, itabFirst, ctabSel, wTabRatio };
};

class Country : public Fields16Record<CountryTraits> {
public:
  enum Field { iCountryDef, iCountryWinIni };
};

// Mms (0x00C1): two reserved bytes; an empty body is accepted and reads nothing, bytes after
// the two are kept and written back after them.
class Mms {
public:
  static constexpr u16 kId = 0x00C1;

  long read(Xls& xls, uint16_t size);
  long write(Xls& xls) const;
  void dump() const;

  uint8_t reserved1 = 0;
  uint8_t reserved2 = 0;
  RecordTail tail;
};

// InterfaceHdr (0x00E1): the code page of the user interface text; an empty body reads nothing,
// bytes after the code page are kept and written back after it.
class InterfaceHdr {
public:
  static constexpr u16 kId = 0x00E1;

  void reset() {
    codePage = 1200;
    tail.clear();
  }
  long read(Xls& xls, uint16_t size);
  long write(Xls& xls) const;
  void dump() const;

  uint16_t codePage = 1200;
  RecordTail tail;
};

// RecalcId (0x01C1): the build of the calculation engine that last calculated the workbook.
class RecalcId : public FixedRecord<RecalcId> {
public:
  static constexpr u16 kId = 0x01C1;
  static constexpr const char* kName = "RecalcId";

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) {
    visit("rt", self.rt);
    visit("reserved", self.reserved);
    visit("dwBuild", self.dwBuild);
  }

  uint16_t rt = 0x01C1;
  uint16_t reserved = 0;
  uint32_t dwBuild = 114210;
};

// RRTabId (0x013D): the sheet identifiers in tab order, always renumbered 1..n by update.
class RRTabId {
public:
  static constexpr u16 kId = 0x013D;

  RRTabId() { reset(); }
  void reset() { rgtabid.assign(1, 1); }
  void update(size_t n);
  // An odd size is refused; 0 keeps the list.
  long read(Xls& xls, uint16_t size);
  long write(Xls& xls) const;
  void dump() const;

  std::vector<uint16_t> rgtabid;
};

// BookExt (0x0863): a future record type, read into the book and written back when a file had it.
class BookExt {
public:
  static constexpr u16 kId = 0x0863;

  BookExt() { reset(); }
  void reset();
  // 20 fixed bytes, then grbit1 (size 21+) and grbit2 (size 22+); below 20 fails, bytes after
  // grbit2 are dropped.
  long read(Xls& xls, uint16_t size);
  // The fields read, and no more: the length is what is written, whatever cb claims, so that a
  // cb that disagrees with its record cannot make the record swallow the ones after it.
  long write(Xls& xls) const;
  void dump() const;

  uint16_t rt, grbitFrt;
  uint32_t reserved1, reserved2;
  uint32_t cb, flags;
  uint8_t grbit1, grbit2;
  uint16_t size;  // 20, 21 or 22: the fields present
};

// BoundSheet8 (0x0085): one entry of the sheet list.
template <class C>
class BoundSheet8 {
public:
  static constexpr u16 kId = 0x0085;

  explicit BoundSheet8(BookContextT<C>* book) : book_(book) {}

  // A body below 8 bytes fails; the name is read in the BIFF5 form (8-bit characters, no
  // option byte) when the book's globals BOF is 0x0500 or below. Bytes after a BIFF8 name are
  // kept and written back after it (a BIFF5 name is written in the other form: they are dropped).
  long read(Xls& xls, uint16_t size);
  long write(Xls& xls) const;

  uint32_t lbPlyPos = 0;
  uint8_t hsState = 0;
  uint8_t dt = 0;
  ShortXLUnicodeString<C> stName;

private:
  RecordTail tail_;
  BookContextT<C>* book_;
};

// DxGCol (0x0099): a worksheet's default column width; written only once read, with the bytes
// it had after the width.
class DxGCol {
public:
  static constexpr u16 kId = 0x0099;

  void reset() { absent_ = true; }
  long read(Xls& xls, uint16_t size);
  long write(Xls& xls) const;
  uint16_t dxgCol() const { return dxgCol_; }
  bool absent() const { return absent_; }

private:
  uint16_t dxgCol_ = 0xFFFF;
  RecordTail tail_;
  bool absent_ = true;
};

}  // namespace korvo
