// An allocator for the big tables of a book that are filled at random positions (the shared
// string lookup): a block of 2 MiB or more is aligned to 2 MiB and offered to the kernel for
// large pages, so that filling it takes a few page faults instead of one per 4 KiB and a random
// probe rarely misses the TLB. Smaller blocks come from the ordinary heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvo {

template <class T>
struct LargePageAllocator {
  using value_type = T;
  static constexpr size_t kLargePage = size_t(2) << 20;

  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > (SIZE_MAX - kLargePage) / sizeof(T)) throw std::bad_alloc();
    const size_t bytes = n * sizeof(T);
    if (bytes < kLargePage) return std::allocator<T>().allocate(n);
    const size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    void* p = std::aligned_alloc(kLargePage, rounded);
    if (!p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(p, rounded, MADV_HUGEPAGE);  // advice only: without large pages the block still works
#endif
    return static_cast<T*>(p);
  }

  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) < kLargePage) std::allocator<T>().deallocate(p, n);
    else std::free(p);
  }

  // Gives the whole pages inside [p, p + bytes) of a block back to the kernel: a large page
  // filled only in part costs its full size until then. The bytes read as zero afterwards.
  static void releaseUnused(void* p, size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_DONTNEED)
    constexpr uintptr_t kPage = 4096;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)p;
    (void)bytes;
#endif
  }

  // Gives back the pages of a block of n elements from `allocate` past its first `used`
  // elements, up to the end of the large pages it was given.
  static void releaseTail(T* p, size_t used, size_t n) noexcept {
    const size_t bytes = n * sizeof(T);
    if (!p || bytes < kLargePage) return;
    const size_t rounded = (bytes + kLargePage - 1) & ~(kLargePage - 1);
    releaseUnused(reinterpret_cast<char*>(p) + used * sizeof(T), rounded - used * sizeof(T));
  }

  template <class U>
  bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const LargePageAllocator<U>&) const noexcept { return false; }
};

}  // namespace korvo
