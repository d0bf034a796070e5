// The arena of an .xls book: the texts and byte arrays it hands out and the small objects it
// owns live until the book goes, and are released together.
#pragma once

#include <list>
#include <memory>
#include <vector>

namespace korvo {

// Base of the objects a pool owns and deletes.
class BaseClass {
public:
  virtual ~BaseClass() = default;
};

// Characters per block. The fuzzing build makes blocks small: under AddressSanitizer every
// 40 MB wide block of a new book costs more than the rest of a small input's run, and small
// blocks also send texts across block ends far more often.
#ifndef KORVO_MEMPOOL_BLOCK
#define KORVO_MEMPOOL_BLOCK 10000000
#endif

class MemPool {
public:
  static constexpr unsigned kBlockSize = KORVO_MEMPOOL_BLOCK;

  MemPool() = default;
  MemPool(const MemPool&) = delete;
  MemPool& operator=(const MemPool&) = delete;
  ~MemPool() { free1(); }

  // Room for n characters (uninitialised), null for 0. A request larger than a block gets a
  // block of its own, so nothing handed out reaches past its block.
  char* allocA(unsigned n);
  wchar_t* allocW(unsigned n);
  // The pool deletes the object when it is destroyed.
  void addPointer(BaseClass* object);
  void free1();

private:
  template <class T>
  static T* take(std::list<std::unique_ptr<T[]>>& blocks, unsigned& fill, unsigned n);

  std::list<std::unique_ptr<char[]>> narrowBlocks_;
  unsigned narrowFill_ = kBlockSize;
  std::list<std::unique_ptr<wchar_t[]>> wideBlocks_;
  unsigned wideFill_ = kBlockSize;
  std::vector<BaseClass*> owned_;
};

}  // namespace korvo
