// The one failure of the .xlsx side for operations that this build does not provide yet.
#pragma once

#include "api/kverror.h"

namespace korvo {

// Throws kverror "not supported yet"; inside guarded(...) it becomes the operation's failure
// value with that message.
[[noreturn]] inline void notSupportedYet() { throw kverror("not supported yet"); }

}  // namespace korvo
