#pragma once
// The process environment, read and written only under one lock so a load
// that sets variables from a .env file never races another thread's read.
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace vantrel {

// Unset: none. Set but not valid UTF-8: the error "not valid Unicode".
Result<std::optional<std::string>> read_env_var(const std::string& name);
// Replaces any value the variable has.
Result<void> set_env_var(const std::string& name, const std::string& value);
void unset_env_var(const std::string& name);

}  // namespace vantrel
