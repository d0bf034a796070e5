#include "formula/Biff5Formula.h"

#include <map>
#include <vector>

#include "core/kverror.h"
#include "core/BiffText.h"
#include "formula/PtgIds.h"

namespace korvo {

namespace {

constexpr const char* kUnsupported = "BIFF5 formula token is not supported";

// One token as read: its place in the BIFF5 bytes and its BIFF8 bytes. Jumps and 3-D sheet
// ranges are resolved after the whole expression is read.
struct Token {
  size_t oldStart = 0;
  size_t oldEnd = 0;
  Bytes bytes;
  enum { Plain, AttrJump, AttrChoose, Mem, Sheet3d } kind = Plain;
  int16_t itabFirst = 0;
  int16_t itabLast = 0;
  std::vector<uint16_t> jumps;  // the distances as read (If/Skip: one, Choose: n + 1)
};

void push16(Bytes& out, uint16_t v) { ByteStream::pushInt16(out, v); }

// BIFF5 keeps the relative flags in the row word; BIFF8 in the column word. The row offsets of
// PtgRefN and PtgAreaN (`offsets`) are 14-bit signed numbers in BIFF5 and 16-bit in BIFF8.
uint16_t row8(uint16_t rw, bool offsets) {
  uint16_t row = rw & 0x3FFF;
  if (offsets && (rw & 0x8000) && (row & 0x2000)) row |= 0xC000;
  return row;
}

void cell(ByteStream& in, Bytes& out, bool offsets = false) {
  const uint16_t rw = in.popInt16();
  const uint8_t col = in.popInt8();
  push16(out, row8(rw, offsets));
  push16(out, uint16_t(col | (rw & 0xC000)));
}

void area(ByteStream& in, Bytes& out, bool offsets = false) {
  const uint16_t rw1 = in.popInt16(), rw2 = in.popInt16();
  const uint8_t col1 = in.popInt8(), col2 = in.popInt8();
  push16(out, row8(rw1, offsets));
  push16(out, row8(rw2, offsets));
  push16(out, uint16_t(col1 | (rw1 & 0xC000)));
  push16(out, uint16_t(col2 | (rw2 & 0xC000)));
}

// A BIFF5 string constant (8-bit count, characters of the book's code page) in its BIFF8 form:
// the count (8 or 16 bits), the option byte, then 8-bit characters, or 16-bit ones where one
// does not fit 8 bits.
void convertText(ByteStream& in, Bytes& out, bool count16, uint16_t codePage) {
  const uint8_t n = in.popInt8();
  std::string bytes;
  for (int k = 0; k < n; ++k) bytes.push_back(static_cast<char>(in.popInt8()));
  std::u16string units;
  bifftext::appendCodePage(bytes.data(), bytes.size(), codePage, units);
  bool wide = false;
  for (char16_t u : units) wide = wide || u > 0xFF;
  if (count16)
    push16(out, uint16_t(units.size()));
  else
    out.push_back(uint8_t(units.size()));
  out.push_back(wide ? 1 : 0);
  for (char16_t u : units) {
    if (wide)
      push16(out, u);
    else
      out.push_back(uint8_t(u));
  }
}

// The constant arrays of ptgArray tokens, in token order.
void convertArray(ByteStream& in, Bytes& out, uint16_t codePage) {
  const uint8_t cols = in.popInt8();
  const uint16_t rows = in.popInt16();
  out.push_back(cols);
  push16(out, rows);
  const size_t count = (size_t(cols) + 1) * (size_t(rows) + 1);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t type = in.popInt8();
    out.push_back(type);
    switch (type) {
      case serar::kNil:
      case serar::kNum:
      case serar::kBool:
      case serar::kErr:
        for (int k = 0; k < 8; ++k) out.push_back(in.popInt8());
        break;
      case serar::kStr:
        convertText(in, out, true, codePage);
        break;
      default:
        throw kverror(kUnsupported);
    }
  }
}

}  // namespace

ParsedBytes biff5ToBiff8(const Bytes& rgce, const Bytes& rgcb, FormulaBook& book) {
  ByteStream in(rgce);
  ByteStream arrays(rgcb);
  std::vector<Token> tokens;
  Bytes newRgcb;
  size_t pos = 0;
  while (!in.empty()) {
    Token t;
    t.oldStart = pos;
    const uint8_t id = in.popInt8();
    t.bytes.push_back(id);
    const uint8_t base = ptg::base(id);
    switch (base) {
      case ptg::kExp:
      case ptg::kTbl:  // row and column, 16 bits each in both forms
        push16(t.bytes, in.popInt16());
        push16(t.bytes, in.popInt16());
        break;
      case ptg::kAdd: case ptg::kSub: case ptg::kMul: case ptg::kDiv: case ptg::kPower:
      case ptg::kConcat: case ptg::kLt: case ptg::kLe: case ptg::kEq: case ptg::kGe: case ptg::kGt:
      case ptg::kNe: case ptg::kIsect: case ptg::kUnion: case ptg::kRange: case ptg::kUplus:
      case ptg::kUminus: case ptg::kPercent: case ptg::kParen: case ptg::kMissArg:
        break;
      case ptg::kStr:  // 8-bit characters, no option byte
        convertText(in, t.bytes, false, book.codePage());
        break;
      case ptg::kAttr: {
        const uint8_t type = in.popInt8();
        const uint16_t w = in.popInt16();
        t.bytes.push_back(type);
        if (type == ptg::attr::kIf || type == ptg::attr::kGoto) {
          t.kind = Token::AttrJump;
          t.jumps.push_back(w);
          push16(t.bytes, w);
        } else if (type == ptg::attr::kChoose) {  // w + 1 offsets
          t.kind = Token::AttrChoose;
          push16(t.bytes, w);
          for (size_t k = 0; k <= w; ++k) {
            t.jumps.push_back(in.popInt16());
            push16(t.bytes, 0);  // filled in once every token's new size is known
          }
        } else {
          push16(t.bytes, w);
        }
        break;
      }
      case ptg::kErr:
      case ptg::kBool:
        t.bytes.push_back(in.popInt8());
        break;
      case ptg::kInt:
        push16(t.bytes, in.popInt16());
        break;
      case ptg::kNum:
        for (int k = 0; k < 8; ++k) t.bytes.push_back(in.popInt8());
        break;
      case ptg::kArray:  // 7 unused bytes; the values are in rgcb
        for (int k = 0; k < 7; ++k) t.bytes.push_back(in.popInt8());
        convertArray(arrays, newRgcb, book.codePage());
        break;
      case ptg::kFunc:
        push16(t.bytes, in.popInt16());
        break;
      case ptg::kFuncVar:
        t.bytes.push_back(in.popInt8());
        push16(t.bytes, in.popInt16());
        break;
      case ptg::kName: {  // ilbl and 12 reserved bytes, BIFF8 has 2
        push16(t.bytes, in.popInt16());
        in.skip(12);
        push16(t.bytes, 0);
        break;
      }
      case ptg::kRef:
      case ptg::kRefErr:
      case ptg::kRefN:
        cell(in, t.bytes, base == ptg::kRefN);
        break;
      case ptg::kArea:
      case ptg::kAreaErr:
      case ptg::kAreaN:
        area(in, t.bytes, base == ptg::kAreaN);
        break;
      case ptg::kMemErr:
      case ptg::kMemNoMem: {  // 4 unused bytes and the sub-expression's size
        t.kind = Token::Mem;
        for (int k = 0; k < 4; ++k) t.bytes.push_back(in.popInt8());
        t.jumps.push_back(in.popInt16());
        push16(t.bytes, t.jumps.back());
        break;
      }
      case ptg::kMemFunc:
        t.kind = Token::Mem;
        t.jumps.push_back(in.popInt16());
        push16(t.bytes, t.jumps.back());
        break;
      case ptg::kRef3d:
      case ptg::kArea3d:
      case ptg::kRefErr3d:
      case ptg::kAreaErr3d: {  // ixals, 8 reserved bytes, the sheet range, the cell or area
        const int16_t ixals = int16_t(in.popInt16());
        in.skip(8);
        t.itabFirst = int16_t(in.popInt16());
        t.itabLast = int16_t(in.popInt16());
        if (ixals >= 0) throw kverror(kUnsupported);  // another workbook
        t.kind = Token::Sheet3d;
        push16(t.bytes, 0);  // the XTI position, filled in below
        if (base == ptg::kRef3d || base == ptg::kRefErr3d) cell(in, t.bytes);
        else area(in, t.bytes);
        break;
      }
      default:
        throw kverror(kUnsupported);
    }
    pos = rgce.size() - in.left();
    t.oldEnd = pos;
    tokens.push_back(std::move(t));
  }

  // Old byte positions to new ones, for the jumps.
  std::map<size_t, size_t> where;
  size_t newPos = 0;
  for (const Token& t : tokens) {
    where[t.oldStart] = newPos;
    newPos += t.bytes.size();
  }
  where[rgce.size()] = newPos;
  auto moved = [&](size_t oldTarget) {
    auto it = where.find(oldTarget);
    if (it == where.end()) throw kverror("BIFF5 formula jump is out of range");
    return it->second;
  };
  auto distance = [](size_t target, size_t from) {
    if (target < from || target - from > 0xFFFF) throw kverror("BIFF5 formula jump is out of range");
    return target - from;
  };

  ParsedBytes out;
  newPos = 0;
  for (Token& t : tokens) {
    const size_t newStart = newPos, newEnd = newPos + t.bytes.size();
    if (t.kind == Token::AttrJump) {
      // If jumps from its end over the true branch; Goto jumps from its end, minus one.
      const bool skip = t.bytes[1] == ptg::attr::kGoto;
      const size_t target = moved(t.oldEnd + t.jumps[0] + (skip ? 1 : 0));
      const size_t w = distance(target, newEnd + (skip ? 1 : 0));
      t.bytes[2] = uint8_t(w);
      t.bytes[3] = uint8_t(w >> 8);
    } else if (t.kind == Token::AttrChoose) {
      // Offsets count from the start of the offset table.
      const size_t tableOld = t.oldStart + 4, tableNew = newStart + 4;
      for (size_t k = 0; k < t.jumps.size(); ++k) {
        const size_t w = distance(moved(tableOld + t.jumps[k]), tableNew);
        t.bytes[4 + 2 * k] = uint8_t(w);
        t.bytes[5 + 2 * k] = uint8_t(w >> 8);
      }
    } else if (t.kind == Token::Mem) {
      const size_t w = distance(moved(t.oldEnd + t.jumps[0]), newEnd);
      t.bytes[t.bytes.size() - 2] = uint8_t(w);
      t.bytes[t.bytes.size() - 1] = uint8_t(w >> 8);
    }
    newPos = newEnd;
    out.rgce.insert(out.rgce.end(), t.bytes.begin(), t.bytes.end());
  }
  // Sheet ranges are resolved last, so nothing is added to the book when a token fails above.
  size_t offset = 0;
  for (const Token& t : tokens) {
    if (t.kind == Token::Sheet3d) {
      const uint16_t ixti = book.makeXti(t.itabFirst, t.itabLast);
      out.rgce[offset + 1] = uint8_t(ixti);
      out.rgce[offset + 2] = uint8_t(ixti >> 8);
    }
    offset += t.bytes.size();
  }
  out.rgcb = newRgcb;
  return out;
}

}  // namespace korvo
