#pragma once
#include <string>

namespace vantrel::platform::self_update {

// "404 Not Found"; the code alone when it has no standard reason phrase.
std::string status_text(long code);

}  // namespace vantrel::platform::self_update
