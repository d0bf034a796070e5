// Replaces the global allocation functions of a test program by malloc/free with a hook that sees
// every request and may refuse it (by throwing std::bad_alloc). Include it in exactly one file of
// a test program: the tests that bound or fail allocations use it.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace korvo_test {
using AllocationHook = void (*)(size_t size);
inline std::atomic<AllocationHook> allocationHook{nullptr};

// The largest single request since it was last set to 0, once a test file makes
// recordLargestAllocation the hook: a test sees whether a count taken from a damaged file
// reached an allocation.
inline std::atomic<size_t> largestAllocation{0};
inline void recordLargestAllocation(size_t size) {
  size_t seen = largestAllocation.load(std::memory_order_relaxed);
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}
}  // namespace korvo_test

// Both sides are malloc/free; GCC cannot see that through inlining and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  if (korvo_test::AllocationHook hook = korvo_test::allocationHook.load(std::memory_order_relaxed))
    hook(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
// The nothrow forms (std::stable_sort takes its buffer through them) must come from the same
// heap as the deletes above; a refused request gives null, as they promise.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
