#pragma once
#include <string_view>

namespace vantrel::platform::self_update {

// A full RFC 3339 date-time ("2026-01-31T12:00:00Z", "...T12:00:00.5+01:00").
bool is_rfc3339_date_time(std::string_view text);

}  // namespace vantrel::platform::self_update
