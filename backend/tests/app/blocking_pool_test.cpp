// The pool for blocking work: no task is lost at the thread cap, and threads
// left idle end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>

#include "platform/blocking_pool.hpp"

namespace vantrel::platform {
namespace {

using namespace std::chrono_literals;

TEST(BlockingPool, AtTheCapATaskWaitsForAThreadToComeFree) {
    BlockingPool pool(2, 50ms);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started{0};
    std::latch finished(3);
    for (int i = 0; i < 3; ++i) {
        pool.spawn([&] {
            ++started;
            released.wait();
            finished.count_down();
        });
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(pool.threads(), 2u);
    release.set_value();
    finished.wait();
    EXPECT_EQ(started.load(), 3);
}

TEST(BlockingPool, IdleThreadsEndAndNewWorkMakesThemAgain) {
    BlockingPool pool(4, 50ms);
    std::promise<void> ran;
    pool.spawn([&] { ran.set_value(); });
    ran.get_future().wait();
    for (int i = 0; i < 100 && pool.threads() != 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(pool.threads(), 0u);
    std::promise<void> again;
    pool.spawn([&] { again.set_value(); });
    EXPECT_EQ(again.get_future().wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace vantrel::platform
