#pragma once
#include <chrono>
#include <string>

namespace vantrel {

// "1.5s", "2s", "12.3456ms", "870ns": the largest unit that is at least one,
// the rest down to the nanosecond as a fraction without trailing zeros.
std::string duration_text(std::chrono::nanoseconds elapsed);

}  // namespace vantrel
