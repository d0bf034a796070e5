#include "xml/sheet/c_CT_Cell.h"

#include <charconv>
#include <cstring>

#include "core/ExcelUtil.h"
#include "core/TextConv.h"
#include "core/kverror.h"

namespace korvo {

namespace {

// Type texts by code. "d" (a date text) belongs to the strict schema, but other writers put it
// into transitional worksheets too, so both flavours keep it.
const wchar_t* const kTypeTexts[] = {L"", L"b", L"n", L"e", L"s", L"str", L"inlineStr", L"d"};
const char* const kTypeNames[] = {"", "b", "n", "e", "s", "str", "inlineStr", "d"};
constexpr unsigned kTypeCount = 8;

}  // namespace

template <class Tag>
CompactCell<Tag>::CompactCell(const CompactCell& other) : flags(other.flags), s(other.s), col(other.col), v(other.v) {
  if (const Rare* r = other.rare_.get()) {
    rare_.reset(new Rare);
    rare_->f.reset(r->f ? new Formula(*r->f) : nullptr);
    rare_->is.reset(r->is ? new Rst(*r->is) : nullptr);
    rare_->cm = r->cm;
    rare_->vm = r->vm;
  }
}

template <class Tag>
CompactCell<Tag>& CompactCell<Tag>::operator=(const CompactCell& other) {
  CompactCell copy(other);
  swap(copy);
  return *this;
}

template <class Tag>
void CompactCell<Tag>::swap(CompactCell& other) noexcept {
  std::swap(flags, other.flags);
  std::swap(s, other.s);
  std::swap(col, other.col);
  v.swap(other.v);
  rare_.swap(other.rare_);
}

template <class Tag>
std::wstring CompactCell<Tag>::get_t() const {
  unsigned code = typeCode();
  if (code == typeNone || code >= kTypeCount) return L"n";
  return kTypeTexts[code];
}

template <class Tag>
unsigned CompactCell<Tag>::codeOf(const std::wstring& text) {
  for (unsigned code = 1; code < kTypeCount; ++code)
    if (text == kTypeTexts[code]) return code;
  return typeNone;
}

template <class Tag>
void CompactCell<Tag>::set_t(const std::wstring& text) {
  setTypeCode(codeOf(text));
}

template <class Tag>
unsigned CompactCell<Tag>::codeOf(std::string_view text) {
  for (unsigned code = 1; code < kTypeCount; ++code)
    if (text == kTypeNames[code]) return code;
  return typeNone;
}

namespace {

// The usual address, one to three capital letters and a row number without leading zero of at
// most seven digits, read without a wide copy; false for every other text, which the general
// conversion reads.
bool plainAddress(const char* text, int& row, int& col) {
  int c = 0, letters = 0;
  for (; *text >= 'A' && *text <= 'Z'; ++text, ++letters) {
    if (letters == 3) return false;
    c = c * 26 + (*text - 'A' + 1);
  }
  if (letters == 0 || *text < '1' || *text > '9') return false;
  int r = 0, digits = 0;
  for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
    if (digits == 7) return false;
    r = r * 10 + (*text - '0');
  }
  if (*text != '\0') return false;
  row = r - 1;
  col = c - 1;
  return true;
}

// The position a cell's own address names. An address that is no cell of the grid would be
// kept wrapped or clamped and then refused by every save of the book, so the load fails
// instead, naming it.
void gridPosition(const char* address, uint32_t& row, uint32_t& col) {
  int r = -1, c = -1;
  if (!plainAddress(address, r, c)) {
    // Other spellings of a cell: "$" signs, leading zeros in the row number.
    const char* p = address;
    if (*p == '$') ++p;
    int64_t cc = 0, rr = 0;
    int letters = 0, digits = 0;
    for (; *p >= 'A' && *p <= 'Z' && cc <= ExcelUtil::kMaxCol + 1; ++p, ++letters) cc = cc * 26 + (*p - 'A' + 1);
    if (*p == '$') ++p;
    for (; *p >= '0' && *p <= '9' && rr <= ExcelUtil::kMaxRow + 1; ++p, ++digits) rr = rr * 10 + (*p - '0');
    if (letters > 0 && digits > 0 && *p == '\0') {
      r = int(rr - 1);
      c = int(cc - 1);
    }
  }
  if (r < 0 || r > ExcelUtil::kMaxRow || c < 0 || c > ExcelUtil::kMaxCol) {
    std::string shown(address, strnlen(address, 40));
    throw kverror("incorrect cell reference: " + shown);
  }
  row = uint32_t(r);
  col = uint32_t(c);
}

}  // namespace

template <class Tag>
void CompactCell<Tag>::placeAt(const char* address) {
  uint32_t row, col;
  gridPosition(address, row, col);
  place(row, col);
}

template <class Tag>
void CompactCell<Tag>::unmarshal(const Worker& w) {
  CompactCell cell;
  if (w.isset_r()) {
    uint32_t row, col;
    gridPosition(toUtf8(w.get_r()).c_str(), row, col);
    cell.place(row, col);
  }
  if (w.isset_t()) cell.setTypeCode(codeOf(w.get_t()));
  if (w.isset_s()) cell.set_s(w.get_s());
  if (w.isset_cm()) cell.set_cm(w.get_cm());
  if (w.isset_vm()) cell.set_vm(w.get_vm());
  if (w.isset_ph()) {
    cell.flags |= kPhSet;
    if (w.get_ph()) cell.flags |= kPhValue;
  }
  if (w.isset_f()) {
    std::unique_ptr<Formula> f(new Formula(w.get_f()));
    // Attributes of other namespaces on `f` are not kept.
    f->clearForeignAttributes();
    cell.setFormula(std::move(f));
  }
  if (w.isset_v()) cell.setValue(w.get_v());
  if (w.isset_is()) cell.assign_is(w.get_is());
  swap(cell);
}

template <class Tag>
void CompactCell<Tag>::marshal(xml::Writer& writer, const char* uri, const char* local) const {
  // Formulas, inline strings and the rare attributes take the full form; the plain cells that
  // make up nearly every sheet are written straight, with the same markup.
  if (rare_ || (flags & kPhSet)) {
    marshalFull(writer, uri, local);
    return;
  }
  writer.startElement(uri, local);
  if (hasAddress()) {
    char addr[16];
    writer.attribute({}, "r", a1(addr));
  }
  if (flags & kSSet) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, s).ptr;
    writer.attribute({}, "s", std::string_view(digits, size_t(end - digits)));
  }
  if (typeCode() != typeNone) {
    unsigned code = typeCode();
    writer.attribute({}, "t", code >= kTypeCount ? "n" : kTypeNames[code]);
  }
  if (hasValue()) {
    writer.startElement(uri, "v");
    char buffer[CompactText::kPacked];
    if (const char* ascii = v.ascii(buffer)) writer.text(std::string_view(ascii, v.size()));
    else writer.text(v.str());
    writer.endElement();
  }
  writer.endElement();
}

template <class Tag>
std::string_view CompactCell<Tag>::a1(char (&buffer)[16]) const {
  const uint32_t r = row();
  if (r > uint32_t(ExcelUtil::kMaxRow) || col > ExcelUtil::kMaxCol) {
    // Past the grid: the conversion refuses it with its own message.
    ExcelUtil::rowColToAddr(static_cast<int>(r), col, true, true);
  }
  char letters[4];
  int n = 0;
  for (uint32_t c = uint32_t(col) + 1; c > 0; c = (c - 1) / 26) letters[n++] = char('A' + (c - 1) % 26);
  char* p = buffer;
  while (n > 0) *p++ = letters[--n];
  p = std::to_chars(p, buffer + 16, r + 1).ptr;
  return std::string_view(buffer, size_t(p - buffer));
}

template <class Tag>
void CompactCell<Tag>::marshalFull(xml::Writer& writer, const char* uri, const char* local) const {
  Worker w;
  if (hasAddress()) w.set_r(ExcelUtil::rowColToAddr(static_cast<int>(row()), col, true, true));
  if (typeCode() != typeNone) w.set_t(get_t());
  if (flags & kSSet) w.set_s(s);
  if (flags & kCmSet) w.set_cm(get_cm());
  if (flags & kVmSet) w.set_vm(get_vm());
  if (flags & kPhSet) w.set_ph((flags & kPhValue) != 0);
  if (const Formula* f = formula()) w.assign_f(*f);
  if (hasValue()) w.set_v(v.str());
  if (const Rst* is = inlineString()) w.assign_is(*is);
  writer.element(w, uri, local);
}

template class CompactCell<excelNormal_tag>;
template class CompactCell<excelStrict_tag>;

// A sheet holds one record per cell: growing it shows in every large book.
static_assert(sizeof(CompactCell<excelNormal_tag>) <= 32, "cell record grew");
static_assert(sizeof(CompactCell<excelStrict_tag>) <= 32, "cell record grew");

}  // namespace korvo
