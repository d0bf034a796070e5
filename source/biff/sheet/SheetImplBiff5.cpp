// A BIFF5 sheet saved as BIFF8: the records it keeps as bytes take their BIFF8 layout (strings
// as 16-bit characters, formulas as BIFF8 tokens), and those without a BIFF8 form are dropped.
#include <algorithm>

#include "core/BiffText.h"
#include "formula/Biff5Formula.h"
#include "biff/sheet/AutoFilter.h"
#include "biff/sheet/SheetRecordIds.h"
#include "biff/sheet/SheetImplT.h"

namespace korvo {

namespace {

// Appends v to a record body being built.
void put16(std::vector<char>& d, u16 v) {
  char bytes[2];
  le::put<u16>(bytes, v);
  d.insert(d.end(), bytes, bytes + 2);
}

// Obj, TxO and ImData: BIFF5 drawing objects, whose BIFF8 form needs a drawing the BIFF5 sheet
// does not have.
bool isBiff5Object(u16 id) { return id == Obj::kId || id == TextObject::kId || id == sheetid::kImData; }

// The BIFF8 tokens of BIFF5 ones; false when they have no BIFF8 form here.
bool tokensToBiff8(const char* rgce, size_t n, FormulaBook& book, Bytes& out) {
  try {
    const ParsedBytes converted =
        biff5ToBiff8(Bytes(reinterpret_cast<const u8*>(rgce), reinterpret_cast<const u8*>(rgce) + n), Bytes(), book);
    if (!converted.rgcb.empty() || converted.rgce.size() > 0xFFFF) return false;  // no array data in these records
    out = converted.rgce;
    return true;
  } catch (const kverror&) {
    return false;
  }
}

// DV's BIFF8 form. Some writers (gnumeric) store data validation in BIFF5 sheets in the BIFF8
// layout but with BIFF5 strings (a 16-bit count and code-page bytes, no option byte) and BIFF5
// tokens. The four strings become 16-bit characters; an empty one is written as one NUL
// character, the form every reader takes for empty. False when a field runs past the record or
// a formula has no BIFF8 form.
bool dvToBiff8(const std::vector<char>& d, u16 codePage, FormulaBook& book, std::vector<char>& out) {
  if (d.size() < 4) return false;
  out.assign(d.begin(), d.begin() + 4);
  size_t at = 4;
  for (int i = 0; i < 4; ++i) {
    if (at + 2 > d.size() || le::get<u16>(d.data() + at) > d.size() - at - 2) return false;
    const size_t n = le::get<u16>(d.data() + at);
    std::u16string units;
    bifftext::appendCodePage(d.data() + at + 2, n, codePage, units);
    if (units.empty()) units.push_back(0);
    put16(out, u16(units.size()));
    out.push_back(1);
    for (char16_t u : units) put16(out, u16(u));
    at += 2 + n;
  }
  for (int i = 0; i < 2; ++i) {
    if (at + 4 > d.size() || le::get<u16>(d.data() + at) > d.size() - at - 4) return false;
    const size_t n = le::get<u16>(d.data() + at);
    Bytes rgce;
    if (!tokensToBiff8(d.data() + at + 4, n, book, rgce)) return false;
    put16(out, u16(rgce.size()));
    out.insert(out.end(), d.begin() + long(at) + 2, d.begin() + long(at) + 4);
    out.insert(out.end(), rgce.begin(), rgce.end());
    at += 4 + n;
  }
  out.insert(out.end(), d.begin() + long(at), d.end());  // the ranges: the same layout in both
  return out.size() <= kMaxRecordData;
}

// CF's BIFF8 form: the two formulas, the last bytes of the record, take BIFF8 tokens; the
// format block between the head and them keeps its layout.
bool cfToBiff8(const std::vector<char>& d, FormulaBook& book, std::vector<char>& out) {
  if (d.size() < 6) return false;
  const size_t n1 = le::get<u16>(d.data() + 2), n2 = le::get<u16>(d.data() + 4);
  if (n1 + n2 > d.size() - 6) return false;
  const size_t formulas = d.size() - n1 - n2;
  Bytes rgce1, rgce2;
  if (!tokensToBiff8(d.data() + formulas, n1, book, rgce1) || !tokensToBiff8(d.data() + formulas + n1, n2, book, rgce2))
    return false;
  out.assign(d.begin(), d.begin() + 2);
  put16(out, u16(rgce1.size()));
  put16(out, u16(rgce2.size()));
  out.insert(out.end(), d.begin() + 6, d.begin() + long(formulas));
  out.insert(out.end(), rgce1.begin(), rgce1.end());
  out.insert(out.end(), rgce2.begin(), rgce2.end());
  return out.size() <= kMaxRecordData;
}

// AutoFilter's BIFF8 form: a condition on text (a DOPER of type 6) has its characters after the
// two DOPERs, code-page bytes in BIFF5, an option byte and 16-bit characters in BIFF8; the
// DOPER's count follows the characters. False when the characters run past the record.
bool autoFilterToBiff8(const std::vector<char>& d, u16 codePage, std::vector<char>& out) {
  constexpr size_t kHead = 24, kDoper = 10;
  if (d.size() < kHead) return false;
  out.assign(d.begin(), d.begin() + kHead);
  size_t at = kHead;
  for (size_t doper = 4; doper < kHead; doper += kDoper) {
    if (d[doper] != 6) continue;
    const size_t n = u8(d[doper + 6]);
    if (n > d.size() - at) return false;
    std::u16string units;
    bifftext::appendCodePage(d.data() + at, n, codePage, units);
    if (units.size() > 255) return false;
    out[doper + 6] = char(units.size());
    at += n;
    if (units.empty()) continue;  // no characters: no option byte either
    out.push_back(1);
    for (char16_t u : units) put16(out, u16(u));
  }
  return at == d.size();
}

// The BIFF8 form of a record kept as bytes from a BIFF5 sheet, written into a BIFF8 file.
// Returns false for a record that has no BIFF8 form without the drawing layer (the BIFF5 object
// and note records) or none in a BIFF8 sheet (the sheet's link table), which is then not kept.
bool rawToBiff8(Biff& record, u16 codePage, FormulaBook& book) {
  std::vector<char>& d = record.data();
  std::vector<char> out;
  switch (record.id()) {
    case sheetid::kDimensionsBiff2:
      // A BIFF2-era Dimensions some writers still put in BIFF5 sheets: the sheet has its own,
      // and a BIFF8 reader takes identifier 0 for the BIFF8 Dimensions, which it is not.
      return record.data().empty();
    case Window2::kId:  // Window2: grbit, top row, left column, then an RGB header colour (BIFF5)
      if (d.size() != 10) return true;
      out.assign(d.begin(), d.begin() + 6);
      put16(out, 0x40);  // the default header colour; BIFF8 names a palette entry
      out.resize(18, 0);
      break;
    case Header<char>::kId:  // Header, Footer: an 8-bit count and 8-bit characters (BIFF5)
    case Footer<char>::kId: {
      if (d.empty()) return true;
      const size_t n = std::min<size_t>(u8(d[0]), d.size() - 1);
      put16(out, u16(n));
      out.push_back(0);  // 8-bit characters
      out.insert(out.end(), d.begin() + 1, d.begin() + 1 + long(n));
      break;
    }
    case VerticalPageBreaks::kId:  // a count and u16 positions (BIFF5)
    case HorizontalPageBreaks::kId: {
      if (d.size() < 2) return true;
      const size_t n = std::min<size_t>(le::get<u16>(d.data()), (d.size() - 2) / 2);
      put16(out, u16(n));
      for (size_t i = 0; i < n; ++i) {
        put16(out, le::get<u16>(d.data() + 2 + 2 * i));
        put16(out, 0);                                   // the break spans the whole sheet:
        put16(out, record.id() == VerticalPageBreaks::kId ? 0xFFFF : 0xFF);  // rows for columns, columns for rows
      }
      break;
    }
    case sheetid::kRString: {  // RString kept as bytes: a text holding a NUL, which a cell's text cannot
      // The same head; the text as 16-bit characters after a 16-bit count and an option byte.
      std::u16string units;
      std::string runs;
      if (!biff5RichString(d, codePage, units, runs)) return false;
      out.assign(d.begin(), d.begin() + 6);
      put16(out, u16(units.size()));
      out.push_back(1);
      for (char16_t u : units) put16(out, u16(u));
      out.insert(out.end(), runs.begin(), runs.end());
      if (out.size() > kMaxRecordData) return false;
      break;
    }
    case AutoFilter::kId:
      if (!autoFilterToBiff8(d, codePage, out)) return false;
      break;
    case sheetid::kDV:
      if (!dvToBiff8(d, codePage, book, out)) return false;
      break;
    case sheetid::kCF:
      if (!cfToBiff8(d, book, out)) return false;
      break;
    case NoteSh::kId: case Obj::kId: case TextObject::kId: case sheetid::kImData:
      return false;
    // ExternCount and ExternSheet of the sheet's own: its formulas no longer use them once in
    // BIFF8 form, and BIFF8 keeps ExternSheet, in another layout, in the globals alone.
    case sheetid::kExternCount: case sheetid::kExternSheet:
      return false;
    default:
      return true;
  }
  d.swap(out);
  return true;
}

}  // namespace

// A BIFF5 RString: the cell head, a 16-bit count and that many bytes of the book's code page,
// then an 8-bit run count and runs of a byte position and a font index, one byte each. Gives
// the text and the runs in the BIFF8 layout (a 16-bit count, then a 16-bit character position
// and a 16-bit font index per run): a run's position counts bytes in BIFF5 and characters in
// BIFF8, which differ in a double-byte code page. False for a record too short for its head or
// its text; runs past the record's end are not taken.
bool biff5RichString(const std::vector<char>& d, u16 codePage, std::u16string& units, std::string& runs) {
  if (d.size() < 8 || size_t(le::get<u16>(d.data() + 6)) > d.size() - 8) return false;
  const size_t n = le::get<u16>(d.data() + 6);
  units.clear();
  bifftext::appendCodePage(d.data() + 8, n, codePage, units);
  const size_t at = 8 + n;
  const size_t count = at < d.size() ? std::min<size_t>(u8(d[at]), (d.size() - at - 1) / 2) : 0;
  std::vector<char> out;
  put16(out, u16(count));
  for (size_t i = 0; i < count; ++i) {
    std::u16string before;
    bifftext::appendCodePage(d.data() + 8, std::min<size_t>(u8(d[at + 1 + 2 * i]), n), codePage, before);
    put16(out, u16(before.size()));
    put16(out, u8(d[at + 2 + 2 * i]));
  }
  runs.assign(out.begin(), out.end());
  return true;
}

template <class C>
void SheetImplT<C>::rewriteBiff5Records(u16 codePage) {
  std::vector<RawRecord> kept;
  bool dropping = false;
  bool droppedObjects = false;
  bool droppedRules = false;
  bool droppedRichText = false;
  // The DVal and CondFmt heads count the DV and CF records after them: a dropped one is
  // taken off its head's count, and a CondFmt left with none goes too.
  size_t dval = SIZE_MAX, condFmt = SIZE_MAX;
  for (RawRecord& r : raw_) {
    // Continue records go with the record they continue.
    if (r.record.id() != kContinueId) {
      dropping = !rawToBiff8(r.record, codePage, book_->formulaBook(this));
      if (dropping && isBiff5Object(r.record.id())) droppedObjects = true;
      const u16 id = r.record.id();
      if (dropping && (id == sheetid::kDV || id == sheetid::kCF || id == AutoFilter::kId)) droppedRules = true;
      if (dropping && id == sheetid::kRString) droppedRichText = true;
      if (dropping && id == sheetid::kDV && dval < kept.size()) {
        std::vector<char>& d = kept[dval].record.data();
        if (d.size() >= 18 && le::get<u32>(&d[14]) > 0) le::put<u32>(&d[14], le::get<u32>(&d[14]) - 1);
      }
      if (dropping && id == sheetid::kCF && condFmt < kept.size()) {
        std::vector<char>& d = kept[condFmt].record.data();
        if (d.size() >= 2 && le::get<u16>(d.data()) > 0) le::put<u16>(d.data(), u16(le::get<u16>(d.data()) - 1));
        if (d.size() >= 2 && le::get<u16>(d.data()) == 0 && condFmt + 1 == kept.size()) {
          kept.pop_back();
          condFmt = SIZE_MAX;
        }
      }
      if (!dropping && id == sheetid::kDVal) dval = kept.size();
      if (!dropping && id == sheetid::kCondFmt) condFmt = kept.size();
    }
    if (!dropping) kept.push_back(std::move(r));
  }
  raw_.swap(kept);
  if (droppedRichText) loadWarning_ = "warning: a BIFF5 rich text cell without a BIFF8 form is not kept";
  if (droppedRules) loadWarning_ = "warning: a BIFF5 data validation, conditional format or filter condition without a BIFF8 form is not kept";
  if (droppedObjects) loadWarning_ = "warning: BIFF5 drawing objects other than notes are not kept";
}

template class SheetImplT<char>;
template class SheetImplT<wchar_t>;

}  // namespace korvo
