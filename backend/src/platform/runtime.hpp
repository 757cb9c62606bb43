#pragma once
// The asynchronous task runtime: one pool of worker threads (as many as the
// system has logical processors) that runs every command task, and beside it
// a pool for blocking work, whose threads are made as work arrives, so a
// task that waits on a slow peer never holds a worker from the others.
#include <functional>
#include <memory>

#include "platform/blocking_pool.hpp"

namespace vantrel::platform {

class Runtime {
public:
    // worker_count 0: one per logical processor.
    explicit Runtime(unsigned worker_count = 0, BlockingPoolOptions blocking = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Starts the task on a worker thread and returns at once.
    void spawn(std::function<void()> task);

    // Starts the task on a thread of the blocking pool and returns at once:
    // an idle one, or a new one (up to a cap, then it waits for the next one
    // to come free). Threads idle for a while end. When no thread can be
    // had, the task is refused instead, with the reason.
    void spawn_blocking(std::function<void()> task, BlockingPool::Refusal refuse);

    // Lets the process end without joining the workers (running tasks are abandoned).
    void detach_at_exit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::platform
