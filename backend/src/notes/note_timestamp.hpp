#pragma once
// The created_at time stamp of the note store.
#include <chrono>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace vantrel {

// UTC in RFC 3339 form: 2024-05-01T12:30:05.250+00:00. The fraction is left
// out at a whole second and otherwise has 3, 6 or 9 digits, the fewest that
// hold it exactly, so text order equals time order. Fails before the epoch.
Result<std::string> format_note_timestamp(std::chrono::system_clock::time_point when);

}  // namespace vantrel
