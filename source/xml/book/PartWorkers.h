// Parses of package parts on worker threads, so that loading a package does not parse its large
// parts one after the other: the loading thread inflates an entry, hands the parse of its bytes
// to a worker and goes on with the next entry.
//
// Parts and failures come back by entry position, never by the order in which workers end, so a
// load ends as a load that parsed every part in turn: with the same parts, or with the failure of
// the first failing entry. No worker outlives the object.
#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "xml/book/XFile.h"

namespace korvo {

class PartWorkers {
public:
  // A parsed part and the position of its entry in the archive.
  struct Done {
    size_t entry;
    std::unique_ptr<XFile> part;
  };

  // At most `maxRunning` parses (at least one) run at once: each holds its entry's bytes until
  // it ends, so the limit bounds the memory a load holds beyond a sequential one.
  explicit PartWorkers(size_t maxRunning) : maxRunning_(maxRunning ? maxRunning : 1) {}
  // Waits for the workers still running; their parts are freed.
  ~PartWorkers() { joinAll(); }
  PartWorkers(const PartWorkers&) = delete;
  PartWorkers& operator=(const PartWorkers&) = delete;

  // Runs `parse` for the entry at position `entry` on a worker. `parse` is a callable giving
  // std::unique_ptr<XFile>; it owns whatever it reads and touches nothing shared. Waits first
  // for the oldest running parse when `maxRunning` are running. When no thread can be started
  // the parse runs here; its result or failure is kept as a worker's would be.
  template <class Parse>
  void start(size_t entry, Parse parse) {
    throttle();
    // Shared with the worker, so that the parse is still here when the thread cannot start.
    auto task = std::make_shared<std::packaged_task<std::unique_ptr<XFile>()>>(std::move(parse));
    // Listed before the thread starts: a list that failed to grow would drop a running thread.
    tasks_.push_back({entry, task->get_future(), std::thread()});
    try {
      tasks_.back().worker = std::thread([task] { (*task)(); });
    } catch (const std::system_error&) {
      (*task)();
    }
  }

  // Waits for every parse. Rethrows the failure of the first entry (by position) whose parse
  // failed; otherwise gives the parts in entry order.
  std::vector<Done> finish() {
    joinAll();
    std::vector<Done> parts;
    parts.reserve(tasks_.size());
    for (auto& task : tasks_) parts.push_back({task.entry, task.result.get()});
    tasks_.clear();
    return parts;
  }

  // For a failure of the loading thread at position `entry`: waits for every parse and
  // rethrows the failure of the first parse of an earlier entry that failed, which a load in
  // turn would have met first. Returns when there is none; the caller rethrows its own.
  void rethrowEarlier(size_t entry) {
    joinAll();
    for (auto& task : tasks_)
      if (task.entry < entry) task.result.get();
  }

private:
  struct Task {
    size_t entry;
    std::future<std::unique_ptr<XFile>> result;
    std::thread worker;
  };

  void joinAll() {
    for (auto& task : tasks_)
      if (task.worker.joinable()) task.worker.join();
  }

  void throttle() {
    for (;;) {
      size_t running = 0;
      Task* oldest = nullptr;
      for (auto& task : tasks_)
        if (task.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
          if (!oldest) oldest = &task;
          ++running;
        }
      if (running < maxRunning_) return;
      oldest->result.wait();
    }
  }

  size_t maxRunning_;
  std::vector<Task> tasks_;
};

}  // namespace korvo
