#pragma once
// Threads for work that blocks (a network wait, a system call that cannot be
// cut short). A thread is made when work arrives and no thread is idle, up
// to a cap; one left idle for `keep_idle` ends. The caller's thread never
// runs a task: when no thread can be made, the task waits for one.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace vantrel::platform {

// Runs `body` on a new thread; answers the reason when none could be made.
using ThreadStarter = std::function<std::error_code(std::function<void()> body)>;

struct BlockingPoolOptions {
    std::size_t max_threads = 512;
    std::chrono::milliseconds keep_idle = std::chrono::seconds(10);
    // While no thread can be made and none is alive, making one is tried
    // again at growing intervals for this long; then the waiting tasks are
    // refused. A failure that no retry mends refuses them at once.
    std::chrono::milliseconds give_up_after = std::chrono::seconds(30);
    ThreadStarter start_thread;  // empty: a std::thread
};

class BlockingPool {
public:
    // Told why its task will never run.
    using Refusal = std::function<void(const std::string& reason)>;

    explicit BlockingPool(BlockingPoolOptions options = {});
    // Waits for running work to end, unless detach_at_exit was called.
    ~BlockingPool();
    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    // Queues the task and returns at once: an idle thread takes it, or a new
    // one. Each task either runs or, when no thread can be had, is refused.
    void spawn(std::function<void()> task, Refusal refuse);
    void detach_at_exit();
    // Threads alive now, for tests.
    std::size_t threads() const;

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);
    static void retry_starts(const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> shared_;
    std::thread retrier_;
    bool detached_ = false;
};

}  // namespace vantrel::platform
