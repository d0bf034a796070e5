// The records that hold a single 16-bit value (CodePage, WinProtect, Protect, ...), made from one
// template on top of FixedRecord: a traits type names the record, its identifier, its field and
// its new-book value.
#pragma once

#include <cstdint>

#include "biff/book/FixedRecord.h"

namespace korvo {

// Traits: static constexpr uint16_t id, value; static constexpr const char* name, field.
// Reading refuses any body but exactly 2 bytes with "<Name> size is incorrect" and another
// identifier with "<Name>: unexpected record"; dump prints "[<Name> <field>=<value>]".
template <class Traits>
class Value16Record : public FixedRecord<Value16Record<Traits>> {
public:
  static constexpr u16 kId = Traits::id;
  static constexpr const char* kName = Traits::name;

  template <class Self, class Visit>
  static void fields(Self& self, Visit&& visit) { visit(Traits::field, self.value); }

  uint16_t value = Traits::value;
};

}  // namespace korvo
