#include "xml/sheet/c_CT_Cell.h"

#include <charconv>
#include <cstring>

#include "api/ExcelUtil.h"
#include "api/TextConv.h"

namespace korvo {

namespace {

// Type texts by code; the transitional flavour stops before "d".
const wchar_t* const kTypeTexts[] = {L"", L"b", L"n", L"e", L"s", L"str", L"inlineStr", L"d"};
const char* const kTypeNames[] = {"", "b", "n", "e", "s", "str", "inlineStr", "d"};

template <class Tag>
constexpr unsigned typeCount() {
  return std::is_same<Tag, excelStrict_tag>::value ? 8u : 7u;
}

}  // namespace

template <class Tag>
CompactCell<Tag>::CompactCell(const CompactCell& other)
    : flags(other.flags),
      col(other.col),
      vPresent(other.vPresent),
      s(other.s),
      cm(other.cm),
      vm(other.vm),
      v(other.v),
      f(other.f ? new Formula(*other.f) : nullptr),
      is(other.is ? new Rst(*other.is) : nullptr) {}

template <class Tag>
CompactCell<Tag>& CompactCell<Tag>::operator=(const CompactCell& other) {
  CompactCell copy(other);
  swap(copy);
  return *this;
}

template <class Tag>
void CompactCell<Tag>::swap(CompactCell& other) noexcept {
  std::swap(flags, other.flags);
  std::swap(col, other.col);
  std::swap(s, other.s);
  std::swap(cm, other.cm);
  std::swap(vm, other.vm);
  f.swap(other.f);
  v.swap(other.v);
  std::swap(vPresent, other.vPresent);
  is.swap(other.is);
}

template <class Tag>
std::wstring CompactCell<Tag>::get_t() const {
  unsigned code = typeCode();
  if (code == typeNone || code >= typeCount<Tag>()) return L"n";
  return kTypeTexts[code];
}

template <class Tag>
unsigned CompactCell<Tag>::codeOf(const std::wstring& text) {
  for (unsigned code = 1; code < typeCount<Tag>(); ++code)
    if (text == kTypeTexts[code]) return code;
  return typeNone;
}

template <class Tag>
void CompactCell<Tag>::set_t(const std::wstring& text) {
  setTypeCode(codeOf(text));
}

template <class Tag>
unsigned CompactCell<Tag>::codeOf(std::string_view text) {
  for (unsigned code = 1; code < typeCount<Tag>(); ++code)
    if (text == kTypeNames[code]) return code;
  return typeNone;
}

namespace {

// A position that does not fit the record is kept as the largest one it can hold, which lies
// past the grid: the cell cannot be saved then, instead of landing on another cell's place when
// only the low bits were kept.
void clampPosition(int r, int c, uint32_t& row, uint32_t& col) {
  row = (r < 0 || uint32_t(r) > 0x001FFFFFu) ? 0x001FFFFFu : uint32_t(r);
  col = (c < 0 || c > 0xFFFF) ? 0xFFFFu : uint32_t(c);
}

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

}  // namespace

template <class Tag>
void CompactCell<Tag>::placeAt(const char* address) {
  int r = 0, c = 0;
  if (!plainAddress(address, r, c)) {
    std::wstring wide;
    appendWide(wide, address, std::strlen(address));
    ExcelUtil::addrToRowCol(wide, &r, &c, nullptr, nullptr);
  }
  uint32_t row, col;
  clampPosition(r, c, row, col);
  place(row, col);
}

template <class Tag>
void CompactCell<Tag>::unmarshal(const Worker& w) {
  CompactCell cell;
  if (w.isset_r()) {
    int r = 0, c = 0;
    ExcelUtil::addrToRowCol(w.get_r(), &r, &c, nullptr, nullptr);
    uint32_t row, col;
    clampPosition(r, c, row, col);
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
    cell.f.reset(new Formula(w.get_f()));
    // Attributes of other namespaces on `f` are not kept.
    cell.f->clearForeignAttributes();
  }
  if (w.isset_v()) cell.setValue(w.get_v());
  if (w.isset_is()) cell.is.reset(new Rst(w.get_is()));
  swap(cell);
}

template <class Tag>
void CompactCell<Tag>::marshal(xml::Writer& writer, const char* uri, const char* local) const {
  // Formulas, inline strings and the rare attributes take the full form; the plain cells that
  // make up nearly every sheet are written straight, with the same markup.
  if (f || is || (flags & (kCmSet | kVmSet | kPhSet))) {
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
    writer.attribute({}, "t", code >= typeCount<Tag>() ? "n" : kTypeNames[code]);
  }
  if (vPresent) {
    writer.startElement(uri, "v");
    if (const char* ascii = v.ascii()) writer.text(std::string_view(ascii, v.size()));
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
  if (flags & kCmSet) w.set_cm(cm);
  if (flags & kVmSet) w.set_vm(vm);
  if (flags & kPhSet) w.set_ph((flags & kPhValue) != 0);
  if (f) w.assign_f(*f);
  if (vPresent) w.set_v(v.str());
  if (is) w.assign_is(*is);
  writer.element(w, uri, local);
}

template class CompactCell<excelNormal_tag>;
template class CompactCell<excelStrict_tag>;

// A sheet holds one record per cell: growing it shows in every large book.
static_assert(sizeof(CompactCell<excelNormal_tag>) <= 56, "cell record grew");
static_assert(sizeof(CompactCell<excelStrict_tag>) <= 56, "cell record grew");

}  // namespace korvo
