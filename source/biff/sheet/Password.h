// Password (0x0013): the legacy 16-bit password verifier of a protected sheet or workbook.
#pragma once

#include "biff/book/Value16Record.h"

namespace korvo {

struct PasswordTraits {
  static constexpr uint16_t id = 0x0013;
  static constexpr uint16_t value = 0;
  static constexpr const char* name = "Password";
  static constexpr const char* field = "wPassword";
};

using Password = Value16Record<PasswordTraits>;

}  // namespace korvo
