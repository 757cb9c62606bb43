/*
 * Runs each getenv, setenv and unsetenv under one function-local static mutex, so reads and writes
 * of the environment never overlap. A read copies the value while holding the lock and checks
 * UTF-8 after releasing it.
 */
#include "sql_cases/env.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "text/utf8.hpp"

namespace vantrel {
namespace {

// The process environment is one per process; so is its lock.
std::mutex& environment_lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

Result<std::optional<std::string>> read_env_var(const std::string& name) {
    std::string value;
    {
        std::lock_guard<std::mutex> held(environment_lock());
        const char* raw = std::getenv(name.c_str());
        if (raw == nullptr) return std::optional<std::string>{};
        // The value is copied before the lock is released, because a later setenv may invalidate
        // the pointer that getenv returned.
        value = raw;
    }
    if (!utf8::is_valid(value)) return Error("not valid Unicode");
    return std::optional<std::string>(std::move(value));
}

Result<void> set_env_var(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> held(environment_lock());
    // The overwrite flag 1 makes setenv replace an existing value instead of keeping it.
    if (::setenv(name.c_str(), value.c_str(), 1) != 0) {
        return Error(std::strerror(errno));
    }
    return success();
}

void unset_env_var(const std::string& name) {
    std::lock_guard<std::mutex> held(environment_lock());
    ::unsetenv(name.c_str());
}

}  // namespace vantrel
