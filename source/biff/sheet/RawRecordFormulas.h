// Where the parsed expressions lie in sheet records that the sheet keeps as bytes: CF (0x01B1,
// the two formulas of a conditional format), CF12 (0x087A, the same with the formula that makes
// the rule active) and DV (0x01BE, the two formulas of a data validation). The formulas are found only when the record's bytes add up exactly to the
// layout, so a damaged or unfamiliar record is never edited.
#pragma once

#include <cstddef>
#include <vector>

#include "biff/stream/Xls.h"
#include "formula/PtgWalker.h"

namespace korvo {

// At most three formulas per record; `count` of `spans` are used (offset and cce in the data).
struct RawFormulaSpans {
  size_t count = 0;
  PtgSpan spans[3];
};

// The formulas of a CF, CF12 or DV record's data; none for any other record or one whose bytes do
// not match the layout.
RawFormulaSpans rawFormulaSpans(u16 id, const std::vector<char>& data);

}  // namespace korvo
