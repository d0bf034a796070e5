/*
 * Runs indexed tasks on threads and keeps what each one threw, and works out how many pieces a job
 * deserves. Each task writes only its own slot of a vector sized beforehand, so no lock is needed.
 */
#include "core/SideBySide.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace korvo {

std::vector<std::exception_ptr> runSideBySide(size_t count, const std::function<void(size_t)>& task) {
  std::vector<std::exception_ptr> errors(count);
  auto run = [&](size_t i) {
    try {
      task(i);
    } catch (...) {
      // An exception that left a thread's function would end the process.
      errors[i] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count);
  std::vector<size_t> left;  // tasks no thread could be started for
  for (size_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back(run, i);
    } catch (const std::system_error&) {
      left.push_back(i);
    } catch (const std::bad_alloc&) {
      left.push_back(i);
    }
  }
  if (count > 0) run(0);
  for (size_t i : left) run(i);
  for (std::thread& t : threads) t.join();
  return errors;
}

size_t piecesFor(size_t bytes, size_t pieceBytes, size_t most) {
  const size_t threads = std::max(1u, std::thread::hardware_concurrency());
  // Whole pieces only: 10 bytes at 4 per piece allow 2, and 3 bytes give 0.
  return std::min({threads, most, pieceBytes ? bytes / pieceBytes : most});
}

}  // namespace korvo
