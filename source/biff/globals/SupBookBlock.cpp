/*
 * Reads the SupBook group of a workbook's globals into memory and writes it back. The block reader
 * takes records for as long as their identifiers belong to the group: an ExternSheet is parsed
 * into XTI entries, the others are kept as raw records in the order they came. Writing puts the
 * ExternSheet after all the raw records, wherever it stood when read.
 */
#include "biff/globals/SupBookBlock.h"

#include "core/kverror.h"
#include "biff/globals/GlobalRecordIds.h"

namespace korvo {

long XTI::read(Xls& xls, u16& remaining) {
  u16 fields[3] = {0, 0, 0};
  for (u16& field : fields) {
    if (remaining == 0) xls.checkContinue(remaining);
    if (remaining < 2) throw kverror("error in XTI");
    xls.readInt16(&field, remaining);
    if (xls.eof()) throw kverror("error in XTI");
  }
  iSupBook = fields[0];
  // Signed on purpose: 0xFFFF in the file becomes -1, the mark of a deleted sheet.
  itabFirst = static_cast<int16_t>(fields[1]);
  itabLast = static_cast<int16_t>(fields[2]);
  return 6;
}

void XTI::write(ContinueWriter& out) const {
  out.put16(iSupBook);
  out.put16(static_cast<u16>(itabFirst));
  out.put16(static_cast<u16>(itabLast));
}

long ExternSheet::read(Xls& xls, u16& remaining) {
  if (remaining < 2) throw kverror("error in record ExternSheet");
  u16 count = 0;
  long n = xls.readInt16(&count, remaining);
  std::vector<XTI> entries;
  // Each entry is read before it is kept, so a count larger than the data fails, not allocates.
  for (u16 i = 0; i < count; ++i) {
    XTI entry;
    n += entry.read(xls, remaining);
    entries.push_back(entry);
  }
  // Members change only once every entry has been read, so a throw leaves the earlier entries in
  // place. `write` takes its count from `xtis`, not from `cXTI`.
  cXTI = count;
  xtis.swap(entries);
  return n;
}

long ExternSheet::write(Xls& xls) const {
  ContinueWriter out(xls, kId, kMaxRecordData);
  out.put16(static_cast<u16>(xtis.size()));
  for (const XTI& entry : xtis) {
    if (out.room() < 6) out.next();  // entries never straddle two records
    entry.write(out);
  }
  return out.close();
}

long SupBookBlock::read(Xls& xls, u16 length) {
  supBook.setId(kId);
  if (supBook.read(xls, length) != length) throw kverror("SupBookBlock: file is corrupt");
  unsigned long total = 4ul + length;
  for (;;) {
    if (xls.eof()) break;
    // The next identifier can only be judged by reading it; the checkpoint lets a record outside
    // the group be handed back unread.
    xls.setCheckPoint(0);
    u16 id = 0, size = 0;
    if (xls.readInt16(&id) != 2 || xls.eof() ||
        (id != ExternSheet::kId && id != GlobalRecordId::kExternName && id != kContinueId &&
         id != GlobalRecordId::kXct && id != GlobalRecordId::kCrn)) {
      xls.restoreCheckPoint();
      break;
    }
    if (xls.readInt16(&size) != 2) throw kverror("SupBookBlock: file is corrupt");
    if (id == ExternSheet::kId) {
      // `read` counts `remaining` down, while `size` must stay whole for the total below.
      u16 remaining = size;
      hasExternSheet = true;
      externSheet.read(xls, remaining);
      // Bytes of the record beyond its entries are not part of the model.
      if (remaining) {
        Biff rest;
        if (rest.read(xls, remaining) != remaining) throw kverror("SupBookBlock: file is corrupt");
      }
    } else {
      Biff record(id);
      if (record.read(xls, size) != size) throw kverror("SupBookBlock: file is corrupt");
      records.push_back(std::move(record));
    }
    total += 4ul + size;
    if (total > xls.fileSize()) throw kverror("SupBookBlock: file is corrupt");
  }
  // The SupBook header was read before this call, so its 4 bytes come off: a 4-byte body with
  // nothing after it gives 8 - 4 = 4.
  return static_cast<long>(total - 4);
}

long SupBookBlock::write(Xls& xls) const {
  long n = supBook.write(xls);
  for (const Biff& record : records) n += record.write(xls);
  if (hasExternSheet) n += externSheet.write(xls);
  return n;
}

bool SupBookBlock::isSelfRef() const {
  const std::vector<char>& d = supBook.data();
  // The first two bytes are not compared, so any sheet count matches.
  return d.size() == 4 && d[2] == 0x01 && d[3] == 0x04;
}

SupBookBlock SupBookBlock::selfRef() {
  SupBookBlock block;
  block.supBook.data() = {0, 0, 0x01, 0x04};
  block.hasExternSheet = true;
  return block;
}


}  // namespace korvo
