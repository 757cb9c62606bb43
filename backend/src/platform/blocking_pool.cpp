#include "platform/blocking_pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace vantrel::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds FIRST_RETRY{10};
constexpr std::chrono::milliseconds LONGEST_RETRY{1000};

std::error_code start_std_thread(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return {};
    } catch (const std::system_error& failure) {
        return failure.code();
    }
}

// Only a lack of resources may pass; any other reason stays.
bool may_pass(std::error_code failure) { return failure == std::errc::resource_unavailable_try_again; }

void report_fatal(const char* what) { std::fprintf(stderr, "blocking task failed fatally: %s\n", what); }

struct WaitingTask {
    std::function<void()> run;
    BlockingPool::Refusal refuse;
};

}  // namespace

// Shared with the threads, so a detached pool's threads can finish after it.
struct BlockingPool::Shared {
    BlockingPoolOptions options;
    mutable std::mutex mutex;
    std::condition_variable work_or_stop;
    std::condition_variable all_ended;
    std::condition_variable start_failed_or_stop;
    std::deque<WaitingTask> queue;
    std::size_t alive = 0;     // counting those being made
    std::size_t starting = 0;  // made, not yet serving
    std::size_t idle = 0;
    bool stopping = false;

    // More tasks wait than idle or new threads will take, and the cap allows one more.
    bool wants_thread() const { return queue.size() > idle + starting && alive < options.max_threads; }

    // Called with the lock held, which is let go while the thread is made.
    std::error_code start_thread(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Shared>& self) {
        ++alive;
        ++starting;
        lock.unlock();
        const std::error_code failed = options.start_thread([self] { serve(self); });
        lock.lock();
        if (failed) {
            --alive;
            --starting;
            if (alive == 0) all_ended.notify_all();
        }
        return failed;
    }

    // Called with the lock held and no thread alive: no waiting task will run.
    void refuse_waiting(std::unique_lock<std::mutex>& lock, const std::string& reason) {
        std::deque<WaitingTask> refused;
        refused.swap(queue);
        lock.unlock();
        for (auto& task : refused) {
            try {
                task.refuse(reason);
            } catch (const std::exception& fatal) {
                report_fatal(fatal.what());
            }
        }
        lock.lock();
    }
};

BlockingPool::BlockingPool(BlockingPoolOptions options) : shared_(std::make_shared<Shared>()) {
    shared_->options = std::move(options);
    if (shared_->options.max_threads == 0) shared_->options.max_threads = 1;
    if (!shared_->options.start_thread) shared_->options.start_thread = start_std_thread;
    retrier_ = std::thread([shared = shared_] { retry_starts(shared); });
}

BlockingPool::~BlockingPool() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->work_or_stop.notify_all();
    shared_->start_failed_or_stop.notify_all();
    if (detached_) {
        retrier_.detach();
        return;
    }
    lock.unlock();
    retrier_.join();
    lock.lock();
    shared_->all_ended.wait(lock, [this] { return shared_->alive == 0; });
    // Threads drain the queue before they end; what is left never had one.
    if (!shared_->queue.empty()) shared_->refuse_waiting(lock, "the program is closing");
}

void BlockingPool::detach_at_exit() { detached_ = true; }

std::size_t BlockingPool::threads() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->alive;
}

void BlockingPool::spawn(std::function<void()> task, Refusal refuse) {
    std::unique_lock lock(shared_->mutex);
    shared_->queue.push_back({std::move(task), std::move(refuse)});
    shared_->work_or_stop.notify_one();
    // At the cap the task waits for the first thread to come free.
    if (!shared_->wants_thread()) return;
    if (shared_->start_thread(lock, shared_)) shared_->start_failed_or_stop.notify_one();
}

// Makes the threads that spawn could not, at growing intervals. While a
// thread is alive, the waiting tasks are sure to be taken and wait for it;
// with none alive they are refused once no thread came for `give_up_after`.
void BlockingPool::retry_starts(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    auto delay = FIRST_RETRY;
    std::optional<Clock::time_point> none_alive_since;
    while (!shared->stopping) {
        if (!shared->wants_thread()) {
            delay = FIRST_RETRY;
            none_alive_since.reset();
            shared->start_failed_or_stop.wait(lock, [&] { return shared->stopping || shared->wants_thread(); });
            continue;
        }
        const std::error_code failed = shared->start_thread(lock, shared);
        if (!failed) {
            delay = FIRST_RETRY;
            none_alive_since.reset();
            continue;
        }
        if (shared->alive > 0) {
            none_alive_since.reset();
        } else {
            const auto now = Clock::now();
            if (!none_alive_since) none_alive_since = now;
            if (!may_pass(failed) || now - *none_alive_since >= shared->options.give_up_after) {
                shared->refuse_waiting(lock, "no thread could be made to run it (" + failed.message() + ")");
                continue;
            }
        }
        shared->start_failed_or_stop.wait_for(lock, delay, [&] { return shared->stopping; });
        delay = std::min(delay * 2, LONGEST_RETRY);
    }
}

void BlockingPool::serve(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    --shared->starting;
    for (;;) {
        if (shared->queue.empty()) {
            if (shared->stopping) break;
            ++shared->idle;
            const bool woken = shared->work_or_stop.wait_for(
                lock, shared->options.keep_idle, [&] { return !shared->queue.empty() || shared->stopping; });
            --shared->idle;
            if (!woken) break;
            continue;
        }
        auto task = std::move(shared->queue.front().run);
        shared->queue.pop_front();
        lock.unlock();
        try {
            task();
        } catch (const std::exception& fatal) {
            report_fatal(fatal.what());
        }
        lock.lock();
    }
    --shared->alive;
    if (shared->alive == 0) shared->all_ended.notify_all();
}

}  // namespace vantrel::platform
