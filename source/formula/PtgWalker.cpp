/*
 * Measures one token of a parsed expression from its ptg byte and, where the length varies, from
 * the count stored behind it. ptgSize handles operators, strings and the two sub-typed tokens
 * itself and leaves the rest to the table in fixedData. No state is kept between calls;
 * PtgWalker::next advances by the returned size, so a wrong size would misplace the tokens after
 * it.
 */
#include "formula/PtgWalker.h"

#include "core/kverror.h"
#include "formula/PtgIds.h"

namespace korvo {

namespace {

constexpr const char* kUnknownPtg = "can't recognize formula block: unknown ptg";

// Data bytes after the ptg byte of the tokens whose size is fixed; 0 for a ptg not listed.
// Operand and function tokens are listed by their reference-class form.
size_t fixedData(uint8_t base) {
  switch (base) {
    case ptg::kExp: case ptg::kTbl: return 4;
    case ptg::kErr: case ptg::kBool: return 1;
    case ptg::kInt: return 2;
    case ptg::kNum: return 8;
    case ptg::kArray: return 7;  // the values follow the tokens
    case ptg::kFunc: return 2;
    case ptg::kFuncVar: return 3;
    case ptg::kName: return 4;
    case ptg::kRef: return 4;
    case ptg::kArea: return 8;
    case ptg::kMemArea: case ptg::kMemErr: case ptg::kMemNoMem: return 6;
    case ptg::kMemFunc: return 2;
    case ptg::kRefErr: return 4;
    case ptg::kAreaErr: return 8;
    case ptg::kRefN: return 4;
    case ptg::kAreaN: return 8;
    case ptg::kNameX: return 6;
    case ptg::kRef3d: return 6;
    case ptg::kArea3d: return 10;
    case ptg::kRefErr3d: return 6;
    case ptg::kAreaErr3d: return 10;
    default: return 0;
  }
}

}  // namespace

size_t ptgSize(const uint8_t* bytes, size_t left, bool biff5) {
  ByteStream in(bytes, left);
  const uint8_t id = in.popInt8();
  // Must come before the table lookup, which would give these tokens 0 and so refuse them.
  if (id >= ptg::kAdd && id <= ptg::kMissArg) return 1;  // operators, PtgParen, PtgMissArg
  switch (id) {
    case ptg::kStr: {  // count, option byte, 8- or 16-bit characters
      const size_t cch = in.popInt8();
      // BIFF5 skips the read itself, not just the test. Three wide characters give 1 + 1 + 1 + 6 =
      // 9 bytes, three BIFF5 ones 1 + 1 + 3 = 5.
      const bool wide = !biff5 && (in.popInt8() & 1) != 0;
      in.skip(wide ? 2 * cch : cch);
      return left - in.left();
    }
    case ptg::kExtend: {
      switch (in.popInt8()) {
        case ptg::extend::kElfLel: case ptg::extend::kElfRw: case ptg::extend::kElfCol:
        case ptg::extend::kElfRwV: case ptg::extend::kElfColV: case ptg::extend::kElfRadical:
        case ptg::extend::kElfRadicalS: case ptg::extend::kElfColS: case ptg::extend::kElfColSV:
        case ptg::extend::kElfRadicalLel: case ptg::extend::kSxName:
          // The size is constant; the skip makes a truncated token fail.
          in.skip(4);
          return 6;
        default: throw kverror("unknown Ptg 0x18");
      }
    }
    case ptg::kAttr: {
      switch (in.popInt8()) {
        case ptg::attr::kSemi: case ptg::attr::kIf: case ptg::attr::kGoto: case ptg::attr::kSum:
        case ptg::attr::kBaxcel: case ptg::attr::kBaxcelVolatile: case ptg::attr::kSpace:
        case ptg::attr::kSpaceSemi:
          in.skip(2);
          return 4;
        case ptg::attr::kChoose: {  // cOffset, then cOffset + 1 jump offsets
          const size_t n = in.popInt16();
          // With cOffset 2 the token has 1 + 1 + 2 + 6 = 10 bytes.
          in.skip((n + 1) * 2);
          return left - in.left();
        }
        default: throw kverror("unknown Ptg 0x19");
      }
    }
    default: break;
  }
  // Checked before base(), which would fold 0x84 into 0x24 and accept it as kRef.
  if (id >= ptg::kFirstInvalid) throw kverror(kUnknownPtg);
  const size_t data = fixedData(ptg::base(id));
  if (data == 0) throw kverror(kUnknownPtg);
  in.skip(data);
  return 1 + data;
}

}  // namespace korvo
