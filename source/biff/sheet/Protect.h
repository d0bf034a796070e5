// Protect (0x0012): the protection flag of a sheet or, at workbook level, of the structure.
#pragma once

#include "biff/book/Value16Record.h"

namespace korvo {

struct ProtectTraits {
  static constexpr uint16_t id = 0x0012;
  static constexpr uint16_t value = 0;
  static constexpr const char* name = "Protect";
  static constexpr const char* field = "fLock";
};

using Protect = Value16Record<ProtectTraits>;

}  // namespace korvo
