#include "platform/shell/gui_gate.hpp"

#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace vantrel::platform {

std::shared_ptr<GuiGate> GuiGate::open(QObject* receiver) {
    return std::shared_ptr<GuiGate>(new GuiGate(receiver));
}

bool GuiGate::post(std::function<void()> work) {
    // Held while queuing, so close() cannot slip in between the check and the post.
    std::shared_lock lock(mutex_);
    if (!open_) return false;
    return QMetaObject::invokeMethod(
        receiver_,
        [gate = shared_from_this(), work = std::move(work)] {
            if (gate->is_open()) work();
        },
        Qt::QueuedConnection);
}

void GuiGate::close() {
    std::unique_lock lock(mutex_);
    open_ = false;
}

bool GuiGate::is_open() const {
    std::shared_lock lock(mutex_);
    return open_;
}

}  // namespace vantrel::platform
