#pragma once
#include <string>

namespace vantrel::platform::self_update {

// An absolute URL with a scheme and a host, as the URL parser reads it.
bool is_valid_url(const std::string& text);

// Valid and of the scheme https (the only one the component fetches).
bool is_https_url(const std::string& text);

}  // namespace vantrel::platform::self_update
