#pragma once
// Trimming removes exactly the characters with the Unicode White_Space
// property from both ends of a UTF-8 text, and nothing else.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

std::string_view trim_view(std::string_view text);
std::string trim(std::string_view text);
bool is_blank(std::string_view text);

// Number of code points of a UTF-8 text (bytes that are not continuation bytes).
std::size_t count_code_points(std::string_view text);

}  // namespace vantrel
