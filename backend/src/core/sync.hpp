#pragma once
// std::mutex has no poisoning; a task that fails fatally while holding one of
// our locks marks it poisoned, and every later locker fails fatally too.
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "core/error.hpp"

namespace vantrel {

class PoisonableMutex {
public:
    explicit PoisonableMutex(std::string poisoned_message)
        : poisoned_message_(std::move(poisoned_message)) {}

    class Guard {
    public:
        explicit Guard(PoisonableMutex& owner)
            : owner_(owner), lock_(owner.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {
            if (owner_.poisoned_) throw FatalError(owner_.poisoned_message_);
        }
        ~Guard() {
            if (std::uncaught_exceptions() > exceptions_at_entry_) owner_.poisoned_ = true;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        PoisonableMutex& owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_entry_;
    };

    Guard lock() { return Guard(*this); }

    // For tests and for a holder that wants to fail fatally on purpose.
    void poison() {
        std::lock_guard<std::mutex> held(mutex_);
        poisoned_ = true;
    }

private:
    std::mutex mutex_;
    bool poisoned_ = false;
    std::string poisoned_message_;
};

}  // namespace vantrel
