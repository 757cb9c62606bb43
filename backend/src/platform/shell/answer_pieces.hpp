#pragma once
// Splits the JSON text of an array answer into runs of whole elements, so
// the page can read and parse a large answer a part at a time between frames.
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

// What the page reads under one token: a byte range of the answer. For an
// array answer the range holds whole elements (the page parses it as
// "[" + range + "]"); otherwise it is the whole text, one JSON text.
struct AnswerPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool elements = false;
};

// An array answer in parts of whole elements, each about part_bytes long;
// any other answer as one part.
std::vector<AnswerPart> answer_parts(std::string_view json, std::size_t part_bytes);

}  // namespace vantrel::platform
