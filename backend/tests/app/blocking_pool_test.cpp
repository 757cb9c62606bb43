// The pool for blocking work: no task is lost at the thread cap or when no
// thread can be made, the caller's thread never runs one, and threads left
// idle end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/blocking_pool.hpp"

namespace vantrel::platform {
namespace {

using namespace std::chrono_literals;

// Refusal callback for tasks that must run; any refusal fails the test and records its reason.
void must_not_be_refused(const std::string& reason) { ADD_FAILURE() << "refused: " << reason; }

// Options with only the thread cap and the idle time set; everything else keeps its default.
BlockingPoolOptions sized(std::size_t max_threads, std::chrono::milliseconds keep_idle) {
    BlockingPoolOptions options;
    options.max_threads = max_threads;
    options.keep_idle = keep_idle;
    return options;
}

// Three blocking tasks run under a cap of two. After 100 ms only two have started, on two threads,
// and the third starts once the release frees one of them.
TEST(BlockingPool, AtTheCapATaskWaitsForAThreadToComeFree) {
    BlockingPool pool(sized(2, 50ms));
    std::promise<void> release;
    // Shared so that every task can wait on the one release.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started{0};
    std::latch finished(3);
    for (int i = 0; i < 3; ++i) {
        pool.spawn(
            [&] {
                ++started;
                released.wait();
                finished.count_down();
            },
            must_not_be_refused);
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(pool.threads(), 2u);
    release.set_value();
    finished.wait();
    EXPECT_EQ(started.load(), 3);
}

// The loop polls up to 100 times 10 ms, well past the 50 ms idle time, for the thread count to
// reach zero.
TEST(BlockingPool, IdleThreadsEndAndNewWorkMakesThemAgain) {
    BlockingPool pool(sized(4, 50ms));
    std::promise<void> ran;
    pool.spawn([&] { ran.set_value(); }, must_not_be_refused);
    ran.get_future().wait();
    for (int i = 0; i < 100 && pool.threads() != 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(pool.threads(), 0u);
    std::promise<void> again;
    pool.spawn([&] { again.set_value(); }, must_not_be_refused);
    EXPECT_EQ(again.get_future().wait_for(5s), std::future_status::ready);
}

// Makes threads as asked until `failures` is non-empty, then fails with its
// first reason, once per attempt; counts the attempts.
class FlakyStarter {
public:
    explicit FlakyStarter(std::vector<std::error_code> failures = {}, bool keep_failing = false)
        : failures_(std::move(failures)), keep_failing_(keep_failing) {}

    // From here on, every attempt fails with `reason`, whatever was queued before.
    void fail_from_now(std::error_code reason) {
        std::lock_guard lock(mutex_);
        failures_ = {reason};
        keep_failing_ = true;
    }
    std::size_t attempts() const {
        std::lock_guard lock(mutex_);
        return attempts_;
    }
    // The pool calls this each time it wants a thread; the count and the queue change under the
    // mutex. With keep_failing the front reason is returned every time, otherwise each queued
    // failure is used once. An empty queue starts a detached thread. The lambda holds `this`, so
    // the starter must outlive the pool; each test declares it before the pool.
    ThreadStarter starter() {
        return [this](std::function<void()> body) -> std::error_code {
            std::lock_guard lock(mutex_);
            ++attempts_;
            if (!failures_.empty()) {
                const std::error_code reason = failures_.front();
                if (!keep_failing_) failures_.erase(failures_.begin());
                return reason;
            }
            std::thread(std::move(body)).detach();
            return {};
        };
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::error_code> failures_;
    bool keep_failing_;
    std::size_t attempts_ = 0;
};

const std::error_code NO_RESOURCES = std::make_error_code(std::errc::resource_unavailable_try_again);
const std::error_code NOT_PERMITTED = std::make_error_code(std::errc::operation_not_permitted);

// Cap of four, 50 ms idle time, and threads made only through `starter`; give_up_after defaults to
// 30 s.
BlockingPoolOptions starting_with(FlakyStarter& starter, std::chrono::milliseconds give_up_after = 30s) {
    BlockingPoolOptions options = sized(4, 50ms);
    options.give_up_after = give_up_after;
    options.start_thread = starter.starter();
    return options;
}

TEST(BlockingPool, WithNoThreadToBeHadTheTaskWaitsForOneAndNeverRunsOnTheCaller) {
    // Three failures are queued before real threads: the task must still run, and on a thread
    // other than the test's own.
    FlakyStarter starter({NO_RESOURCES, NO_RESOURCES, NO_RESOURCES});
    BlockingPool pool(starting_with(starter));
    std::promise<std::thread::id> ran_on;
    pool.spawn([&] { ran_on.set_value(std::this_thread::get_id()); }, must_not_be_refused);
    auto ran = ran_on.get_future();
    ASSERT_EQ(ran.wait_for(5s), std::future_status::ready);
    EXPECT_NE(ran.get(), std::this_thread::get_id());
    // spawn's own attempt, then the retries until a thread was made.
    EXPECT_EQ(starter.attempts(), 4u);
}

// One refusal case: the starter's reason, the pool's give-up time, and the text each refused task
// must receive.
struct RefusalCase {
    const char* label;
    std::error_code reason;
    std::chrono::milliseconds give_up_after;
    const char* refusal;
};

// Lets gtest print a case by its label.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class BlockingPoolRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BlockingPoolRefusal, EveryWaitingTaskIsRefusedOnceNoThreadCanBeHad) {
    const RefusalCase& c = GetParam();
    // This starter never succeeds, so no thread is ever made.
    FlakyStarter starter({c.reason}, /*keep_failing=*/true);
    BlockingPool pool(starting_with(starter, c.give_up_after));
    std::atomic<int> ran{0};
    std::mutex mutex;
    std::vector<std::string> refusals;
    // Counts down once per refusal; the wait ends only when both tasks have been refused.
    std::latch refused(2);
    for (int i = 0; i < 2; ++i) {
        pool.spawn([&] { ++ran; },
                   [&](const std::string& reason) {
                       {
                           // Refusals may arrive on other threads, so the list is guarded.
                           std::lock_guard lock(mutex);
                           refusals.push_back(reason);
                       }
                       refused.count_down();
                   });
    }
    refused.wait();
    EXPECT_EQ(ran.load(), 0);
    // Each task is refused exactly once, with the reason's system text in brackets.
    EXPECT_EQ(refusals, (std::vector<std::string>{c.refusal, c.refusal}));
    EXPECT_EQ(pool.threads(), 0u);
}

// The label also names each instance.
INSTANTIATE_TEST_SUITE_P(
    Reasons, BlockingPoolRefusal,
    ::testing::Values(
        RefusalCase{"lack_of_resources_after_retrying", NO_RESOURCES, 100ms,
                    "no thread could be made to run it (Resource temporarily unavailable)"},
        RefusalCase{"a_reason_no_retry_mends", NOT_PERMITTED, 30s,
                    "no thread could be made to run it (Operation not permitted)"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BlockingPool, WhileAThreadIsAliveATaskWithNoNewThreadWaitsForIt) {
    FlakyStarter starter;
    BlockingPool pool(starting_with(starter, 20ms));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> first_started;
    pool.spawn(
        [&] {
            first_started.set_value();
            released.wait();
        },
        must_not_be_refused);
    first_started.get_future().wait();
    // Thread starts fail only after the first task already holds a live thread.
    starter.fail_from_now(NO_RESOURCES);
    std::promise<void> second_ran;
    pool.spawn([&] { second_ran.set_value(); }, must_not_be_refused);
    auto second = second_ran.get_future();
    // Well past the time after which a task with no thread alive is refused.
    EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout);
    // Freeing the one live thread lets it take the waiting task.
    release.set_value();
    EXPECT_EQ(second.wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace vantrel::platform
