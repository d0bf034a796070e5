// The records that hold a single 16-bit value (CodePage, WinProtect, Protect, ...), made from one
// template: a traits type names the record, its identifier, its field and its new-book value.
#pragma once

#include <cstdint>
#include <iostream>
#include <string>

#include "api/kverror.h"
#include "biff/book/Xls.h"

namespace korvo {

// Traits: static constexpr uint16_t id, value; static constexpr const char* name, field.
template <class C, class Traits>
class Value16Record {
public:
  Value16Record() = default;

  void reset() { value = Traits::value; }
  bool checkBegin(uint16_t id) const { return id == Traits::id; }

  // The body: exactly 2 bytes, else "<Name> size is incorrect" before anything is read.
  long read(Xls<C>& xls, uint16_t size) {
    if (size != 2) throw kverror(std::string(Traits::name) + " size is incorrect");
    return xls.readInt16(&value);
  }
  // Header and body; "<Name>: unexpected record" for another identifier.
  long read(Xls<C>& xls) {
    uint16_t id = 0, size = 0;
    xls.readInt16(&id);
    if (id != Traits::id) throw kverror(std::string(Traits::name) + ": unexpected record");
    xls.readInt16(&size);
    return 4 + read(xls, size);
  }
  long write(Xls<C>& xls) const {
    return xls.write(Traits::id, static_cast<uint16_t>(2)) + xls.writeInt16(value);
  }
  void dump() const {
    std::wcout << L"[" << Traits::name << L" " << Traits::field << L"=" << value << L"]" << std::endl;
  }

  uint16_t value = Traits::value;
};

}  // namespace korvo
