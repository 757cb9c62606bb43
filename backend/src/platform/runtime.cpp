#include "platform/runtime.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <thread>

#include "platform/blocking_pool.hpp"

namespace vantrel::platform {

struct Runtime::Impl {
    explicit Impl(unsigned workers) : pool(workers) {}
    asio::thread_pool pool;
    BlockingPool blocking;
    bool detached = false;
};

static unsigned default_worker_count() {
    const unsigned logical = std::thread::hardware_concurrency();
    return logical == 0 ? 1 : logical;
}

Runtime::Runtime(unsigned worker_count)
    : impl_(std::make_unique<Impl>(worker_count == 0 ? default_worker_count() : worker_count)) {}

Runtime::~Runtime() {
    if (impl_ && impl_->detached) {
        // The process is ending; joining would wait for running tasks.
        (void)impl_.release();
        return;
    }
    if (impl_) impl_->pool.join();
}

void Runtime::spawn(std::function<void()> task) { asio::post(impl_->pool, std::move(task)); }

void Runtime::spawn_blocking(std::function<void()> task) { impl_->blocking.spawn(std::move(task)); }

void Runtime::detach_at_exit() {
    impl_->detached = true;
    impl_->blocking.detach_at_exit();
}

}  // namespace vantrel::platform
