#include "formula/GetFormula.h"

#include <cwctype>

#include "core/ErrorValues.h"
#include "core/kverror.h"
#include "formula/CellAddress.h"
#include "formula/FuncMap.h"
#include "formula/NumberText.h"
#include "formula/PtgIds.h"
#include "formula/PtgWalker.h"

namespace korvo {

namespace {

using Kind = RpnToken::Kind;

RpnToken marker(const std::wstring& text) {
  RpnToken t;
  t.kind = Kind::Marker;
  t.text = text;
  return t;
}

RpnToken op(const wchar_t* text) {
  RpnToken t;
  t.kind = Kind::Operator;
  t.text = text;
  return t;
}

std::wstring errorText(uint8_t code) { return errorValueWide(code); }

class Decoder {
public:
  Decoder(const Bytes& rgce, const Bytes& rgcb, const DecodeContext& ctx, const FormulaBook& book)
      : rgce_(rgce), extra_(rgcb), ctx_(ctx), book_(book) {}

  // The walker cuts each token to its own bytes, so a token reads only what belongs to it and
  // data the decoder does not print is passed over with the token.
  Rpn run() {
    Rpn out;
    PtgWalker walker(rgce_, ctx_.biff5);
    while (!walker.done()) {
      in_ = walker.bytes(walker.next());
      RpnToken t;
      if (token(t)) out.push_back(std::move(t));
    }
    return out;
  }

private:
  // The characters of a string: cch units, 8-bit or 16-bit by the option byte.
  std::wstring characters(ByteStream& in, size_t cch, bool wide) {
    in.need(wide ? cch * 2 : cch);
    std::vector<uint16_t> units(cch);
    for (size_t i = 0; i < cch; ++i) units[i] = wide ? in.popInt16() : in.popInt8();
    return fromUtf16(units);
  }

  std::wstring cell(const RgceLoc& loc, bool base, bool noRow = false) {
    uint16_t row = loc.row();
    uint16_t col = loc.col();
    if (base && loc.rowRelative()) row = uint16_t(row + ctx_.row);
    if (base && loc.colRelative()) col = uint16_t(col + ctx_.col);
    return CellText::cellName(row, col & 0xFF, loc.rowRelative(), loc.colRelative(), noRow);
  }

  std::wstring area(const RgceArea& a, bool base, bool noRow = false) {
    RgceLoc first, last;
    Bytes b;
    ByteStream::pushInt16(b, a.rowFirst());
    ByteStream::pushInt16(b, a.colFirstWord());
    ByteStream::pushInt16(b, a.rowLast());
    ByteStream::pushInt16(b, a.colLastWord());
    ByteStream s(b);
    first.read(s);
    last.read(s);
    return cell(first, base, noRow) + L":" + cell(last, base, noRow);
  }

  // The sheet of a 3-D reference: ok false with "#REF!" in sheet when the entry names no sheet
  // of this book; an empty sheet when the book keeps no external references at all.
  bool sheetOf(uint16_t xti, std::wstring& sheet) {
    sheet.clear();
    if (!book_.hasXtiList()) return true;
    if (xti >= book_.xtiCount()) return false;
    XtiEntry e = book_.xti(xti);
    int n = book_.sheetCount();
    if (e.itabFirst < 0 || e.itabLast < 0 || e.itabFirst >= n || e.itabLast >= n) return false;
    sheet = book_.sheetName(e.itabFirst);
    if (e.itabLast != e.itabFirst) sheet += L":" + book_.sheetName(e.itabLast);
    return true;
  }

  RpnToken ref(const std::wstring& sheet, const std::wstring& body) {
    RpnToken t;
    t.kind = Kind::Ref;
    t.sheet = sheet;
    t.text = body;
    return t;
  }

  // A constant array from the data that follows the tokens; "?" when that data is missing.
  RpnToken array() {
    try {
      RpnToken t;
      t.kind = Kind::Array;
      t.cols = size_t(extra_.popInt8()) + 1;
      t.rows = size_t(extra_.popInt16()) + 1;
      for (size_t i = 0; i < t.cols * t.rows; ++i) {
        ArrayValue v;
        uint8_t type = extra_.popInt8();
        switch (type) {
          case serar::kNil: extra_.skip(8); break;
          case serar::kNum:
            v.type = ArrayValue::Type::Number;
            v.number = extra_.popDouble();
            break;
          case serar::kStr: {
            v.type = ArrayValue::Type::String;
            size_t cch = extra_.popInt16();
            bool wide = (extra_.popInt8() & 1) != 0;
            v.text = characters(extra_, cch, wide);
            break;
          }
          case serar::kBool:
            v.type = ArrayValue::Type::Bool;
            v.boolean = extra_.popInt8() != 0;
            extra_.skip(7);
            break;
          case serar::kErr:
            v.type = ArrayValue::Type::Error;
            v.text = errorText(extra_.popInt8());
            if (v.text.empty()) v.text = L"#N/A";
            extra_.skip(7);
            break;
          default: return marker(L"?");
        }
        t.values.push_back(v);
      }
      return t;
    } catch (const kverror&) {
      extra_ = ByteStream(nullptr, 0);  // the data is unusable for later arrays too
      return marker(L"?");
    }
  }

  // A 3-D reference (PtgRef3d, PtgArea3d): the XTI index, then `place`, written by `text(lost)`;
  // a sheet the book does not have shows as "#REF!" before the place.
  template <class Place, class Text>
  RpnToken ref3d(Place& place, Text text) {
    uint16_t xti = in_.popInt16();
    place.read(in_);
    std::wstring sheet;
    if (sheetOf(xti, sheet)) return ref(sheet, text(false));
    return marker(L"#REF!" + text(true));
  }

  // Decodes the token in in_ into t; false when the token prints nothing (attributes, PtgMem*).
  bool token(RpnToken& t) {
    const uint8_t id = in_.popInt8();
    if (id >= ptg::kAdd && id <= ptg::kPercent) {
      t = op(ptg::kOperatorText[id - ptg::kAdd]);
      return true;
    }
    switch (id) {
      case ptg::kExp: case ptg::kTbl:  // the sheet resolves these
        t = marker(L"?");
        return true;
      case ptg::kParen: t.kind = Kind::Paren; return true;
      case ptg::kMissArg: t.kind = Kind::Missing; return true;
      case ptg::kStr: {
        size_t cch = in_.popInt8();
        bool wide = false;
        if (!ctx_.biff5) wide = (in_.popInt8() & 1) != 0;
        t.kind = Kind::String;
        t.text = characters(in_, cch, wide);
        return true;
      }
      case ptg::kExtend:  // the walker refused the kinds it does not know
        t = marker(L"?");
        return true;
      case ptg::kAttr:  // only the sum of one argument prints; the walker checked the type
        if (in_.popInt8() != ptg::attr::kSum) return false;
        t.kind = Kind::Func;
        t.text = L"SUM";
        t.count = 1;
        return true;
      case ptg::kErr: {
        std::wstring e = errorText(in_.popInt8());
        if (e.empty()) t = marker(L"ERR");
        else {
          t.kind = Kind::Error;
          t.text = e;
        }
        return true;
      }
      case ptg::kBool:
        t.kind = Kind::Bool;
        t.text = in_.popInt8() ? L"TRUE" : L"FALSE";
        return true;
      case ptg::kInt:
        t.kind = Kind::Number;
        t.text = std::to_wstring(in_.popInt16());
        return true;
      case ptg::kNum:
        t.kind = Kind::Number;
        t.text = numberText(in_.popDouble());
        return true;
      default: break;
    }
    if (!ptg::isClassed(id) || id >= ptg::kFirstInvalid)
      throw kverror("can't recognize formula block: unknown ptg");
    const bool refClass = (id & ptg::kClassMask) == ptg::kClassRef;
    switch (ptg::base(id)) {
      case ptg::kArray:
        t = array();
        return true;
      case ptg::kFunc: {
        int nArgs = 0;
        t.kind = Kind::Func;
        t.text = book_.funcMap().name(in_.popInt16(), &nArgs);
        t.count = nArgs;
        return true;
      }
      case ptg::kFuncVar: {
        int count = in_.popInt8() & 0x7F;  // the high bit asks the user for the arguments
        uint16_t code = in_.popInt16();
        if (code & 0x8000) {
          t = marker(L"?");  // a command-equivalent function of a macro sheet
          return true;
        }
        t.kind = Kind::Func;
        t.text = book_.funcMap().name(code);
        t.count = count;
        return true;
      }
      case ptg::kName: {
        uint32_t index = in_.popInt32();
        if (index == 0 || index > book_.nameCount()) {
          t = marker(L"?");
        } else {
          t.kind = Kind::Name;
          t.text = book_.nameText(index - 1);
        }
        return true;
      }
      case ptg::kRef: case ptg::kRefN: {
        RgceLoc loc;
        loc.read(in_);
        t = ref(L"", cell(loc, true));
        return true;
      }
      case ptg::kArea: case ptg::kAreaN: {
        RgceArea a;
        a.read(in_);
        t = ref(L"", area(a, true));
        return true;
      }
      case ptg::kMemArea: {  // its cached rectangles travel in the extra data
        try {
          size_t n = extra_.popInt16();
          extra_.skip(n * 8);
        } catch (const kverror&) {
          extra_ = ByteStream(nullptr, 0);
        }
        return false;
      }
      case ptg::kMemErr: case ptg::kMemNoMem: case ptg::kMemFunc: return false;
      case ptg::kRefErr:
        t = marker(refClass ? L"#REF!" : L"ERR");
        return true;
      case ptg::kAreaErr: t = marker(L"ERR"); return true;
      case ptg::kNameX: t = marker(L"?"); return true;
      case ptg::kRef3d: {
        RgceLoc loc;
        t = ref3d(loc, [&](bool) { return cell(loc, false); });
        return true;
      }
      case ptg::kArea3d: {
        RgceArea a;
        t = ref3d(a, [&](bool lost) { return area(a, false, lost); });
        return true;
      }
      case ptg::kRefErr3d: case ptg::kAreaErr3d: t = marker(L"ERR"); return true;
      default: throw kverror("can't recognize formula block: unknown ptg");
    }
  }

  const Bytes& rgce_;
  ByteStream in_{nullptr, 0};  // the bytes of the token being decoded
  ByteStream extra_;
  const DecodeContext& ctx_;
  const FormulaBook& book_;
};

// Binding strength of what an operand text ends up as; a higher level binds tighter.
enum Level { kCompare = 1, kConcat, kAdd, kMul, kPow, kPercent, kPrefix, kUnion, kIsect, kRange, kPrimary };

int binaryLevel(const std::wstring& op) {
  if (op == L":") return kRange;
  if (op == L" ") return kIsect;
  if (op == L",") return kUnion;
  if (op == L"^") return kPow;
  if (op == L"*" || op == L"/") return kMul;
  if (op == L"+" || op == L"-") return kAdd;
  if (op == L"&") return kConcat;
  return kCompare;
}

struct Item {
  std::wstring text;
  int level;
  // The text begins / ends with a sheet-qualified reference (Sheet2!A1).
  bool sheetFirst = false;
  bool sheetLast = false;
};

// True when the text ends in a character of a name or a cell reference, which a following
// ":Sheet2!" would join into a span of sheets.
bool endsInWord(const std::wstring& text) {
  if (text.empty()) return false;
  const wchar_t c = text.back();
  return std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L'.' || c == L'$' || c == L'\\' || c > 0x7F;
}

// A union is written with the list separator, so outside parentheses it can only stand at the
// top of the formula or as an operand of another union.
bool needsParens(const Item& item, bool need, int opLevel) {
  return need || (item.level == kUnion && opLevel != kUnion);
}

std::wstring wrap(const Item& item, bool need, int opLevel) {
  return needsParens(item, need, opLevel) ? L"(" + item.text + L")" : item.text;
}

}  // namespace

Rpn decodeRpn(const Bytes& rgce, const Bytes& rgcb, const DecodeContext& ctx, const FormulaBook& book) {
  return Decoder(rgce, rgcb, ctx, book).run();
}

std::wstring toInfix(const Rpn& rpn, wchar_t separator) {
  std::vector<Item> stack;
  auto pop = [&stack](const char* message) {
    if (stack.empty()) throw kverror(message);
    Item item = std::move(stack.back());
    stack.pop_back();
    return item;
  };
  for (const RpnToken& t : rpn) {
    switch (t.kind) {
      case Kind::Operator: {
        if (t.text == L"uMinus" || t.text == L"uPlus") {
          Item x = pop(t.text == L"uMinus" ? "toInfix error: incorrect unary minus expression"
                                           : "toInfix error: incorrect unary plus expression");
          const bool wrapped = x.level < kPrefix;
          stack.push_back({(t.text == L"uMinus" ? L"-" : L"+") + wrap(x, wrapped, kPrefix), kPrefix, false,
                           !wrapped && x.sheetLast});
        } else if (t.text == L"uPercent") {
          Item x = pop("toInfix error: incorrect percent expression");
          const bool wrapped = x.level < kPercent;
          stack.push_back({wrap(x, wrapped, kPercent) + L"%", kPercent, !wrapped && x.sheetFirst, false});
        } else {
          const char* message = t.text == L":" ? "toInfix error: incorrect ptgRange expression"
                                               : "toInfix error: expected two operands for binary operator";
          if (stack.size() < 2) throw kverror(message);
          Item b = pop(message);
          Item a = pop(message);
          int level = binaryLevel(t.text);
          std::wstring symbol = t.text == L"," ? std::wstring(1, separator) : t.text;
          const bool wrapA = needsParens(a, a.level < level, level);
          // "M86:Sheet2!E3" would read back as the sheets M86 to Sheet2: a sheet-qualified right
          // operand of the range operator after a bare one goes in parentheses.
          const bool wrapB = needsParens(b, b.level <= level, level) ||
                             (level == kRange && b.sheetFirst && !wrapA && !a.sheetLast && endsInWord(a.text));
          stack.push_back({wrap(a, wrapA, level) + symbol + wrap(b, wrapB, level), level, !wrapA && a.sheetFirst,
                           !wrapB && b.sheetLast});
        }
        break;
      }
      case Kind::Paren: {
        Item x = pop("toInfix error: incorrect brackets");
        stack.push_back({L"(" + x.text + L")", kPrimary});
        break;
      }
      case Kind::Func: {
        std::wstring name = t.text;
        std::wstring args;
        bool userDefined = t.text == L"USERDEFINED";
        for (int i = 0; i < t.count; ++i) {
          Item x = pop("toInfix error: incorrect function expression");
          if (userDefined && i == t.count - 1) {
            name = x.text;  // the last operand popped names the function called
            break;
          }
          if (i >= 1) args.insert(args.begin(), separator);
          // A union as an argument needs its parentheses, or its separator splits the argument.
          args.insert(0, wrap(x, false, kPrimary));
        }
        stack.push_back({name + L"(" + args + L")", kPrimary});
        break;
      }
      default: {
        const bool qualified = t.kind == Kind::Ref && !t.sheet.empty();
        stack.push_back({ReversePolish::operandText(t), kPrimary, qualified, qualified});
        break;
      }
    }
  }
  if (stack.size() != 1) throw kverror("can't build infix formula string");
  return stack.back().text;
}

std::wstring getFormula(const Bytes& rgce, const Bytes& rgcb, const DecodeContext& ctx,
                        const FormulaBook& book) {
  return toInfix(decodeRpn(rgce, rgcb, ctx, book), book.listSeparator());
}

}  // namespace korvo
