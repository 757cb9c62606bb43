#pragma once
// The shell's registry of application state: one value per type, kept until
// the process ends, under one (poisonable) mutex.
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "core/sync.hpp"

namespace vantrel::platform {

class StateRegistry {
public:
    // False when a value of that type is there already; the new one is dropped.
    template <class T>
    bool manage(std::unique_ptr<T> value) {
        auto held = mutex_.lock();
        auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)), nullptr);
        if (!inserted) return false;
        it->second = std::shared_ptr<void>(value.release(), [](void* p) { delete static_cast<T*>(p); });
        return true;
    }

    template <class T>
    T* try_get() {
        auto held = mutex_.lock();
        auto it = values_.find(std::type_index(typeid(T)));
        return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    PoisonableMutex mutex_{"state registry lock poisoned"};
    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace vantrel::platform
