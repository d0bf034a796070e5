#include "biff/sheet/RawRecordFormulas.h"

#include "api/kverror.h"

namespace korvo {

namespace {

constexpr u16 kCfId = 0x01B1;
constexpr u16 kDvId = 0x01BE;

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

RawFormulaSpans dvSpans(const std::vector<char>& d, ByteStream& in) {
  in.skip(4);  // dwDvFlags
  for (int i = 0; i < 4; ++i) {  // prompt title, error title, prompt, error text
    const size_t cch = in.popInt16();
    const bool wide = (in.popInt8() & 1) != 0;
    in.skip(wide ? 2 * cch : cch);
  }
  RawFormulaSpans out;
  out.count = 2;
  for (PtgSpan& span : out.spans) {
    const size_t cce = in.popInt16();
    in.skip(2);
    span = PtgSpan{position(d, in), cce};
    in.skip(cce);
  }
  in.skip(8 * size_t(in.popInt16()));  // the cells the validation covers
  return out;
}

}  // namespace

RawFormulaSpans rawFormulaSpans(u16 id, const std::vector<char>& data) {
  if (id != kCfId && id != kDvId) return {};
  ByteStream in(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  try {
    RawFormulaSpans out = id == kCfId ? cfSpans(data, in) : dvSpans(data, in);
    if (in.empty()) return out;  // the layout accounts for every byte of the record
  } catch (const kverror&) {
  }
  return {};
}

}  // namespace korvo
