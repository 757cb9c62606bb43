/*
 * Reads the period from VANTREL_GUI_HEARTBEAT_MS and, when it is positive, starts a precise timer
 * owned by `parent`. The timer's lambda keeps its Beat state by value, so each tick measures the
 * gap since the previous tick. Every 500 ms it prints the largest gap and resets it.
 */
#include "platform/shell/heartbeat.hpp"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vantrel::platform {

void start_gui_heartbeat_from_env(QObject* parent) {
    const char* setting = std::getenv("VANTREL_GUI_HEARTBEAT_MS");
    // atoi gives 0 for text that is not a number, so "abc", "0" or a negative value all leave the
    // probe off.
    const int period_ms = setting ? std::atoi(setting) : 0;
    if (period_ms <= 0) return;

    using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as the benchmark's own clock
    const auto to_ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    struct Beat {
        Clock::time_point last = Clock::now();
        Clock::time_point window_start = last;
        double max_gap_ms = 0;
        double max_gap_end_ms = 0;
    };
    auto* timer = new QTimer(parent);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [beat = Beat{}, to_ms]() mutable {
        const auto now = Clock::now();
        const double gap = to_ms(now - beat.last);
        beat.last = now;
        if (gap > beat.max_gap_ms) {
            beat.max_gap_ms = gap;
            // The end time is the tick that closed the longest gap, counted from steady_clock's
            // epoch.
            beat.max_gap_end_ms = to_ms(now.time_since_epoch());
        }
        if (now - beat.window_start >= std::chrono::milliseconds(500)) {
            std::fprintf(stderr, "[gui-heartbeat] max gap %.1f ms ending at %.3f ms\n", beat.max_gap_ms,
                         beat.max_gap_end_ms);
            beat.window_start = now;
            beat.max_gap_ms = 0;
        }
    });
    timer->start(period_ms);
}

}  // namespace vantrel::platform
