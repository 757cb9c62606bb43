#pragma once
// A probe of the GUI thread for benchmarks: with VANTREL_GUI_HEARTBEAT_MS set,
// a timer of that period runs on the GUI thread and every half second a line
// on standard error gives the longest gap between two of its ticks:
//   [gui-heartbeat] max gap 12.3 ms ending at 123456.789 ms
// (the end on the monotonic clock). Off unless the variable is set.
class QObject;

namespace vantrel::platform {

void start_gui_heartbeat_from_env(QObject* parent);

}  // namespace vantrel::platform
