// Identifiers of the tokens of a parsed expression, each named once, so that searching for a
// token's number finds one line. Operator, control and constant tokens have one form each.
// Operand and function tokens come in three classes (reference, value, array), held in bits
// 5-6 of the ptg byte; they are named here by their reference-class form (0x20 + n) and
// compared through `base`. BIFF5 and BIFF8 give every token below the same number; what
// differs is the size of the data after some of them (cell and area tokens, PtgName, the 3-D
// tokens, string constants), which the BIFF5 reader handles itself.
#pragma once

#include <cstdint>

namespace korvo {
namespace ptg {

// Control: the formula belongs to the shared formula or the table at a cell.
inline constexpr uint8_t kExp = 0x01;
inline constexpr uint8_t kTbl = 0x02;

// Binary operators, in this order: arithmetic, then comparison, then the reference operators.
inline constexpr uint8_t kAdd = 0x03;
inline constexpr uint8_t kSub = 0x04;
inline constexpr uint8_t kMul = 0x05;
inline constexpr uint8_t kDiv = 0x06;
inline constexpr uint8_t kPower = 0x07;
inline constexpr uint8_t kConcat = 0x08;
inline constexpr uint8_t kLt = 0x09;
inline constexpr uint8_t kLe = 0x0A;
inline constexpr uint8_t kEq = 0x0B;
inline constexpr uint8_t kGe = 0x0C;
inline constexpr uint8_t kGt = 0x0D;
inline constexpr uint8_t kNe = 0x0E;
inline constexpr uint8_t kIsect = 0x0F;
inline constexpr uint8_t kUnion = 0x10;
inline constexpr uint8_t kRange = 0x11;

// Unary operators, parentheses and a left-out argument.
inline constexpr uint8_t kUplus = 0x12;
inline constexpr uint8_t kUminus = 0x13;
inline constexpr uint8_t kPercent = 0x14;
inline constexpr uint8_t kParen = 0x15;
inline constexpr uint8_t kMissArg = 0x16;

// The operators kAdd to kPercent in token order, each as reverse Polish writes it.
inline constexpr const wchar_t* kOperatorText[] = {
    L"+", L"-", L"*", L"/", L"^", L"&", L"<", L"<=", L"=", L">=", L">", L"<>", L" ", L",", L":",
    L"uPlus", L"uMinus", L"uPercent"};
static_assert(sizeof kOperatorText / sizeof kOperatorText[0] == kPercent - kAdd + 1,
              "one text per operator token");

// Constants and the two tokens whose second byte says what they are.
inline constexpr uint8_t kStr = 0x17;
inline constexpr uint8_t kExtend = 0x18;
inline constexpr uint8_t kAttr = 0x19;
inline constexpr uint8_t kErr = 0x1C;
inline constexpr uint8_t kBool = 0x1D;
inline constexpr uint8_t kInt = 0x1E;
inline constexpr uint8_t kNum = 0x1F;

// Operand and function tokens, in their reference-class form.
inline constexpr uint8_t kArray = 0x20;
inline constexpr uint8_t kFunc = 0x21;
inline constexpr uint8_t kFuncVar = 0x22;
inline constexpr uint8_t kName = 0x23;
inline constexpr uint8_t kRef = 0x24;
inline constexpr uint8_t kArea = 0x25;
inline constexpr uint8_t kMemArea = 0x26;
inline constexpr uint8_t kMemErr = 0x27;
inline constexpr uint8_t kMemNoMem = 0x28;
inline constexpr uint8_t kMemFunc = 0x29;
inline constexpr uint8_t kRefErr = 0x2A;
inline constexpr uint8_t kAreaErr = 0x2B;
inline constexpr uint8_t kRefN = 0x2C;
inline constexpr uint8_t kAreaN = 0x2D;
inline constexpr uint8_t kNameX = 0x39;
inline constexpr uint8_t kRef3d = 0x3A;
inline constexpr uint8_t kArea3d = 0x3B;
inline constexpr uint8_t kRefErr3d = 0x3C;
inline constexpr uint8_t kAreaErr3d = 0x3D;

// The class bits of an operand or function token. A ptg byte at or above kFirstInvalid is
// no token.
inline constexpr uint8_t kClassMask = 0x60;
inline constexpr uint8_t kClassRef = 0x20;
inline constexpr uint8_t kClassValue = 0x40;
inline constexpr uint8_t kClassArray = 0x60;
inline constexpr uint8_t kFirstInvalid = 0x80;

// Whether a ptg byte below kFirstInvalid is an operand or function token, one with a class.
constexpr bool isClassed(uint8_t id) { return id >= kClassRef; }
// The token number without its class bits.
constexpr uint8_t number(uint8_t id) { return uint8_t(id & 0x1F); }
// The identifier by which the table above names a ptg byte: a classed token's reference-class
// form, any other byte itself.
constexpr uint8_t base(uint8_t id) { return isClassed(id) ? uint8_t(number(id) | kClassRef) : id; }
// A token named above (`id`) in class `cls`.
constexpr uint8_t inClass(uint8_t id, uint8_t cls) { return uint8_t(number(id) | cls); }
// Whether a ptg byte is the classed token `id` (named above) in any of its three classes.
constexpr bool is(uint8_t byte, uint8_t id) {
  return isClassed(byte) && byte < kFirstInvalid && number(byte) == number(id);
}

// The sub-types of PtgAttr (its second byte).
namespace attr {
inline constexpr uint8_t kSemi = 0x01;     // the formula is volatile
inline constexpr uint8_t kIf = 0x02;       // jump over the true branch
inline constexpr uint8_t kChoose = 0x04;   // jump table of CHOOSE
inline constexpr uint8_t kGoto = 0x08;     // jump to the end of IF or CHOOSE (BIFF5's skip)
inline constexpr uint8_t kSum = 0x10;      // SUM of one argument
inline constexpr uint8_t kBaxcel = 0x20;   // an assignment of a macro sheet
inline constexpr uint8_t kBaxcelVolatile = 0x21;
inline constexpr uint8_t kSpace = 0x40;    // blanks or line breaks in the formula text
inline constexpr uint8_t kSpaceSemi = 0x41;
}  // namespace attr

// The sub-types of PtgExtend (its second byte): references of formulas that use row and
// column labels, and a PivotTable name.
namespace extend {
inline constexpr uint8_t kElfLel = 0x01;
inline constexpr uint8_t kElfRw = 0x02;
inline constexpr uint8_t kElfCol = 0x03;
inline constexpr uint8_t kElfRwV = 0x06;
inline constexpr uint8_t kElfColV = 0x07;
inline constexpr uint8_t kElfRadical = 0x0A;
inline constexpr uint8_t kElfRadicalS = 0x0B;
inline constexpr uint8_t kElfColS = 0x0D;
inline constexpr uint8_t kElfColSV = 0x0F;
inline constexpr uint8_t kElfRadicalLel = 0x10;
inline constexpr uint8_t kSxName = 0x1D;
}  // namespace extend

}  // namespace ptg

// The type byte of each value of a constant array (kept after the tokens).
namespace serar {
inline constexpr uint8_t kNil = 0x00;
inline constexpr uint8_t kNum = 0x01;
inline constexpr uint8_t kStr = 0x02;
inline constexpr uint8_t kBool = 0x04;
inline constexpr uint8_t kErr = 0x10;
}  // namespace serar

}  // namespace korvo
