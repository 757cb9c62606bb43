// The gate between command tasks and the GUI thread: once closed, nothing new
// is queued and nothing queued before runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/shell/gui_gate.hpp"

namespace vantrel::platform {
namespace {

// Posting to the GUI thread needs a live QCoreApplication. The static instance is shared by every
// test in the process, and argc and argv are static because Qt requires them to stay valid while
// the application exists.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "gui_gate_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Posted work runs only while this thread pumps events, which happens in slices of at most 5 ms
// until span has passed.
void run_events_for(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The worker only queues the work. It runs after the join, when this thread processes events.
TEST(GuiGate, WorkFromAnotherThreadRunsOnTheGuiThread) {
    auto& app = application();
    auto gate = GuiGate::open(&app);
    std::atomic<bool> on_gui_thread = false;
    std::thread worker([&] {
        EXPECT_TRUE(gate->post([&] { on_gui_thread = QThread::currentThread() == app.thread(); }));
    });
    worker.join();
    run_events_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(on_gui_thread);
}

// Four workers post about every 20 µs, before and after close. Work already queued at close must
// still never run, and posts made after close must be refused.
TEST(GuiGate, AfterCloseNothingIsQueuedAndNothingQueuedRuns) {
    auto& app = application();
    auto gate = GuiGate::open(&app);
    std::atomic<int> ran = 0;
    std::atomic<int> refused = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!stop) {
                if (!gate->post([&] { ++ran; })) ++refused;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
    }
    run_events_for(std::chrono::milliseconds(30));
    gate->close();
    // Read right after close on the thread that runs the work, so nothing can run between the
    // close and this read.
    const int ran_at_close = ran;
    run_events_for(std::chrono::milliseconds(30));
    stop = true;
    for (auto& worker : workers) worker.join();
    run_events_for(std::chrono::milliseconds(10));

    EXPECT_GT(ran_at_close, 0);
    EXPECT_EQ(ran, ran_at_close);
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(gate->post([] {}));
}

}  // namespace
}  // namespace vantrel::platform
