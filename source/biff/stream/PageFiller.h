// Fills fresh memory with pages on a thread of its own. Touching memory for the first time costs
// the toucher a page fault and the zeroing of the page, a large part of loading a large book;
// memory known to be needed soon (a large sheet's record chunks) can get its pages while the
// loading thread works on what it already has. The filling only maps zeroed pages: it never
// writes the bytes, so the memory may be used while it runs.
#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvo {

class PageFiller {
public:
  PageFiller() = default;
  PageFiller(const PageFiller&) = delete;
  PageFiller& operator=(const PageFiller&) = delete;
  ~PageFiller() { wait(); }

  // Starts filling the ranges, in order, after waiting for a filling already running. Does
  // nothing where the system cannot (no thread to be had, no kernel support).
  void start(std::vector<std::pair<char*, size_t>> ranges) {
    wait();
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    try {
      thread_ = std::thread([ranges = std::move(ranges)] {
        for (const auto& r : ranges)
          if (madvise(r.first, r.second, MADV_POPULATE_WRITE) != 0) break;
      });
    } catch (const std::system_error&) {
      // Without a thread the pages come as the memory is used.
    }
#else
    (void)ranges;
#endif
  }
  // Waits for the filling to end.
  void wait() noexcept {
    if (thread_.joinable()) thread_.join();
  }

private:
  std::thread thread_;
};

}  // namespace korvo
