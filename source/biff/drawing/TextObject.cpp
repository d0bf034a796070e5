/*
 * Reads and writes the text of drawing objects and the notes of cells. Both classes keep the bytes
 * they read in raw beside the decoded fields: write copies raw while changed is false and
 * otherwise builds the record from the fields, so an edit to a field takes effect only once
 * changed is set. A text object spreads over several records in a fixed order, first the body with
 * its counts, then the characters, then the formatting runs, and read uses the counts to know when
 * to stop taking Continue records.
 */
#include "biff/drawing/TextObject.h"

#include <algorithm>
#include <cstring>

#include "biff/drawing/ByteCursor.h"
#include "biff/stream/ContinuedChars.h"
#include "core/BiffText.h"

namespace korvo {

namespace {

constexpr const char* kTextObject = "TextObject";

// Reads the next record, which must be a Continue record, whole: the text and the runs are
// kept as the records they came in.
Biff readContinue(Xls& xls) {
  const std::string failure = recordError(kTextObject);
  ContinueReader in(xls, failure.c_str());
  if (!in.takeContinue()) throw kverror(failure);
  Biff record(kContinueId);
  record.data().assign(in.body().begin(), in.body().end());
  return record;
}

}  // namespace

u64 TextObject::read(Xls& xls, u16 len) {
  raw.clear();
  Biff txo(kId);
  if (txo.read(xls, len) != len || xls.eof()) throw kverror(recordError(kTextObject));
  raw.push_back(txo);
  const std::string body(txo.data().begin(), txo.data().end());
  ByteCursor b{body};
  grbit = b.take16(kTextObject);
  rot = b.take16(kTextObject);
  std::memcpy(controlInfo, b.take(6, kTextObject).data(), 6);
  cchText = b.take16(kTextObject);
  cbRuns = b.take16(kTextObject);
  ifntEmpty = b.take16(kTextObject);
  fmla = b.fmla();
  text.clear();
  runs.clear();
  changed = false;
  // Without text no Continue record is taken, even when cbRuns is not zero, so whatever follows is
  // left to the caller.
  if (cchText == 0) return len;

  // The text, in Continue records only: each one's piece starts with its own option byte.
  struct KeptRecords {
    Xls& xls;
    std::vector<Biff>& raw;
    size_t at = 0;
    // Adding to raw can move the records, so a pointer from take is good only until the next
    // enter.
    u32 enter() {
      raw.push_back(readContinue(xls));
      at = 0;
      return u32(raw.back().data().size());
    }
    const unsigned char* take(size_t n) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(raw.back().data().data()) + at;
      at += n;
      return p;
    }
  } records{xls, raw};
  const std::string oddPiece = recordError(kTextObject);
  u32 remaining = 0;
  bool firstWide = true;
  continued::readChars(records, remaining, cchText, true, true, oddPiece.c_str(),
                       [&](const unsigned char* bytes, size_t n, bool pieceWide) {
                         // The first piece that has characters decides wide; a later two-byte
                         // piece does not change it, and write looks for characters above 0xFF
                         // itself.
                         if (n > 0 && text.empty()) firstWide = pieceWide;
                         bifftext::appendUnits(reinterpret_cast<const char*>(bytes), n, pieceWide, text);
                       });
  wide = firstWide;
  // The runs, 8 bytes each, the last one the text's length; they may span records. A count under
  // 8 bytes means no runs.
  if (cbRuns < 8) return len;
  std::string bytes;
  // Runs start in a fresh record. The last record may hold more than is still needed; the surplus
  // stays in raw but is not decoded.
  while (bytes.size() < cbRuns) {
    raw.push_back(readContinue(xls));
    const std::vector<char>& d = raw.back().data();
    bytes.append(d.data(), std::min<size_t>(d.size(), cbRuns - bytes.size()));
  }
  // Only whole runs are decoded: a cbRuns of 20 gives two, and the last 4 bytes stay in raw alone.
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const char* p = bytes.data() + i;
    runs.push_back(Run{le::get<u16>(p), le::get<u16>(p + 2), le::get<u16>(p + 4), le::get<u16>(p + 6)});
  }
  return len;
}

u64 TextObject::write(Xls& xls) {
  u64 n = 0;
  if (!changed) {
    for (const Biff& r : raw) n += static_cast<u64>(r.write(xls));
    return n;
  }
  const std::string formula = fmla.empty() ? std::string(2, '\0') : fmla;
  std::string body(16, '\0');
  le::put<u16>(&body[0], grbit);
  le::put<u16>(&body[2], rot);
  std::memcpy(&body[4], controlInfo, 6);
  // Both counts come from the fields, not from text and runs, so whoever changes those must update
  // the counts as setText does.
  le::put<u16>(&body[10], cchText);
  le::put<u16>(&body[12], cbRuns);
  le::put<u16>(&body[14], ifntEmpty);
  body += formula;
  ContinueWriter out(xls, kId, static_cast<u16>(body.size()));
  out.put(body.data(), body.size());
  if (cchText == 0) return static_cast<u64>(out.close());
  // Each piece in a Continue record of at most 8223 bytes with its own option byte; one-byte
  // characters only when the text was read so and still fits.
  const bool two = wide || std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
  std::string chars;
  for (char16_t c : text) {
    char b[2];
    le::put<u16>(b, c);
    chars.append(b, two ? 2 : 1);
  }
  const uint8_t option = two ? 1 : 0;
  out.putSplit(chars.data(), chars.size(), two ? 2 : 1, kContinuedStringRoom, &option);
  std::string runBytes;
  for (const Run& r : runs) {
    char c[8];
    le::put<u16>(c, r.ich);
    le::put<u16>(c + 2, r.ifnt);
    le::put<u16>(c + 4, r.unused1);
    le::put<u16>(c + 6, r.unused2);
    runBytes.append(c, 8);
  }
  // The runs need a record of their own, because read looks for them in a new one after the text.
  out.next(static_cast<u16>(runBytes.size()));
  out.put(runBytes.data(), runBytes.size());
  return n + static_cast<u64>(out.close());
}

void TextObject::setText(const std::u16string& value) {
  if (value.size() > 32767) throw kverror(recordError(kTextObject));
  text = value;
  wide = true;
  cchText = static_cast<u16>(value.size());
  // Two runs of 8 bytes: for a text of 5 units, one starts at 0 in font 5 and the closing one
  // stands at 5.
  cbRuns = 16;
  runs = {Run{0, 5, 0, 0}, Run{cchText, 0, 0, 0}};
  changed = true;
}

void NoteSh::read(Xls& xls, u16 size, bool biff5Form) {
  raw.assign(size, '\0');
  if (size > 0 && (xls.read(&raw[0], size) != size || xls.eof())) throw kverror(recordError("NoteSh"));
  ByteCursor b{raw};
  biff5 = biff5Form;
  row = b.take16("NoteSh");
  col = b.take16("NoteSh");
  // The only form write knows is BIFF8, so a BIFF5 note must be built from its fields and not
  // copied from raw.
  changed = biff5;
  if (biff5) {
    const u16 cch = b.take16("NoteSh");
    biff5Text = b.take(cch, "NoteSh");
    return;
  }
  grbit = b.take16("NoteSh");
  idObj = b.take16("NoteSh");
  const u16 cch = b.take16("NoteSh");
  author.assign(2, '\0');
  le::put<u16>(&author[0], cch);
  if (cch > 0 || b.left() > 0) {
    const std::string option = b.take(1, "NoteSh");
    // With a cch of 3 and option bit 0 set, 6 character bytes follow, and author ends up 9 bytes
    // long.
    author += option + b.take(size_t(cch) * ((option[0] & 1) ? 2 : 1), "NoteSh");
  }
  while (b.left() > 0) trailing = u8(b.take(1, "NoteSh")[0]);
}

u64 NoteSh::write(Xls& xls) const {
  if (!changed) return static_cast<u64>(xls.write(kId, raw.data(), static_cast<long>(raw.size())));
  std::string body(8, '\0');
  le::put<u16>(&body[0], row);
  le::put<u16>(&body[2], col);
  le::put<u16>(&body[4], grbit);
  le::put<u16>(&body[6], idObj);
  // Three zero bytes stand for an empty author: a count of 0 and its option byte.
  body += author.empty() ? std::string(3, '\0') : author;
  body.push_back(char(trailing));
  return static_cast<u64>(xls.write(kId, body.data(), static_cast<long>(body.size())));
}

}  // namespace korvo
