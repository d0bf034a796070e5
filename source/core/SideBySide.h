// Running independent pieces of one job on several threads.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace korvo {

// Runs task(i) for every i below `count`: task 0 on the calling thread, every other one on a
// thread of its own (on the calling thread after task 0 when no thread can be started). Returns
// when all have ended, with what each task threw (null for the tasks that did not throw).
std::vector<std::exception_ptr> runSideBySide(size_t count, const std::function<void(size_t)>& task);

// The number of pieces worth cutting a job of `bytes` bytes into when a piece should hold at
// least `pieceBytes`: at most one per hardware thread, and at most `most`.
size_t piecesFor(size_t bytes, size_t pieceBytes, size_t most);

}  // namespace korvo
