#include "formula/PtgWalker.h"

#include "core/kverror.h"

namespace korvo {

namespace {

constexpr const char* kUnknownPtg = "can't recognize formula block: unknown ptg";

// Data bytes after the ptg byte of the tokens whose size is fixed; 0 for a ptg not listed.
// Operand and function tokens are listed by their reference-class form (0x20 + n).
size_t fixedData(uint8_t base) {
  switch (base) {
    case 0x01: case 0x02: return 4;  // PtgExp, PtgTbl
    case 0x1C: case 0x1D: return 1;  // PtgErr, PtgBool
    case 0x1E: return 2;             // PtgInt
    case 0x1F: return 8;             // PtgNum
    case 0x20: return 7;             // PtgArray: the values follow the tokens
    case 0x21: return 2;             // PtgFunc
    case 0x22: return 3;             // PtgFuncVar
    case 0x23: return 4;             // PtgName
    case 0x24: return 4;             // PtgRef
    case 0x25: return 8;             // PtgArea
    case 0x26: case 0x27: case 0x28: return 6;  // PtgMemArea, PtgMemErr, PtgMemNoMem
    case 0x29: return 2;             // PtgMemFunc
    case 0x2A: return 4;             // PtgRefErr
    case 0x2B: return 8;             // PtgAreaErr
    case 0x2C: return 4;             // PtgRefN
    case 0x2D: return 8;             // PtgAreaN
    case 0x39: return 6;             // PtgNameX
    case 0x3A: return 6;             // PtgRef3d
    case 0x3B: return 10;            // PtgArea3d
    case 0x3C: return 6;             // PtgRefErr3d
    case 0x3D: return 10;            // PtgAreaErr3d
    default: return 0;
  }
}

}  // namespace

size_t ptgSize(const uint8_t* bytes, size_t left, bool biff5) {
  ByteStream in(bytes, left);
  const uint8_t ptg = in.popInt8();
  if (ptg >= 0x03 && ptg <= 0x16) return 1;  // operators, PtgParen, PtgMissArg
  switch (ptg) {
    case 0x17: {  // PtgStr: count, option byte, 8- or 16-bit characters
      const size_t cch = in.popInt8();
      const bool wide = !biff5 && (in.popInt8() & 1) != 0;
      in.skip(wide ? 2 * cch : cch);
      return left - in.left();
    }
    case 0x18: {  // PtgExtend family
      switch (in.popInt8()) {
        case 0x01: case 0x02: case 0x03: case 0x06: case 0x07: case 0x0A: case 0x0B: case 0x0D:
        case 0x0F: case 0x10: case 0x1D:
          in.skip(4);
          return 6;
        default: throw kverror("unknown Ptg 0x18");
      }
    }
    case 0x19: {  // PtgAttr
      switch (in.popInt8()) {
        case 0x01: case 0x02: case 0x08: case 0x10: case 0x20: case 0x21: case 0x40: case 0x41:
          in.skip(2);
          return 4;
        case 0x04: {  // CHOOSE: cOffset, then cOffset + 1 jump offsets
          const size_t n = in.popInt16();
          in.skip((n + 1) * 2);
          return left - in.left();
        }
        default: throw kverror("unknown Ptg 0x19");
      }
    }
    default: break;
  }
  if (ptg >= 0x80) throw kverror(kUnknownPtg);
  const uint8_t base = ptg >= 0x20 ? uint8_t((ptg & 0x1F) | 0x20) : ptg;
  const size_t data = fixedData(base);
  if (data == 0) throw kverror(kUnknownPtg);
  in.skip(data);
  return 1 + data;
}

}  // namespace korvo
