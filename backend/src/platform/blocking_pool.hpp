#pragma once
// Threads for work that blocks (a network wait, a system call that cannot be
// cut short). A thread is made when work arrives and no thread is idle, up
// to a cap; one left idle for `keep_idle` ends.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::platform {

class BlockingPool {
public:
    explicit BlockingPool(std::size_t max_threads = 512,
                          std::chrono::milliseconds keep_idle = std::chrono::seconds(10));
    // Waits for running work to end, unless detach_at_exit was called.
    ~BlockingPool();
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    void spawn(std::function<void()> task);
    void detach_at_exit();
    // Threads alive now, for tests.
    std::size_t threads() const;

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> shared_;
    bool detached_ = false;
};

}  // namespace vantrel::platform
