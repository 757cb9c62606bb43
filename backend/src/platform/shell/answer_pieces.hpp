#pragma once
// Splits the JSON text of an array answer into pieces of whole elements, so
// the page can parse a large answer a piece at a time between frames.
#include <cstddef>
#include <string_view>
#include <vector>

namespace vantrel::platform {

// Byte ranges as flat pairs [start, end, start, end, ...]: each range holds
// one or more whole top-level elements separated by commas, about
// piece_bytes long, without the brackets and the commas between ranges.
// Empty when the text is not an array with at least one element; the page
// then parses the text at once.
std::vector<std::size_t> json_array_pieces(std::string_view json, std::size_t piece_bytes);

}  // namespace vantrel::platform
