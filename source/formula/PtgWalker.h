// Steps through BIFF8 parsed-expression bytes (rgce) one token at a time. Every reader of token
// bytes cuts them here, so the token sizes live in one table: the decoder that prints formulas
// and the renumbering of defined-name tokens both see the same token boundaries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formula/Rgce.h"

namespace korvo {

// The size of the token that starts at `bytes` (its ptg byte included), `left` bytes being
// available. Sizes that vary come from the token's own data (string constants, the offset table
// of CHOOSE). Data kept after the tokens (constant arrays, PtgMemArea rectangles) is not part
// of a token. Fails with "can't recognize formula block: unknown ptg", "unknown Ptg 0x18" or
// "unknown Ptg 0x19" for a token it does not know, and with "GetFormula move1 error" when the
// token runs past the available bytes. `biff5`: string constants carry no option byte.
size_t ptgSize(const uint8_t* bytes, size_t left, bool biff5 = false);

// One token: where it starts in the bytes and how many bytes it has.
struct PtgSpan {
  size_t at = 0;
  size_t size = 0;
};

class PtgWalker {
public:
  PtgWalker(const uint8_t* data, size_t size, bool biff5 = false)
      : data_(data), size_(size), biff5_(biff5) {}
  explicit PtgWalker(const Bytes& rgce, bool biff5 = false)
      : PtgWalker(rgce.data(), rgce.size(), biff5) {}

  bool done() const { return at_ >= size_; }
  // Where the next token starts.
  size_t at() const { return at_; }
  // The next token; the walker moves past it. Throws as ptgSize, and then stays where it was.
  PtgSpan next() {
    PtgSpan span{at_, ptgSize(data_ + at_, size_ - at_, biff5_)};
    at_ += span.size;
    return span;
  }
  // The bytes of a token as a stream of exactly those bytes.
  ByteStream bytes(const PtgSpan& span) const { return ByteStream(data_ + span.at, span.size); }

private:
  const uint8_t* data_;
  size_t size_;
  bool biff5_;
  size_t at_ = 0;
};

}  // namespace korvo
