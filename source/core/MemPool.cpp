#include "core/MemPool.h"

namespace korvo {

template <class T>
T* MemPool::take(std::list<std::unique_ptr<T[]>>& blocks, unsigned& fill, unsigned n) {
  if (n == 0) return nullptr;
  if (n > kBlockSize) {
    // An oversized request gets a block of exactly its size, kept before the current block so
    // that the current block's fill count stays meaningful.
    std::unique_ptr<T[]> own(new T[n]);
    T* p = own.get();
    if (blocks.empty()) {
      blocks.push_back(std::move(own));
      fill = kBlockSize;  // nothing left to share in that block
    } else {
      blocks.insert(std::prev(blocks.end()), std::move(own));
    }
    return p;
  }
  if (blocks.empty() || static_cast<unsigned long long>(fill) + n > kBlockSize) {
    blocks.emplace_back(new T[kBlockSize]);
    fill = 0;
  }
  T* p = blocks.back().get() + fill;
  fill += n;
  return p;
}

char* MemPool::allocA(unsigned n) { return take(narrowBlocks_, narrowFill_, n); }
wchar_t* MemPool::allocW(unsigned n) { return take(wideBlocks_, wideFill_, n); }

void MemPool::addPointer(BaseClass* object) { owned_.push_back(object); }

void MemPool::free1() {
  narrowBlocks_.clear();
  narrowFill_ = kBlockSize;
  wideBlocks_.clear();
  wideFill_ = kBlockSize;
  for (BaseClass* object : owned_) delete object;
  owned_.clear();
}

}  // namespace korvo
