/*
 * Backs Runtime with an Asio thread pool for ordinary tasks and a BlockingPool for blocking ones,
 * both kept in one Impl. Destroying the Runtime joins the worker pool, unless detach_at_exit was
 * called first.
 */
#include "platform/runtime.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>
#include <utility>

#include "platform/blocking_pool.hpp"

namespace vantrel::platform {

struct Runtime::Impl {
    Impl(unsigned workers, BlockingPoolOptions options) : pool(workers), blocking(std::move(options)) {}
    asio::thread_pool pool;
    BlockingPool blocking;
    bool detached = false;
};

static unsigned default_worker_count() {
    // hardware_concurrency may answer 0 when the count is unknown, so at least one worker is made.
    const unsigned logical = std::thread::hardware_concurrency();
    return logical == 0 ? 1 : logical;
}

Runtime::Runtime(unsigned worker_count, BlockingPoolOptions blocking)
    : impl_(std::make_unique<Impl>(worker_count == 0 ? default_worker_count() : worker_count, std::move(blocking))) {}

Runtime::~Runtime() {
    if (impl_ && impl_->detached) {
        // The process is ending; joining would wait for running tasks.
        (void)impl_.release();
        return;
    }
    // join waits for the queued and running tasks to finish before the pool goes away.
    if (impl_) impl_->pool.join();
}

void Runtime::spawn(std::function<void()> task) { asio::post(impl_->pool, std::move(task)); }

void Runtime::spawn_blocking(std::function<void()> task, BlockingPool::Refusal refuse) {
    impl_->blocking.spawn(std::move(task), std::move(refuse));
}

void Runtime::detach_at_exit() {
    impl_->detached = true;
    impl_->blocking.detach_at_exit();
}

}  // namespace vantrel::platform
