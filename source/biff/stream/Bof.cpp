#include "biff/stream/Bof.h"

#include <iostream>

#include "core/kverror.h"
#include "biff/stream/FixedRecord.h"

namespace korvo {

void Bof::reset() {
  vers = BofVersionBiff8;
  dt = DocTypeGlobals;
  rupBuild = 8346;
  rupYear = 1997;
  fields1 = 0x0000C0C9;
  fields2 = 0x00000306;
}

long Bof::read(Xls& xls, u16 size) {
  long done = 0;
  // Older BIFF versions write shorter BOFs; reading stops at the record's end as long as that
  // end falls between two fields.
  auto ended = [&](long width) {
    done += width;
    if (done == size) return true;
    if (done > size) throw kverror("Bof size is incorrect");
    return false;
  };
  xls.readInt16(&vers);
  if (ended(2)) return done;
  xls.readInt16(&dt);
  if (ended(2)) return done;
  xls.readInt16(&rupBuild);
  if (ended(2)) return done;
  xls.readInt16(&rupYear);
  if (ended(2)) return done;
  xls.readInt32(&fields1);
  if (ended(4)) return done;
  xls.readInt32(&fields2);
  if (ended(4)) return done;
  throw kverror("Bof size is incorrect");
}

long Bof::read(Xls& xls) {
  return 4 + read(xls, readHeader(xls, kId, "Bof"));
}

long Bof::write(Xls& xls) const {
  xls.write(kId, u16(16));
  xls.writeInt16(vers);
  xls.writeInt16(dt);
  xls.writeInt16(rupBuild);
  xls.writeInt16(rupYear);
  xls.writeInt32(fields1);
  xls.writeInt32(fields2);
  return 20;
}

void Bof::dump() const {
  std::wcout << L"[Bof vers=" << vers << L" dt=" << dt << L" rupBuild=" << rupBuild << L" rupYear=" << rupYear
             << L" fields1=" << fields1 << L" fields2=" << fields2 << L"]\n";
}

long Eof::read(Xls& xls, u16 size) {
  // The record has no data; bytes some writers leave in it are dropped.
  return skipBytes(xls, size);
}

long Eof::read(Xls& xls) {
  return 4 + read(xls, readHeader(xls, kId, "Eof"));
}

void Eof::dump() const {
  std::wcout << L"[Eof]\n";
}


}  // namespace korvo
