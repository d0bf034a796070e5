// The compact record of one worksheet cell. A worksheet can hold millions of cells for the whole
// life of a book, so a cell is not kept as a full element (texts for `r` and `t`, presence flags,
// child holders) but as this 56-byte record, held by value in its row: row, presence bits and
// type code share one 32-bit word, the column takes 16 bits, the value text sits inline when it
// is short ASCII (CompactText), and an absent formula or inline string costs one null pointer. The
// full element class (c_CT_Cell_Worker) lives only while one `c` element is read or written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xml/core/Writer.h"
#include "xml/sheet/CompactText.h"
#include "xml/generated/Flavours.h"

namespace korvo {

template <class Tag>
class CompactCell {
public:
  using Formula = typename Sml<Tag>::c_CT_CellFormula;
  using Rst = typename Sml<Tag>::c_CT_Rst;
  using Worker = typename Sml<Tag>::c_CT_Cell_Worker;

  // The flag word.
  static constexpr uint32_t kRowMask = 0x001FFFFFu;
  static constexpr uint32_t kPhValue = 0x00800000u;
  static constexpr uint32_t kPhSet = 0x01000000u;
  static constexpr uint32_t kVmSet = 0x02000000u;
  static constexpr uint32_t kCmSet = 0x04000000u;
  static constexpr uint32_t kSSet = 0x08000000u;
  static constexpr uint32_t kAddress = 0x10000000u;
  static constexpr unsigned kTypeShift = 29;

  // Type codes (the `t` attribute); 7 "d" exists in the strict flavour only.
  enum TypeCode : unsigned { typeNone = 0, typeB = 1, typeN = 2, typeE = 3, typeS = 4, typeStr = 5, typeInlineStr = 6,
                             typeD = 7 };

  // Declared so that the record packs into 56 bytes.
  uint32_t flags = 0;
  uint16_t col = 0;
  uint8_t vPresent = 0;
  uint32_t s = 0;
  uint32_t cm = 0;
  uint32_t vm = 0;
  CompactText v;
  std::unique_ptr<Formula> f;
  std::unique_ptr<Rst> is;

  CompactCell() = default;
  CompactCell(const CompactCell& other);
  CompactCell& operator=(const CompactCell& other);
  CompactCell(CompactCell&&) noexcept = default;
  CompactCell& operator=(CompactCell&&) noexcept = default;
  CompactCell* clone() const { return new CompactCell(*this); }
  ~CompactCell() = default;

  void swap(CompactCell& other) noexcept;
  void reset() { CompactCell fresh; swap(fresh); }

  uint32_t row() const { return flags & kRowMask; }
  bool hasAddress() const { return (flags & kAddress) != 0; }
  // Puts the record at (row, col): the low 21 bits of the row, the column, the address bit.
  void place(uint32_t r, uint32_t c) {
    flags = (flags & 0xEFE00000u) | (r & kRowMask) | kAddress;
    col = static_cast<uint16_t>(c);
  }

  bool isset_s() const { return (flags & kSSet) != 0; }
  void set_s(uint32_t value) { s = value; flags |= kSSet; }
  void unset_s() { s = 0; flags &= ~kSSet; }
  void set_cm(uint32_t value) { cm = value; flags |= kCmSet; }
  void unset_cm() { cm = 0; flags &= ~kCmSet; }
  void set_vm(uint32_t value) { vm = value; flags |= kVmSet; }
  void unset_vm() { vm = 0; flags &= ~kVmSet; }
  void unset_ph() { flags &= ~(kPhSet | kPhValue); }

  unsigned typeCode() const { return flags >> kTypeShift; }
  void setTypeCode(unsigned code) { flags = (flags & ~(7u << kTypeShift)) | ((code & 7u) << kTypeShift); }
  // "n" for no type and for a code the flavour does not know.
  std::wstring get_t() const;
  // Unknown texts leave the code 0.
  void set_t(const std::wstring& text);
  void unset_t() { setTypeCode(typeNone); }
  // The code of a type text of this flavour, 0 for none.
  static unsigned codeOf(const std::wstring& text);

  bool hasValue() const { return vPresent != 0; }
  void setValue(const std::wstring& text) { v = text; vPresent = 1; }
  void setValue(const wchar_t* text) { v = text; vPresent = 1; }
  // ASCII text as bytes (numbers and indexes as the library formats them).
  void setAsciiValue(const std::string& text) { v.assignAscii(text.data(), text.size()); vPresent = 1; }
  void unsetValue() { v.clear(); vPresent = 0; }

  Formula& get_f() { if (!f) f.reset(new Formula); return *f; }
  Rst& get_is() { if (!is) is.reset(new Rst); return *is; }
  // Copies `rst` in; a copy that fails leaves the old content.
  Rst& assign_is(const Rst& rst) {
    std::unique_ptr<Rst> copy(new Rst(rst));
    is.swap(copy);
    return *is;
  }

  // Places the record at the position an `r` text (UTF-8) names, as unmarshal does; the same
  // failure for a row number beyond an int.
  void placeAt(const char* address);
  // The code of a type text (as read, UTF-8), 0 for none.
  static unsigned codeOf(std::string_view text);

  // Takes one `c` element read into the full form. The only failure is a row number in `r` that
  // does not fit an int ("can't convert string to int"); the record is then unchanged.
  void unmarshal(const Worker& worker);
  // Writes the record as one element `local` in namespace `uri`. A record whose row is past the
  // grid fails with "row must be in range 0-1048575".
  void marshal(xml::Writer& writer, const char* uri, const char* local = "c") const;

private:
  // The relative A1 address of the record's position in `buffer`; kverror past the grid.
  std::string_view a1(char (&buffer)[16]) const;
  // marshal through the full element class.
  void marshalFull(xml::Writer& writer, const char* uri, const char* local) const;
};

namespace sheet {
using c_CT_Cell = CompactCell<excelNormal_tag>;
}
namespace strict {
using c_CT_Cell = CompactCell<excelStrict_tag>;
}

extern template class CompactCell<excelNormal_tag>;
extern template class CompactCell<excelStrict_tag>;

}  // namespace korvo
