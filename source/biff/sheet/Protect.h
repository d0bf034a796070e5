// The protection records of a sheet or, at workbook level, of the structure: Protect (0x0012),
// the protection flag, and Password (0x0013), the legacy 16-bit password verifier.
#pragma once

#include "biff/stream/FixedRecord.h"

namespace korvo {

KORVO_VALUE_RECORD(Protect, u16, 0x0012, fLock, 0)
KORVO_VALUE_RECORD(Password, u16, 0x0013, wPassword, 0)

}  // namespace korvo
