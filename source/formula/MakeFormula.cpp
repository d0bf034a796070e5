/*
 * Encodes reverse Polish into BIFF8 token bytes by appending one token at a time to rgce, with the
 * values of constant arrays going to rgcb. A stack of start offsets stands for the operands
 * already written: an operand pushes where its bytes begin, and an operator or function pops its
 * operands and pushes the leftmost start for its result. Those offsets let bytes be inserted ahead
 * of a sub-expression that is already encoded. The encoder runs twice over the same tokens, first
 * dry and then with changes to the book allowed.
 */
#include "formula/MakeFormula.h"

#include <utility>

#include "core/ErrorValues.h"
#include "core/kverror.h"
#include "formula/CellAddress.h"
#include "formula/FuncMap.h"
#include "formula/NumberText.h"
#include "formula/PtgIds.h"

namespace korvo {

namespace {

// Rows and columns are zero-based, so 65535 and 255 are the last valid ones, and a checked address
// fits the 16-bit casts in reference().
const uint32_t kRows = 65536;
const uint32_t kCols = 256;

// A string constant, in a token or in a constant array, is written in 16-bit characters and
// holds at most 255 of them.
std::vector<uint16_t> stringUnits(const std::wstring& text) {
  // The limit counts 16-bit units, so a character written as a surrogate pair uses two. At 255
  // units the length still fits the single count byte of a string token.
  std::vector<uint16_t> units = toUtf16(text);
  if (units.size() > 255) throw kverror("ShortXLUnicodeString: string is too long");
  return units;
}

// The option byte that says 16-bit characters, then the characters.
void pushWideCharacters(Bytes& out, const std::vector<uint16_t>& units) {
  out.push_back(0x01);
  for (uint16_t u : units) ByteStream::pushInt16(out, u);
}

// A negative code means the text is no known error value, so it must be tested before the
// narrowing to a byte hides the sign.
uint8_t errorCode(const std::wstring& e) {
  const int code = errorValueCode(e);
  if (code < 0) throw kverror("incorrect token in formula");
  return static_cast<uint8_t>(code);
}

// The ids from kAdd to kPercent are consecutive and index kOperatorText, so the position where the
// text matches gives the id.
uint8_t operatorPtg(const std::wstring& op) {
  for (uint8_t id = ptg::kAdd; id <= ptg::kPercent; ++id)
    if (op == ptg::kOperatorText[id - ptg::kAdd]) return id;
  if (op == L"%") return ptg::kPercent;
  throw kverror("incorrect token in formula");
}

// Both tests depend on the numeric order of the ids: binary operators run from kAdd to kRange, the
// reference operators end that run, and the ids after it up to kPercent take one operand.
bool isBinary(uint8_t id) { return id >= ptg::kAdd && id <= ptg::kRange; }
bool isReferenceOperator(uint8_t id) { return id >= ptg::kIsect && id <= ptg::kRange; }

void checkCell(const CellAddress& c) {
  if (c.col >= kCols) throw kverror("Column is out of range");
  if (c.row >= kRows) throw kverror("Row is out of range");
}

// The corners of a reference body: a cell (first == last), two cells, whole columns (A:C) or
// whole rows (1:3). False when the body has none of these shapes.
bool readBody(const std::wstring& body, CellAddress& a, CellAddress& b, bool& single) {
  single = false;
  size_t n = CellText::scanCell(body, 0, a);
  // The count of characters taken must be non-zero as well as equal to the size, or an empty body
  // would pass as a cell.
  if (n == body.size() && n) {
    b = a;
    single = true;
    return true;
  }
  if (n && body[n] == L':' && CellText::scanCell(body, n + 1, b) == body.size() - n - 1) return true;
  uint32_t v1 = 0, v2 = 0;
  bool r1 = true, r2 = true;
  n = CellText::scanColumn(body, 0, v1, r1);
  if (n && n < body.size() && body[n] == L':' &&
      CellText::scanColumn(body, n + 1, v2, r2) == body.size() - n - 1) {
    // Whole columns become an area over every row: A:C has rows 0 to 65535, both marked relative,
    // while each column keeps its own flag.
    a = CellAddress{0, v1, true, r1};
    b = CellAddress{kRows - 1, v2, true, r2};
    return true;
  }
  n = CellText::scanRow(body, 0, v1, r1);
  if (n && n < body.size() && body[n] == L':' &&
      CellText::scanRow(body, n + 1, v2, r2) == body.size() - n - 1) {
    // scanRow gives the row number as typed, so one is subtracted: 1:3 becomes rows 0 to 2 over
    // columns 0 to 255.
    a = CellAddress{v1 - 1, 0, r1, true};
    b = CellAddress{v2 - 1, kCols - 1, r2, true};
    return true;
  }
  return false;
}

// Holds the state of one expression. The offsets refer to this object's own bytes, so each pass
// needs a fresh Encoder.
class Encoder {
public:
  // A dry run checks every sheet and name without adding anything to the book.
  Encoder(FormulaBook& book, bool dry) : book_(book), dry_(dry) {}

  void run(const Rpn& rpn) {
    for (const RpnToken& t : rpn) token(t);
  }

  ParsedBytes bytes;

private:
  Bytes& q() { return bytes.rgce; }

  // Records the current end of rgce, so it has to be called before the operand's first byte is
  // pushed.
  void operand() { starts_.push_back(q().size()); }
  void operandAt(size_t start) { starts_.push_back(start); }

  // An empty stack means an operator or function has fewer operands than it needs.
  size_t popStart() {
    if (starts_.empty()) throw kverror("incorrect token in formula");
    size_t s = starts_.back();
    starts_.pop_back();
    return s;
  }

  // Accepts one sheet or a span such as Jan:Mar, split at the colon. A span given backwards is
  // swapped so that the lower index comes first. The dry run still looks up both sheets but
  // returns 0, which takes the same two bytes in the token.
  uint16_t xtiFor(const std::wstring& sheet) {
    std::wstring first = sheet, last = sheet;
    size_t colon = sheet.find(L':');
    if (colon != std::wstring::npos) {
      first = sheet.substr(0, colon);
      last = sheet.substr(colon + 1);
    }
    int i1 = book_.sheetIndex(first);
    int i2 = colon == std::wstring::npos ? i1 : book_.sheetIndex(last);
    if (i1 < 0 || i2 < 0) throw kverror("sheet is not found");
    if (i1 > i2) std::swap(i1, i2);
    return dry_ ? 0 : book_.makeXti(i1, i2);
  }

  // Returns false before writing anything, so the caller can choose the error. The book's index is
  // zero-based and the token's is 1-based: index 4 is written as 5.
  bool name(const std::wstring& text) {
    int index = -1;
    if (!book_.nameIndex(text, index) || index < 0) return false;
    operand();
    q().push_back(ptg::kName);
    ByteStream::pushInt32(q(), uint32_t(index) + 1);
    return true;
  }

  void reference(const RpnToken& t) {
    CellAddress a, b;
    bool single = false;
    if (!readBody(t.text, a, b, single)) throw kverror("incorrect token in formula");
    try {
      checkCell(a);
      checkCell(b);
    } catch (const kverror&) {
      // Tax2019 has the shape of a cell beyond the BIFF8 grid; it may be a defined name.
      if (t.sheet.empty() && single && name(t.text)) return;
      throw;
    }
    bool has3d = !t.sheet.empty();
    uint16_t xti = has3d ? xtiFor(t.sheet) : 0;
    operand();
    if (single) {
      const uint8_t id = has3d ? ptg::kRef3d : ptg::kRef;
      // The parser's refClass flag decides between a reference to the cell itself and its value.
      q().push_back(ptg::inClass(id, t.refClass ? ptg::kClassRef : ptg::kClassValue));
      if (has3d) ByteStream::pushInt16(q(), xti);
      RgceLoc(uint16_t(a.row), uint16_t(a.col), a.rowRel, a.colRel).write(q());
    } else {
      if (has3d) {
        q().push_back(ptg::kArea3d);
        ByteStream::pushInt16(q(), xti);
      } else {
        // The offset is taken before the push, so it points at the id byte that function() may
        // later rewrite. 3-D areas are not recorded.
        areaOffsets_.push_back(q().size());
        q().push_back(ptg::kArea);
      }
      RgceArea(uint16_t(a.row), uint16_t(b.row), uint16_t(a.col), uint16_t(b.col), a.rowRel,
               b.rowRel, a.colRel, b.colRel)
          .write(q());
    }
  }

  void string(const std::wstring& text) {
    const std::vector<uint16_t> units = stringUnits(text);
    operand();
    q().push_back(ptg::kStr);
    // The count is in 16-bit units, not bytes: "ab" is written as the id, 2, the option byte and
    // four bytes of characters.
    q().push_back(uint8_t(units.size()));
    pushWideCharacters(q(), units);
  }

  void array(const RpnToken& t) {
    // Zero dimensions must be refused because sizes are stored less one: 256 columns become 255
    // and 65536 rows become 65535, which just fit their fields.
    if (t.cols == 0 || t.cols > 256 || t.rows == 0 || t.rows > 65536 ||
        t.values.size() != t.cols * t.rows)
      throw kverror("incorrect token in formula");
    operand();
    q().push_back(ptg::inClass(ptg::kArray, ptg::kClassArray));
    // The token carries only seven zero bytes; the values go to rgcb, where arrays must stay in
    // the order of their tokens.
    for (int i = 0; i < 7; ++i) q().push_back(0);
    Bytes& b = bytes.rgcb;
    b.push_back(uint8_t(t.cols - 1));
    ByteStream::pushInt16(b, uint16_t(t.rows - 1));
    for (const ArrayValue& v : t.values) {
      switch (v.type) {
        case ArrayValue::Type::Empty:
          // Each value other than a string takes nine bytes, a type byte and eight of data, so
          // short values are padded with zeros.
          b.insert(b.end(), 9, 0);
          break;
        case ArrayValue::Type::Number:
          b.push_back(serar::kNum);
          ByteStream::pushDouble(b, v.number);
          break;
        case ArrayValue::Type::String: {
          const std::vector<uint16_t> units = stringUnits(v.text);
          b.push_back(serar::kStr);
          // A string in an array has a two-byte count, unlike the one-byte count of a string
          // token.
          ByteStream::pushInt16(b, uint16_t(units.size()));
          pushWideCharacters(b, units);
          break;
        }
        case ArrayValue::Type::Bool:
          b.push_back(serar::kBool);
          b.push_back(v.boolean ? 1 : 0);
          b.insert(b.end(), 7, 0);
          break;
        case ArrayValue::Type::Error:
          b.push_back(serar::kErr);
          b.push_back(errorCode(v.text));
          b.insert(b.end(), 7, 0);
          break;
      }
    }
  }

  void function(const RpnToken& t) {
    const FuncMap::FI* fi = book_.funcMap().find(t.text);
    if (!fi) throw kverror("incorrect token in formula");
    if (t.count < 0 || t.count > 127) throw kverror("incorrect number of function parameters");
    size_t start = q().size();
    // The last start popped belongs to the first argument. For SUM(1,2) the starts are 0 and 3,
    // popped as 3 and then 0, so the result begins at 0. Without arguments it begins at the
    // current end.
    for (int i = 0; i < t.count; ++i) start = popStart();
    if (t.text == L"TODAY") {
      // A volatile function is announced by PtgAttrSemi before its call.
      const uint8_t semi[] = {ptg::kAttr, ptg::attr::kSemi, 0x00, 0x00};
      q().insert(q().end(), semi, semi + 4);
      // PtgFunc has no argument count byte; the PtgFuncVar form in the other branch does.
      q().push_back(ptg::inClass(ptg::kFunc, ptg::kClassValue));
      ByteStream::pushInt16(q(), fi->code);
    } else {
      // OFFSET yields a reference, so its result is given the reference class.
      q().push_back(ptg::inClass(ptg::kFuncVar, t.text == L"OFFSET" ? ptg::kClassRef : ptg::kClassValue));
      // A PtgArea takes nine bytes and the function id is already pushed, so two plain areas give
      // 19 bytes against a limit of 18.
      if (t.text == L"SUMPRODUCT" && q().size() > 9u * unsigned(t.count) && !areaOffsets_.empty()) {
        // SUMPRODUCT multiplies its areas element by element: they go in the array class.
        for (size_t off : areaOffsets_) q()[off] = ptg::inClass(ptg::kArea, ptg::kClassArray);
        areaOffsets_.clear();
      }
      q().push_back(uint8_t(t.count));
      ByteStream::pushInt16(q(), fi->code);
    }
    areaOffsets_.clear();
    operandAt(start);
  }

  void token(const RpnToken& t) {
    switch (t.kind) {
      case RpnToken::Kind::Number: {
        // Whole numbers up to 65535 use the short PtgInt; 65536 or 1.0 becomes an eight-byte
        // double. The five-digit limit also keeps stoul from overflowing.
        bool digits = !t.text.empty() && t.text.size() <= 5;
        for (wchar_t c : t.text) digits = digits && CellText::isDigit(c);
        double v = 0;
        if (digits && std::stoul(t.text) <= 65535) {
          operand();
          q().push_back(ptg::kInt);
          ByteStream::pushInt16(q(), uint16_t(std::stoul(t.text)));
        } else {
          if (!parseNumber(t.text, v)) throw kverror("incorrect token in formula");
          operand();
          q().push_back(ptg::kNum);
          ByteStream::pushDouble(q(), v);
        }
        break;
      }
      case RpnToken::Kind::String: string(t.text); break;
      case RpnToken::Kind::Bool:
        operand();
        q().push_back(ptg::kBool);
        q().push_back(t.text == L"TRUE" ? 1 : 0);
        break;
      case RpnToken::Kind::Error:
        operand();
        q().push_back(ptg::kErr);
        q().push_back(errorCode(t.text));
        break;
      case RpnToken::Kind::Ref: reference(t); break;
      case RpnToken::Kind::Name:
        if (!name(t.text)) throw kverror("incorrect token in formula");
        break;
      case RpnToken::Kind::Array: array(t); break;
      case RpnToken::Kind::Missing:
        operand();
        q().push_back(ptg::kMissArg);
        break;
      case RpnToken::Kind::Paren:
        // A parenthesis follows the operand it encloses and leaves its start on the stack, so a
        // later operator still covers both.
        if (starts_.empty()) throw kverror("incorrect token in formula");
        q().push_back(ptg::kParen);
        break;
      case RpnToken::Kind::Operator: {
        const uint8_t id = operatorPtg(t.text);
        if (!isBinary(id)) {
          if (starts_.empty()) throw kverror("incorrect token in formula");
          q().push_back(id);
          break;
        }
        // The right operand is on top. Its start is dropped because the operands are adjacent and
        // the result begins with the left one.
        popStart();
        size_t start = popStart();
        q().push_back(id);
        if (isReferenceOperator(id)) {
          // The sub-expression that computes a reference is announced by PtgMemFunc and its
          // length, as the application writes it.
          size_t len = q().size() - start;
          if (len > 0xFFFF) throw kverror("formula is too long");
          const uint8_t head[] = {ptg::kMemFunc, uint8_t(len), uint8_t(len >> 8)};
          q().insert(q().begin() + long(start), head, head + 3);
          // The three inserted bytes move later tokens, so recorded areas follow. Starts still on
          // the stack lie no further than the insertion point and stay valid.
          for (size_t& off : areaOffsets_)
            if (off >= start) off += 3;
        }
        operandAt(start);
        break;
      }
      case RpnToken::Kind::Func: function(t); break;
      case RpnToken::Kind::Marker: throw kverror("incorrect token in formula");
    }
  }

  FormulaBook& book_;
  bool dry_;
  std::vector<size_t> starts_;       // where the bytes of each pending operand begin
  std::vector<size_t> areaOffsets_;  // PtgArea tokens written since the last function
};

}  // namespace

void makeFormula(ParsedBytes& out, const Rpn& rpn, FormulaBook& book) {
  // The first pass finds every fault, so that refused text leaves the book as it was.
  Encoder(book, true).run(rpn);
  Encoder enc(book, false);
  enc.run(rpn);
  if (enc.bytes.rgce.size() > 0xFFFF || enc.bytes.rgcb.size() > 0xFFFF)
    throw kverror("formula is too long");
  // Nothing after this can fail, so out keeps its former bytes whenever an exception is thrown.
  out = std::move(enc.bytes);
}

// The same function map serves both the parser and the encoder, so names are looked up in one
// table.
ParsedBytes compileFormula(const std::wstring& text, FormulaBook& book) {
  ParsedBytes bytes;
  makeFormula(bytes, toReversePolish(text, book.funcMap()), book);
  return bytes;
}

}  // namespace korvo
