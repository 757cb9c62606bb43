#pragma once
// Splits the JSON text of an array answer into pieces of whole elements, so
// the page can parse a large answer a piece at a time between frames, and
// the pieces into parts the page reads one after another.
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

// What the page reads under one token: a byte range of the answer and the
// pieces in it, as flat pairs of offsets in UTF-16 code units from `begin`
// (the page slices the decoded text, whose indices count those units). No
// pieces: the page parses the part as one JSON text.
struct AnswerPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::size_t> pieces;
};

// An array answer in parts of about part_bytes of whole pieces; any other
// answer as one part without pieces.
std::vector<AnswerPart> answer_parts(std::string_view json, std::size_t piece_bytes, std::size_t part_bytes);

}  // namespace vantrel::platform
