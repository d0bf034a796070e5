#include "biff/sheet/RawRecordFormulas.h"

#include "core/kverror.h"
#include "biff/sheet/SheetRecordIds.h"

namespace korvo {

namespace {

size_t position(const std::vector<char>& d, const ByteStream& in) { return d.size() - in.left(); }

// The DXFN of a CF record: two flag words, then the blocks whose flags are set (number
// format, font, alignment, border, pattern, protection).
void skipDxfn(ByteStream& in) {
  const uint32_t flags = in.popInt32();
  const uint16_t flags2 = in.popInt16();
  if (flags & (1u << 25)) {  // ibitAtrNum
    if (flags2 & 1) {        // fIfmtUser: a user format whose cb counts the whole structure
      const size_t cb = in.popInt16();
      if (cb < 2) throw kverror("DXFN");
      in.skip(cb - 2);
    } else {
      in.skip(2);
    }
  }
  static const struct { int bit; size_t size; } blocks[] = {{26, 118}, {27, 8}, {28, 8}, {29, 4}, {30, 2}};
  for (const auto& b : blocks)
    if (flags & (1u << b.bit)) in.skip(b.size);
}

RawFormulaSpans cfSpans(const std::vector<char>& d, ByteStream& in) {
  in.skip(2);  // ct, cp
  const size_t cce1 = in.popInt16(), cce2 = in.popInt16();
  skipDxfn(in);
  RawFormulaSpans out;
  out.count = 2;
  out.spans[0] = PtgSpan{position(d, in), cce1};
  in.skip(cce1);
  out.spans[1] = PtgSpan{position(d, in), cce2};
  in.skip(cce2);
  return out;
}

// A CF12 record of a cell-value or formula rule: its future-record header, the two rule formulas
// with the DXFN12 before them, the formula that makes the rule active, and the fixed tail (stop
// flag, priority, template and its parameters). Colour scales, data bars, filters and icon sets
// (ct 3 to 6) carry thresholds of their own after that tail and are not recognised.
RawFormulaSpans cf12Spans(const std::vector<char>& d, ByteStream& in) {
  in.skip(12);  // FrtRefHeader
  const uint8_t ct = in.popInt8();
  in.skip(1);  // cp
  if (ct != 1 && ct != 2) throw kverror("CF12");
  const size_t cce1 = in.popInt16(), cce2 = in.popInt16();
  const size_t cbdxf = in.popInt32();
  if (cbdxf != 0) {
    const size_t start = position(d, in);
    skipDxfn(in);
    const size_t used = position(d, in) - start;
    if (used > cbdxf) throw kverror("DXFN12");
    in.skip(cbdxf - used);  // the XFExtNoFRT after the DXFN
  }
  RawFormulaSpans out;
  out.count = 3;
  out.spans[0] = PtgSpan{position(d, in), cce1};
  in.skip(cce1);
  out.spans[1] = PtgSpan{position(d, in), cce2};
  in.skip(cce2);
  const size_t cceActive = in.popInt16();
  out.spans[2] = PtgSpan{position(d, in), cceActive};
  in.skip(cceActive);
  in.skip(1 + 2 + 2 + 1 + 16);  // fStopIfTrue, ipriority, icfTemplate, cbTemplateParm, rgbTemplateParms
  return out;
}

RawFormulaSpans dvSpans(const std::vector<char>& d, ByteStream& in) {
  in.skip(4);  // dwDvFlags
  for (int i = 0; i < 4; ++i) {  // prompt title, error title, prompt, error text
    const size_t cch = in.popInt16();
    const bool wide = (in.popInt8() & 1) != 0;
    in.skip(wide ? 2 * cch : cch);
  }
  RawFormulaSpans out;
  out.count = 2;
  for (size_t k = 0; k < out.count; ++k) {
    const size_t cce = in.popInt16();
    in.skip(2);
    out.spans[k] = PtgSpan{position(d, in), cce};
    in.skip(cce);
  }
  in.skip(8 * size_t(in.popInt16()));  // the cells the validation covers
  return out;
}

}  // namespace

RawFormulaSpans rawFormulaSpans(u16 id, const std::vector<char>& data) {
  if (id != sheetid::kCF && id != sheetid::kDV && id != sheetid::kCF12) return {};
  ByteStream in(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  try {
    RawFormulaSpans out = id == sheetid::kCF ? cfSpans(data, in) : id == sheetid::kDV ? dvSpans(data, in) : cf12Spans(data, in);
    if (in.empty()) return out;  // the layout accounts for every byte of the record
  } catch (const kverror&) {
  }
  return {};
}

}  // namespace korvo
