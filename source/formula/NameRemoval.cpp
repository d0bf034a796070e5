#include "formula/NameRemoval.h"

#include "core/kverror.h"
#include "formula/PtgWalker.h"

namespace korvo {

namespace {

constexpr uint8_t kPtgErr = 0x1C;
constexpr uint8_t kErrName = 0x1D;  // #NAME?
constexpr uint8_t kPtgParen = 0x15;

bool isPtgName(uint8_t ptg) { return ptg == 0x23 || ptg == 0x43 || ptg == 0x63; }
bool isPtgNameX(uint8_t ptg) { return ptg == 0x39 || ptg == 0x59 || ptg == 0x79; }

uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

NameRemoval::NameRemoval(const std::vector<bool>& removed, std::vector<bool> ownBookXti)
    : ownBookXti_(std::move(ownBookXti)) {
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
      break;  // where the walker loses the token boundaries, nothing after is touched
    }
    uint8_t* p = rgce + token.at;
    size_t indexAt = 0;
    if (isPtgName(p[0])) {
      indexAt = 1;
    } else if (isPtgNameX(p[0]) && ownBook(uint16_t(p[1] | (p[2] << 8)))) {
      indexAt = 3;
    } else {
      continue;
    }
    const uint32_t old = get32(p + indexAt);
    const uint32_t now = newIndex(old);
    if (now == old) continue;
    changed = true;
    if (now != 0) {
      put32(p + indexAt, now);
      continue;
    }
    // The name is gone: #NAME? in parentheses fills the token's bytes exactly.
    p[0] = kPtgErr;
    p[1] = kErrName;
    for (size_t i = 2; i < token.size; ++i) p[i] = kPtgParen;
  }
  return changed;
}

}  // namespace korvo
