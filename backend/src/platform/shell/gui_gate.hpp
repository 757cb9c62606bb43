#pragma once
// Work that command tasks hand to the GUI thread passes through here. Once the
// shell begins to shut down the gate closes: nothing more is queued, and what
// was queued before does not run, so late answers and events never reach the
// window, the page or the bridge while they are being destroyed.
#include <functional>
#include <memory>
#include <shared_mutex>

class QObject;

namespace vantrel::platform {

class GuiGate : public std::enable_shared_from_this<GuiGate> {
public:
    // `receiver` (the application object) lives on the GUI thread and outlives
    // the open gate.
    static std::shared_ptr<GuiGate> open(QObject* receiver);

    // Any thread: queues the work on the GUI thread. False once the gate is
    // closed; the work is dropped then.
    bool post(std::function<void()> work);

    // GUI thread: from now on nothing is posted and nothing queued runs.
    // Returns once no post is under way.
    void close();
    bool is_open() const;

private:
    explicit GuiGate(QObject* receiver) : receiver_(receiver) {}

    mutable std::shared_mutex mutex_;
    QObject* const receiver_;
    bool open_ = true;
};

}  // namespace vantrel::platform
