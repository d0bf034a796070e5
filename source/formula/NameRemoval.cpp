/*
 * Renumbers name tokens after names leave the book's list. The constructor turns the removal flags
 * into a table from old to new positions, and apply() walks the tokens and patches the indexes in
 * place, so no token moves.
 */
#include "formula/NameRemoval.h"

#include "core/LittleEndian.h"
#include "core/kverror.h"
#include "formula/PtgIds.h"
#include "formula/PtgWalker.h"
#include "korvo/enum.h"

namespace korvo {

NameRemoval::NameRemoval(const std::vector<bool>& removed, std::vector<bool> ownBookXti)
    : ownBookXti_(std::move(ownBookXti)) {
  // Kept names are numbered consecutively: flags {false, true, false} give {1, 0, 2}.
  newIndex_.resize(removed.size());
  uint32_t next = 1;
  for (size_t i = 0; i < removed.size(); ++i) {
    if (removed[i]) {
      newIndex_[i] = 0;
      any_ = true;
    } else {
      newIndex_[i] = next++;
    }
  }
}

uint32_t NameRemoval::newIndex(uint32_t index) const {
  if (index == 0 || index > newIndex_.size()) return index;
  return newIndex_[index - 1];
}

bool NameRemoval::apply(uint8_t* rgce, size_t size) const {
  if (!any_) return false;
  bool changed = false;
  PtgWalker walker(rgce, size);
  while (!walker.done()) {
    PtgSpan token;
    try {
      token = walker.next();
    } catch (const kverror&) {
      // Changes made before this point stay and are still reported.
      break;  // where the walker loses the token boundaries, nothing after is touched
    }
    uint8_t* p = rgce + token.at;
    size_t indexAt = 0;
    if (ptg::is(p[0], ptg::kName)) {
      // The index follows the id byte in PtgName, but PtgNameX has a two-byte XTI index between
      // them.
      indexAt = 1;
    } else if (ptg::is(p[0], ptg::kNameX) && ownBook(le::get<uint16_t>(p + 1))) {
      indexAt = 3;
    } else {
      continue;
    }
    const uint32_t old = le::get<uint32_t>(p + indexAt);
    const uint32_t now = newIndex(old);
    // This also passes over an old index of 0, which must not be taken for a removed name below.
    if (now == old) continue;
    changed = true;
    if (now != 0) {
      le::put<uint32_t>(p + indexAt, now);
      continue;
    }
    // The name is gone: #NAME? in parentheses fills the token's bytes exactly.
    p[0] = ptg::kErr;
    p[1] = ERRORTYPE_NAME;
    // A five-byte PtgName becomes two error bytes and three parentheses.
    for (size_t i = 2; i < token.size; ++i) p[i] = ptg::kParen;
  }
  return changed;
}

}  // namespace korvo
