// The one failure of interface operations whose subject the library does not model yet (the
// drawing layer behind pictures and comments, among others): they fail cleanly through the
// error protocol with this text, never crash and never pretend to succeed.
#pragma once

#include "api/kverror.h"

namespace korvo {

inline constexpr const char* kNotSupportedYet = "not supported yet";

[[noreturn]] inline void notSupportedYet() { throw kverror(kNotSupportedYet); }

}  // namespace korvo
