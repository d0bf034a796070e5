// The compact record of one worksheet cell. A worksheet can hold millions of cells for the whole
// life of a book, so a cell is not kept as a full element (texts for `r` and `t`, presence flags,
// child holders) but as this 32-byte record, held by value in its row: row, presence bits and
// type code share one 32-bit word, the column takes 16 bits, the value text sits inline when it
// is short ASCII or a number (CompactText), and the formula, inline string, `cm` and `vm` that
// few cells have cost one null pointer together. The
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
  static constexpr uint32_t kVPresent = 0x00200000u;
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

  // Declared so that the record packs into 32 bytes.
  uint32_t flags = 0;
  uint32_t s = 0;
  uint16_t col = 0;
  CompactText v;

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
    flags = (flags & ~kRowMask) | (r & kRowMask) | kAddress;
    col = static_cast<uint16_t>(c);
  }

  bool isset_s() const { return (flags & kSSet) != 0; }
  void set_s(uint32_t value) { s = value; flags |= kSSet; }
  void unset_s() { s = 0; flags &= ~kSSet; }
  bool isset_cm() const { return (flags & kCmSet) != 0; }
  uint32_t get_cm() const { return rare_ ? rare_->cm : 0; }
  void set_cm(uint32_t value) { rare().cm = value; flags |= kCmSet; }
  void unset_cm() { flags &= ~kCmSet; if (rare_) rare_->cm = 0; trimRare(); }
  bool isset_vm() const { return (flags & kVmSet) != 0; }
  uint32_t get_vm() const { return rare_ ? rare_->vm : 0; }
  void set_vm(uint32_t value) { rare().vm = value; flags |= kVmSet; }
  void unset_vm() { flags &= ~kVmSet; if (rare_) rare_->vm = 0; trimRare(); }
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

  bool hasValue() const { return (flags & kVPresent) != 0; }
  void setValue(const std::wstring& text) { v = text; flags |= kVPresent; }
  void setValue(const wchar_t* text) { v = text; flags |= kVPresent; }
  // ASCII text as bytes (numbers and indexes as the library formats them).
  void setAsciiValue(const std::string& text) { setAsciiValue(text.data(), text.size()); }
  void setAsciiValue(const char* text, size_t size) { v.assignAscii(text, size); flags |= kVPresent; }

  // The formula (`f`), null when the cell has none.
  Formula* formula() const { return rare_ ? rare_->f.get() : nullptr; }
  Formula& get_f() {
    Rare& r = rare();
    if (!r.f) r.f.reset(new Formula);
    return *r.f;
  }
  // Takes `f` as the cell's formula; null removes it.
  void setFormula(std::unique_ptr<Formula> f) {
    if (f) rare().f = std::move(f);
    else if (rare_) rare_->f.reset(), trimRare();
  }
  void unset_f() { setFormula(nullptr); }

  // The inline string (`is`), null when the cell has none.
  Rst* inlineString() const { return rare_ ? rare_->is.get() : nullptr; }
  Rst& get_is() {
    Rare& r = rare();
    if (!r.is) r.is.reset(new Rst);
    return *r.is;
  }
  // Copies `rst` in; a copy that fails leaves the old content.
  Rst& assign_is(const Rst& rst) {
    std::unique_ptr<Rst> copy(new Rst(rst));
    Rare& r = rare();
    r.is.swap(copy);
    return *r.is;
  }
  void unset_is() {
    if (rare_) rare_->is.reset(), trimRare();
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

  // What few cells have, in one block of their own: nearly every cell pays one null pointer
  // for all of it.
  struct Rare {
    std::unique_ptr<Formula> f;
    std::unique_ptr<Rst> is;
    uint32_t cm = 0;
    uint32_t vm = 0;
  };
  Rare& rare() {
    if (!rare_) rare_.reset(new Rare);
    return *rare_;
  }
  // Frees the block once nothing is left in it.
  void trimRare() {
    if (rare_ && !rare_->f && !rare_->is && !(flags & (kCmSet | kVmSet))) rare_.reset();
  }

  std::unique_ptr<Rare> rare_;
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
