#include "formula/ReversePolish.h"

#include <cwctype>
#include <initializer_list>

#include "core/ErrorValues.h"
#include "core/kverror.h"
#include "formula/CellAddress.h"
#include "formula/FuncMap.h"
#include "formula/NumberText.h"
#include "formula/SheetNameQuote.h"

namespace korvo {

namespace {

using CellText::isAsciiLetter;
using CellText::isDigit;

// Calls and parentheses nest at most this deep; the parser recurses once per level, so the
// limit keeps hostile text from exhausting the stack.
const int kMaxDepth = 200;

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Characters beyond ASCII count as letters whatever the process locale says, so that names in
// any script read the same everywhere; only the no-break space separates.
bool isLetter(wchar_t c) { return c < 128 ? isAsciiLetter(c) : c != 0xA0; }

// First character of a name, a function or an unquoted sheet name.
bool isWordStart(wchar_t c) { return isLetter(c) || c == L'_' || c == L'\\'; }

// Later characters of such a word.
bool isWordChar(wchar_t c) {
  if (c >= 128) return c != 0xA0;
  return isAsciiLetter(c) || isDigit(c) || c == L'_' || c == L'.' || c == L'\\' || c == L'?';
}

wchar_t upper(wchar_t c) {
  if (c < 128) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

std::wstring upperCase(std::wstring s) {
  for (wchar_t& c : s) c = upper(c);
  return s;
}

// Length of the plain word at s[i]: a name, a function or an unquoted sheet name.
size_t plainWordLength(const std::wstring& s, size_t i) {
  size_t p = i;
  if (p < s.size() && isWordStart(s[p])) {
    ++p;
    while (p < s.size() && isWordChar(s[p])) ++p;
  }
  return p - i;
}

// Length of an apostrophe-quoted name at s[i], the quotes included, "''" standing for one
// apostrophe; the name goes to `text` when it is given. 0 when the quote is not closed.
size_t quotedNameLength(const std::wstring& s, size_t i, std::wstring* text) {
  size_t p = i + 1;
  if (text) text->clear();
  while (p < s.size()) {
    if (s[p] == L'\'') {
      if (p + 1 < s.size() && s[p + 1] == L'\'') {
        if (text) *text += L'\'';
        p += 2;
        continue;
      }
      return p + 1 - i;
    }
    if (text) *text += s[p];
    ++p;
  }
  return 0;
}

// One sheet name at s[i], quoted or a plain word: its length, with the name in `name` when it
// is given; 0 when there is none.
size_t sheetWordAt(const std::wstring& s, size_t i, std::wstring* name) {
  if (i < s.size() && s[i] == L'\'') return quotedNameLength(s, i, name);
  const size_t n = plainWordLength(s, i);
  if (n && name) name->assign(s, i, n);
  return n;
}

// A sheet part "Name!", "'Name'!", "First:Last!" or "'First:Last'!" at s[i]: its length, the
// '!' included, with the sheet text in `sheet` when it is given; 0 when there is none.
size_t sheetPartAt(const std::wstring& s, size_t i, std::wstring* sheet) {
  std::wstring first, last;
  size_t n = sheetWordAt(s, i, sheet ? &first : nullptr);
  if (!n) return 0;
  const size_t p = i + n;
  if (p < s.size() && s[p] == L':') {
    n = sheetWordAt(s, p + 1, sheet ? &last : nullptr);
    if (!n) return 0;
    const size_t q = p + 1 + n;
    if (q < s.size() && s[q] == L'!') {
      if (sheet) *sheet = first + L":" + last;
      return q + 1 - i;
    }
    return 0;
  }
  if (p < s.size() && s[p] == L'!') {
    if (sheet) sheet->swap(first);
    return p + 1 - i;
  }
  return 0;
}

struct Lexeme {
  enum class Type { End, Number, String, Error, Ref, Word, Op, Colon, LParen, RParen, Sep, LBrace, RBrace };
  Type type = Type::End;
  std::wstring text;
  std::wstring sheet;
  bool spaceBefore = false;
  size_t end = 0;  // position in the text just after the lexeme
};

class Parser {
public:
  Parser(const std::wstring& text, const FuncMap& funcMap) : s_(text), funcMap_(funcMap) {}

  Rpn run() {
    size_t p = 0;
    while (p < s_.size() && isBlank(s_[p])) ++p;
    if (p < s_.size() && s_[p] == L'=') ++p;
    pos_ = p;
    next();
    if (cur_.type == Lexeme::Type::End) return out_;
    compare(true);
    if (cur_.type != Lexeme::Type::End) fail();
    return std::move(out_);
  }

private:
  using T = Lexeme::Type;

  [[noreturn]] static void fail(const char* message = "error in formula") { throw kverror(message); }

  // --- lexer ---

  // Length of a reference body at s[i]: a cell, two cells, two columns or two rows joined by
  // ':', followed by something that cannot continue a name. 0 when there is none.
  size_t refBody(size_t i) const {
    CellAddress a, b;
    uint32_t c1, c2;
    bool r1, r2;
    if (size_t n = CellText::scanCell(s_, i, a)) {
      if (i + n < s_.size() && s_[i + n] == L':') {
        if (size_t m = CellText::scanCell(s_, i + n + 1, b))
          if (boundary(i + n + 1 + m)) return n + 1 + m;
      }
      if (boundary(i + n)) return n;
    }
    if (size_t n = CellText::scanColumn(s_, i, c1, r1)) {
      if (i + n < s_.size() && s_[i + n] == L':')
        if (size_t m = CellText::scanColumn(s_, i + n + 1, c2, r2))
          if (boundary(i + n + 1 + m)) return n + 1 + m;
    }
    if (size_t n = CellText::scanRow(s_, i, c1, r1)) {
      if (i + n < s_.size() && s_[i + n] == L':')
        if (size_t m = CellText::scanRow(s_, i + n + 1, c2, r2))
          if (boundary(i + n + 1 + m)) return n + 1 + m;
    }
    return 0;
  }

  // Whether a reference may end before s[i]: not inside a longer word, not a function name
  // (LOG10 is cell-shaped), not a sheet name.
  bool boundary(size_t i) const {
    if (i >= s_.size()) return true;
    wchar_t c = s_[i];
    return !isWordChar(c) && c != L'(' && c != L'!' && c != L'$';
  }

  size_t wordLength(size_t i) const { return plainWordLength(s_, i); }

  // An unclosed quote makes no sheet part, and the caller then refuses the stray apostrophe.
  size_t sheetPart(size_t i, std::wstring& sheet) const { return sheetPartAt(s_, i, &sheet); }

  size_t number(size_t i) const {
    size_t p = i;
    while (p < s_.size() && isDigit(s_[p])) ++p;
    if (p < s_.size() && s_[p] == L'.') {
      ++p;
      while (p < s_.size() && isDigit(s_[p])) ++p;
    }
    if (p == i || (p == i + 1 && s_[i] == L'.')) return 0;
    if (p < s_.size() && (s_[p] == L'e' || s_[p] == L'E')) {
      size_t q = p + 1;
      if (q < s_.size() && (s_[q] == L'+' || s_[q] == L'-')) ++q;
      size_t digits = q;
      while (q < s_.size() && isDigit(s_[q])) ++q;
      if (q == digits) fail();
      p = q;
    }
    if (p < s_.size() && (isWordChar(s_[p]) || s_[p] == L'(')) fail();
    return p - i;
  }

  void next() {
    Lexeme lx;
    size_t p = pos_;
    while (p < s_.size() && isBlank(s_[p])) ++p;
    lx.spaceBefore = p > pos_;
    if (p >= s_.size()) {
      lx.end = p;
      cur_ = lx;
      pos_ = p;
      return;
    }
    wchar_t c = s_[p];
    size_t n = 0;
    std::wstring sheet;
    if (c == L'"') {
      size_t q = p + 1;
      for (;;) {
        if (q >= s_.size()) fail();
        if (s_[q] == L'"') {
          if (q + 1 < s_.size() && s_[q + 1] == L'"') {
            lx.text += L'"';
            q += 2;
            continue;
          }
          break;
        }
        lx.text += s_[q++];
      }
      lx.type = T::String;
      n = q + 1 - p;
    } else if (c == L'#') {
      for (const EnumWord& e : kErrorValues) {
        const std::wstring err = errorValueWide(e.value);
        if (upperCase(s_.substr(p, err.size())) == err) {
          lx.type = T::Error;
          lx.text = err;
          n = err.size();
          break;
        }
      }
      if (!n) fail("incorrect token in formula");
    } else if ((n = sheetPart(p, sheet)) != 0) {
      size_t m = refBody(p + n);
      if (!m) fail("incorrect token in formula");
      lx.type = T::Ref;
      lx.sheet = sheet;
      lx.text = s_.substr(p + n, m);
      n += m;
    } else if (c == L'\'') {
      fail();  // a quoted sheet name without its reference
    } else if ((n = refBody(p)) != 0) {
      lx.type = T::Ref;
      lx.text = s_.substr(p, n);
    } else if (isDigit(c) || c == L'.') {
      n = number(p);
      if (!n) fail();
      lx.type = T::Number;
      lx.text = s_.substr(p, n);
    } else if (isWordStart(c)) {
      n = wordLength(p);
      lx.type = T::Word;
      lx.text = s_.substr(p, n);
    } else {
      n = 1;
      switch (c) {
        case L'(': lx.type = T::LParen; break;
        case L')': lx.type = T::RParen; break;
        case L'{': lx.type = T::LBrace; break;
        case L'}': lx.type = T::RBrace; break;
        case L',': case L';': lx.type = T::Sep; break;
        case L':': lx.type = T::Colon; break;
        case L'+': case L'-': case L'*': case L'/': case L'^': case L'&': case L'=': case L'%':
          lx.type = T::Op;
          break;
        case L'<':
          lx.type = T::Op;
          if (p + 1 < s_.size() && (s_[p + 1] == L'=' || s_[p + 1] == L'>')) n = 2;
          break;
        case L'>':
          lx.type = T::Op;
          if (p + 1 < s_.size() && s_[p + 1] == L'=') n = 2;
          break;
        default: fail("incorrect token in formula");
      }
      lx.text = s_.substr(p, n);
    }
    lx.end = p + n;
    pos_ = lx.end;
    cur_ = lx;
  }

  // --- grammar, loosest binding first ---

  bool isOp(const wchar_t* op) const { return cur_.type == T::Op && cur_.text == op; }

  void emitOp(const std::wstring& op) {
    RpnToken t;
    t.kind = RpnToken::Kind::Operator;
    t.text = op;
    out_.push_back(t);
  }

  // One left-associative level of binary operators: operands parsed by `operand`, joined by any
  // of `ops`, each operator emitted after its right operand.
  void binaryLevel(void (Parser::*operand)(bool), std::initializer_list<const wchar_t*> ops,
                   bool unionOk) {
    (this->*operand)(unionOk);
    for (;;) {
      bool matched = false;
      for (const wchar_t* op : ops) matched = matched || isOp(op);
      if (!matched) return;
      std::wstring op = cur_.text;
      next();
      (this->*operand)(unionOk);
      emitOp(op);
    }
  }

  void compare(bool unionOk) {
    binaryLevel(&Parser::concat, {L"=", L"<>", L"<", L">", L"<=", L">="}, unionOk);
  }
  void concat(bool unionOk) { binaryLevel(&Parser::additive, {L"&"}, unionOk); }
  void additive(bool unionOk) { binaryLevel(&Parser::multiplicative, {L"+", L"-"}, unionOk); }
  void multiplicative(bool unionOk) { binaryLevel(&Parser::power, {L"*", L"/"}, unionOk); }
  void power(bool unionOk) { binaryLevel(&Parser::percent, {L"^"}, unionOk); }

  void percent(bool unionOk) {
    prefix(unionOk);
    while (isOp(L"%")) {
      next();
      emitOp(L"uPercent");
    }
  }

  void prefix(bool unionOk) {
    std::vector<std::wstring> ops;
    while (isOp(L"-") || isOp(L"+")) {
      ops.push_back(cur_.text == L"-" ? L"uMinus" : L"uPlus");
      next();
    }
    unionList(unionOk);
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) emitOp(*it);
  }

  // A reference that stands alone as the operand of a reference operator or as an argument
  // taken by reference is written in the reference class.
  void markRef(size_t start) {
    if (out_.size() == start + 1 && out_[start].kind == RpnToken::Kind::Ref &&
        out_[start].text.find(L':') == std::wstring::npos)
      out_[start].refClass = true;
  }

  // The operands of ':', ' ' and ',' must compute references: a reference, a defined name, a
  // function (INDEX, OFFSET ...), a parenthesised expression or another reference operator.
  void requireReference() {
    const RpnToken& root = out_.back();
    switch (root.kind) {
      case RpnToken::Kind::Ref: case RpnToken::Kind::Name: case RpnToken::Kind::Func:
      case RpnToken::Kind::Paren:
        return;
      case RpnToken::Kind::Operator:
        if (root.text == L":" || root.text == L" " || root.text == L",") return;
        break;
      default: break;
    }
    fail();
  }

  void unionList(bool unionOk) {
    size_t start = out_.size();
    intersection();
    while (unionOk && cur_.type == T::Sep) {
      requireReference();
      markRef(start);
      next();
      size_t right = out_.size();
      intersection();
      requireReference();
      markRef(right);
      emitOp(L",");
    }
  }

  bool startsIntersection() const {
    return cur_.spaceBefore &&
           (cur_.type == T::Ref || cur_.type == T::Word || cur_.type == T::LParen);
  }

  void intersection() {
    size_t start = out_.size();
    range();
    while (startsIntersection()) {
      requireReference();
      markRef(start);
      size_t right = out_.size();
      range();
      requireReference();
      markRef(right);
      emitOp(L" ");
    }
  }

  void range() {
    size_t start = out_.size();
    primary();
    while (cur_.type == T::Colon) {
      requireReference();
      markRef(start);
      next();
      size_t right = out_.size();
      primary();
      requireReference();
      markRef(right);
      emitOp(L":");
    }
  }

  struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d) {
      if (++depth > kMaxDepth) throw kverror("formula is nested too deeply");
    }
    ~DepthGuard() { --depth; }
    int& depth;
  };

  bool followedByParen() const {
    size_t p = cur_.end;
    while (p < s_.size() && isBlank(s_[p])) ++p;
    return p < s_.size() && s_[p] == L'(';
  }

  void primary() {
    RpnToken t;
    switch (cur_.type) {
      case T::Number: t.kind = RpnToken::Kind::Number; break;
      case T::String: t.kind = RpnToken::Kind::String; break;
      case T::Error: t.kind = RpnToken::Kind::Error; break;
      case T::Ref: t.kind = RpnToken::Kind::Ref; break;
      case T::Word: {
        std::wstring name = upperCase(cur_.text);
        // A name right before '(' calls a function; with blanks between, the blank may be the
        // intersection of a defined name with a parenthesised reference.
        bool paren = cur_.end < s_.size() && s_[cur_.end] == L'(';
        if (paren || (followedByParen() && funcMap_.find(name))) {
          if (!funcMap_.find(name)) fail("incorrect token in formula");
          call(name);
          return;
        }
        if (name == L"TRUE" || name == L"FALSE") {
          t.kind = RpnToken::Kind::Bool;
          cur_.text = name;
        } else {
          t.kind = RpnToken::Kind::Name;
        }
        break;
      }
      case T::LParen: {
        DepthGuard guard(depth_);
        next();
        compare(true);
        if (cur_.type != T::RParen) fail();
        next();
        RpnToken paren;
        paren.kind = RpnToken::Kind::Paren;
        out_.push_back(paren);
        return;
      }
      case T::LBrace: array(); return;
      case T::End: fail();
      default: fail();
    }
    t.text = cur_.text;
    t.sheet = cur_.sheet;
    out_.push_back(t);
    next();
  }

  void call(const std::wstring& name) {
    DepthGuard guard(depth_);
    const FuncMap::FI* fi = funcMap_.find(name);
    next();  // the name
    next();  // its '('
    int count = 0;
    if (cur_.type == T::RParen) {
      next();
    } else {
      for (;;) {
        if (cur_.type == T::Sep || cur_.type == T::RParen) {
          RpnToken miss;
          miss.kind = RpnToken::Kind::Missing;
          out_.push_back(miss);
        } else if (cur_.type == T::End) {
          fail("error: function parentheses not found");
        } else {
          size_t start = out_.size();
          compare(false);
          if (fi->refMask & (1u << (count % 32))) {
            if (out_.size() == start + 1 && out_[start].kind == RpnToken::Kind::Ref &&
                out_[start].text.find(L':') == std::wstring::npos)
              out_[start].refClass = true;
          }
        }
        ++count;
        if (cur_.type == T::Sep) {
          next();
          continue;
        }
        if (cur_.type == T::RParen) {
          next();
          break;
        }
        if (cur_.type == T::End) fail("error: function parentheses not found");
        fail();
      }
    }
    // TODAY is written as PtgFunc, whose count is the table's: it takes no argument.
    if (count > 127 || (fi->nArgs && count != fi->nArgs) || (name == L"TODAY" && count != 0))
      fail("incorrect number of function parameters");
    RpnToken t;
    t.kind = RpnToken::Kind::Func;
    t.text = name;
    t.count = count;
    out_.push_back(t);
  }

  ArrayValue arrayValue() {
    ArrayValue v;
    bool negative = false;
    if (isOp(L"-") || isOp(L"+")) {
      negative = cur_.text == L"-";
      next();
      if (cur_.type != T::Number) fail();
    }
    switch (cur_.type) {
      case T::Number: {
        v.type = ArrayValue::Type::Number;
        if (!parseNumber(cur_.text, v.number)) fail();
        if (negative) v.number = -v.number;
        break;
      }
      case T::String:
        v.type = ArrayValue::Type::String;
        v.text = cur_.text;
        break;
      case T::Error:
        v.type = ArrayValue::Type::Error;
        v.text = cur_.text;
        break;
      case T::Word: {
        std::wstring w = upperCase(cur_.text);
        if (w != L"TRUE" && w != L"FALSE") fail();
        v.type = ArrayValue::Type::Bool;
        v.boolean = w == L"TRUE";
        break;
      }
      default: fail();
    }
    next();
    return v;
  }

  void array() {
    RpnToken t;
    t.kind = RpnToken::Kind::Array;
    next();  // '{'
    size_t cols = 0, inRow = 0;
    t.rows = 1;
    for (;;) {
      t.values.push_back(arrayValue());
      ++inRow;
      if (cur_.type == T::Sep && cur_.text == L",") {
        next();
        continue;
      }
      if (t.rows == 1) cols = inRow;
      else if (inRow != cols) fail();
      if (cur_.type == T::Sep) {  // ';' starts the next row
        next();
        ++t.rows;
        inRow = 0;
        continue;
      }
      if (cur_.type != T::RBrace) fail();
      next();
      break;
    }
    t.cols = cols;
    out_.push_back(t);
  }

  const std::wstring& s_;
  const FuncMap& funcMap_;
  size_t pos_ = 0;
  Lexeme cur_;
  Rpn out_;
  int depth_ = 0;
};

}  // namespace

namespace ReversePolish {

void removeSpaces(std::wstring& text) {
  bool inDouble = false, inSingle = false;
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'"') inDouble = !inDouble;
    if (c == L'\'') inSingle = !inSingle;
    if (c == L' ' && !inDouble && !inSingle) continue;
    out += c;
  }
  text.swap(out);
}

bool isNameWord(const std::wstring& name) {
  if (name.empty() || !isWordStart(name[0])) return false;
  for (wchar_t c : name)
    if (!isWordChar(c)) return false;
  return !SheetNameQuote::readsAsReferenceOrBoolean(name);
}

size_t sheetPrefix(const std::wstring& text, size_t at, std::wstring& sheet) {
  std::wstring found;
  const size_t n = sheetPartAt(text, at, &found);
  if (n) sheet.swap(found);
  return n;
}

bool sheetPrefixNames(const std::wstring& text, const std::wstring& sheet) {
  const size_t n = sheetPartAt(text, 0, nullptr);
  if (!n) return false;
  // The name's characters lie between the quotes, or before the '!' of a plain word.
  const bool quoted = text[0] == L'\'';
  const size_t from = quoted ? 1 : 0, to = quoted ? n - 2 : n - 1;
  size_t k = 0;
  for (size_t i = from; i < to; ++i, ++k) {
    if (k >= sheet.size() || std::towlower(wint_t(text[i])) != std::towlower(wint_t(sheet[k])))
      return false;
    if (quoted && text[i] == L'\'') ++i;  // "''" stands for "'"
  }
  return k == sheet.size();
}

bool splitSheetRef(const std::wstring& text, std::wstring& sheet, std::wstring& ref) {
  std::wstring found;
  const size_t n = sheetPartAt(text, 0, &found);
  if (!n) return false;
  sheet.swap(found);
  ref.assign(text, n, std::wstring::npos);
  return true;
}

namespace {

std::wstring arrayText(const RpnToken& t) {
  std::wstring out = L"{";
  for (size_t i = 0; i < t.values.size(); ++i) {
    if (i) out += (t.cols && i % t.cols == 0) ? L';' : L',';
    const ArrayValue& v = t.values[i];
    switch (v.type) {
      case ArrayValue::Type::Empty: break;
      case ArrayValue::Type::Number: out += numberText(v.number); break;
      case ArrayValue::Type::Bool: out += v.boolean ? L"TRUE" : L"FALSE"; break;
      case ArrayValue::Type::Error: out += v.text; break;
      case ArrayValue::Type::String: {
        RpnToken s;
        s.kind = RpnToken::Kind::String;
        s.text = v.text;
        out += operandText(s);
        break;
      }
    }
  }
  return out + L"}";
}

}  // namespace

std::wstring operandText(const RpnToken& t) {
  switch (t.kind) {
    case RpnToken::Kind::String: {
      std::wstring out = L"\"";
      for (wchar_t c : t.text) {
        if (c == L'"') out += L'"';
        out += c;
      }
      return out + L"\"";
    }
    case RpnToken::Kind::Ref:
      return t.sheet.empty() ? t.text : SheetNameQuote::quoteSheet(t.sheet) + L"!" + t.text;
    case RpnToken::Kind::Array: return arrayText(t);
    case RpnToken::Kind::Missing: return std::wstring();
    default: return t.text;
  }
}

std::wstring word(const RpnToken& t) {
  switch (t.kind) {
    case RpnToken::Kind::Ref: return operandText(t) + (t.refClass ? L"R" : L"");
    case RpnToken::Kind::Missing: return L"MISS";
    case RpnToken::Kind::Paren: return L"(";
    case RpnToken::Kind::Func: return t.text + std::to_wstring(t.count) + L"F";
    case RpnToken::Kind::Operator:
      if (t.text == L":") return L"ptgRange";
      if (t.text == L" ") return L"ptgIsect";
      if (t.text == L",") return L"ptgUnion";
      return t.text;
    default: return operandText(t);
  }
}

std::wstring toText(const Rpn& rpn) {
  std::wstring out;
  for (const RpnToken& t : rpn) {
    if (!out.empty()) out += L' ';
    out += word(t);
  }
  return out;
}

}  // namespace ReversePolish

Rpn toReversePolish(const std::wstring& text, const FuncMap& funcMap) {
  return Parser(text, funcMap).run();
}

}  // namespace korvo
