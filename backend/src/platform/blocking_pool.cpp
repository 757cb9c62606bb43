#include "platform/blocking_pool.hpp"

#include <cstdio>
#include <exception>
#include <system_error>
#include <thread>

namespace vantrel::platform {

// Shared with the threads, so a detached pool's threads can finish after it.
struct BlockingPool::Shared {
    std::size_t max_threads;
    std::chrono::milliseconds keep_idle;
    mutable std::mutex mutex;
    std::condition_variable work_or_stop;
    std::condition_variable all_ended;
    std::deque<std::function<void()>> queue;
    std::size_t alive = 0;
    std::size_t idle = 0;
    bool stopping = false;
};

BlockingPool::BlockingPool(std::size_t max_threads, std::chrono::milliseconds keep_idle)
    : shared_(std::make_shared<Shared>()) {
    shared_->max_threads = max_threads == 0 ? 1 : max_threads;
    shared_->keep_idle = keep_idle;
}

BlockingPool::~BlockingPool() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->work_or_stop.notify_all();
    if (detached_) return;
    shared_->all_ended.wait(lock, [this] { return shared_->alive == 0; });
}

void BlockingPool::detach_at_exit() { detached_ = true; }

std::size_t BlockingPool::threads() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->alive;
}

void BlockingPool::spawn(std::function<void()> task) {
    std::unique_lock lock(shared_->mutex);
    shared_->queue.push_back(std::move(task));
    // An idle thread takes it; without one, a new thread unless at the cap,
    // where the task waits for the first thread to come free.
    if (shared_->idle >= shared_->queue.size() || shared_->alive >= shared_->max_threads) {
        shared_->work_or_stop.notify_one();
        return;
    }
    ++shared_->alive;
    lock.unlock();
    try {
        std::thread([shared = shared_] { serve(shared); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the task waits for one that is running.
        lock.lock();
        --shared_->alive;
        if (shared_->alive == 0) {
            // Nobody would ever take it; run it here rather than lose it.
            auto waiting = std::move(shared_->queue.back());
            shared_->queue.pop_back();
            lock.unlock();
            waiting();
        }
    }
}

void BlockingPool::serve(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        if (shared->queue.empty()) {
            if (shared->stopping) break;
            ++shared->idle;
            const bool woken = shared->work_or_stop.wait_for(
                lock, shared->keep_idle, [&] { return !shared->queue.empty() || shared->stopping; });
            --shared->idle;
            if (!woken) break;
            continue;
        }
        auto task = std::move(shared->queue.front());
        shared->queue.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& fatal) {
            std::fprintf(stderr, "blocking task failed fatally: %s\n", fatal.what());
        }
        lock.lock();
    }
    --shared->alive;
    if (shared->alive == 0) shared->all_ended.notify_all();
}

}  // namespace vantrel::platform
