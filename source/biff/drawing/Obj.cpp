#include "biff/drawing/Obj.h"

#include <algorithm>

#include "core/kverror.h"
#include "biff/drawing/ByteCursor.h"

namespace korvo {

namespace {

// The sub-record types (ft) of an Obj body that the reader looks for by type.
constexpr u16 kFtMacro = 0x0004;
constexpr u16 kFtPictFmla = 0x0009;
constexpr u16 kFtGboData = 0x000F;
constexpr u16 kFtEdoData = 0x0010;
constexpr u16 kFtRboData = 0x0011;
constexpr u16 kFtCblsData = 0x0012;
constexpr u16 kObjLinkFmla = 0x0014;
constexpr u16 kFtCmo = 0x0015;
constexpr u16 kFtCmoSize = 18;

// The body of an Obj record being parsed.
struct Body : ByteCursor {
  // A sub-record whose ft and cb must be `ft` and `cb`, read whole.
  std::string fixed(u16 ft, u16 cb, const char* name) {
    if (peek16() != ft || peek16(2) != cb) throw kverror(recordError(name));
    return take(4 + size_t(cb), name);
  }
};

bool isLinked(u16 ot) {
  return ot == Obj::kCheckBox || ot == Obj::kRadioButton || ot == Obj::kSpinner || ot == Obj::kScrollBar ||
         ot == Obj::kListBox || ot == Obj::kDropDown;
}

}  // namespace

Obj::Obj(u16 objectId) : id(objectId) {
  cmoRest.assign(12, '\0');
  // FtCf (format not given) and FtPioGrbit (fAutoPict).
  fixedParts = std::string("\x07\x00\x02\x00\xFF\xFF\x08\x00\x02\x00\x01\x00", 12);
}

void Obj::parse(const std::string& body) {
  Body b{{body}};
  const std::string cmo = b.take(22, "Obj");
  ot = le::get<u16>(cmo.data() + 4);
  id = le::get<u16>(cmo.data() + 6);
  flags = le::get<u16>(cmo.data() + 8);
  cmoRest = cmo.substr(10);
  fixedParts.clear();
  macro.clear();
  pictFmla.clear();
  linkFmla.clear();
  controlData.clear();
  gbo.clear();
  endsAfterFmla = endsAfterData = ntsAbsent = false;
  reserved = 0;
  raw = body;
  changed = false;

  // FtGmo holds two unused bytes; some writers (Apache POI) give it none, cb 0.
  if (ot == kGroup) fixedParts += b.take(4 + size_t(b.peek16(2)), "Obj");
  if (ot == kPicture) {
    // FtCf may be all the body holds, or end after its ft or cb.
    const size_t cf = std::min<size_t>(6, b.left());
    if (cf % 2 != 0) throw kverror(recordError("Obj"));
    fixedParts += b.take(cf, "Obj");
    // A body that ends here is written back ending here.
    if (b.left() == 0) {
      endsAfterFmla = true;
      return;
    }
    fixedParts += b.take(6, "Obj");
  }
  if (ot == kCheckBox || ot == kRadioButton) fixedParts += b.take(16, "Obj");
  if (ot == kRadioButton) fixedParts += b.take(10, "Obj");
  if (ot == kSpinner || ot == kScrollBar || ot == kListBox || ot == kDropDown) fixedParts += b.take(24, "Obj");
  if (ot == kNote) {
    if (b.left() >= 5)
      fixedParts += b.take(26, "Obj");
    else
      ntsAbsent = true;
  }
  // Each part is taken in its own statement: the operands of + are taken in no fixed order.
  if (b.peek16() == kFtMacro) {
    macro = b.take(2, "FtMacro");
    macro += b.fmla();
  }
  if (ot == kPicture && b.peek16() == kFtPictFmla) {
    const std::string head = b.take(4, "FtPictFmla");
    pictFmla = head + b.take(le::get<u16>(head.data() + 2), "FtPictFmla");
  }
  if (isLinked(ot)) {
    const bool button = ot == kCheckBox || ot == kRadioButton;
    if (b.left() < 2) throw kverror(recordError("ObjLinkFmla"));
    if (!button || b.peek16() == kObjLinkFmla) {
      linkFmla = b.take(2, "ObjLinkFmla");
      linkFmla += b.fmla();
    }
  }
  if (b.left() == 0) {
    endsAfterFmla = true;
    return;
  }
  if ((ot == kCheckBox || ot == kRadioButton) && b.peek16() == kFtCblsData && b.peek16(2) == 8)
    controlData += b.take(12, "FtCblsData");
  if (ot == kRadioButton) controlData += b.fixed(kFtRboData, 4, "FtRboData");
  if (ot == kEditBox) controlData += b.fixed(kFtEdoData, 8, "FtEdoData");
  if (ot == kListBox || ot == kDropDown) {
    const std::string head = b.take(4, "FtLbsData");
    controlData += head;
    // The list data run to the body's closing reserved word.
    if (le::get<u16>(head.data() + 2) != 0) {
      if (b.left() < 4) throw kverror(recordError("FtLbsData"));
      controlData += b.take(b.left() - 4, "FtLbsData");
    }
  }
  if (b.left() == 0) {
    endsAfterData = true;
    return;
  }
  if (ot == kGroupBox) gbo = b.fixed(kFtGboData, 6, "FtGboData");
  reserved = le::get<u32>(b.take(4, "Obj").data());
}

u64 Obj::read(Xls& xls, u16 len) {
  std::string body(len, '\0');
  if (len > 0 && (xls.read(&body[0], len) != len || xls.eof())) throw kverror(recordError("Obj"));
  parse(body);
  return len;
}

u64 Obj::size() const {
  if (!changed) return raw.size();
  u64 n = 22 + fixedParts.size() + macro.size() + pictFmla.size() + linkFmla.size();
  if (endsAfterFmla) return n;
  n += controlData.size();
  if (endsAfterData) return n;
  return n + gbo.size() + 4;
}

u64 Obj::write(Xls& xls) {
  const u64 n = size();
  if (n > kMaxRecordData) throw kverror(recordError("Obj"));
  xls.write(kId, static_cast<u16>(n));
  if (!changed) {
    xls.write(raw.data(), static_cast<long>(raw.size()));
    return 4 + n;
  }
  std::string body(10, '\0');
  le::put<u16>(&body[0], kFtCmo);
  le::put<u16>(&body[2], kFtCmoSize);
  le::put<u16>(&body[4], ot);
  le::put<u16>(&body[6], id);
  le::put<u16>(&body[8], flags);
  body += cmoRest + fixedParts + macro + pictFmla + linkFmla;
  if (!endsAfterFmla) {
    body += controlData;
    if (!endsAfterData) {
      char r[4];
      le::put<u32>(r, reserved);
      body += gbo + std::string(r, 4);
    }
  }
  xls.write(body.data(), static_cast<long>(body.size()));
  return 4 + body.size();
}

}  // namespace korvo
