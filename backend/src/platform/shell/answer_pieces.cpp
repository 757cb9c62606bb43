/*
 * Splits a JSON answer whose top level is an array into consecutive parts that each hold whole
 * elements, so a long answer can be sent in pieces. json_array_pieces scans the top level only,
 * skipping strings with skip_string and tracking bracket depth, and returns start/end offset
 * pairs; any text it cannot read as a non-empty top-level array gives an empty list. answer_parts
 * turns those pairs into parts, or falls back to one part covering the whole text.
 */
#include "platform/shell/answer_pieces.hpp"

#include <cstring>

namespace vantrel::platform {

namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The position after the closing quote of the string opened at `open`, or npos.
std::size_t skip_string(std::string_view json, std::size_t open) {
    // Example: for "a\"b" opened at 0, the first quote found is the escaped one at 3, a backslash
    // sits at 2 before it, so the search resumes at 4 and the closing quote at 5 gives 6.
    std::size_t at = open + 1;
    for (;;) {
        // Only a quote or a backslash ends the plain run of a string.
        const char* start = json.data() + at;
        const std::size_t left = json.size() - at;
        const void* quote = std::memchr(start, '"', left);
        if (quote == nullptr) return std::string_view::npos;
        const std::size_t quote_at = static_cast<const char*>(quote) - json.data();
        const void* escape = std::memchr(start, '\\', quote_at - at);
        if (escape == nullptr) return quote_at + 1;
        // Skipping the backslash and the character it escapes; past the end means the string never
        // closed.
        at = static_cast<const char*>(escape) - json.data() + 2;  // the escaped character is never the end
        if (at > json.size()) return std::string_view::npos;
    }
}

}  // namespace

// Returns flat pairs [start, end) into `json`; a piece closes once it reaches `piece_bytes` or at
// the closing bracket.
std::vector<std::size_t> json_array_pieces(std::string_view json, std::size_t piece_bytes) {
    std::size_t at = 0;
    while (at < json.size() && is_space(json[at])) ++at;
    if (at == json.size() || json[at] != '[') return {};
    ++at;

    std::vector<std::size_t> pieces;
    std::size_t piece_start = std::string_view::npos;  // first element of the open piece
    std::size_t element_start = std::string_view::npos;
    std::size_t depth = 0;
    for (; at < json.size(); ++at) {
        const char c = json[at];
        if (c == '"') {
            if (element_start == std::string_view::npos) element_start = at;
            const std::size_t after = skip_string(json, at);
            if (after == std::string_view::npos) return {};
            // The loop's increment then lands just past the string's closing quote.
            at = after - 1;
        } else if (c == '[' || c == '{') {
            if (element_start == std::string_view::npos) element_start = at;
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if (c == '}') {
            return {};
        } else if (depth == 0 && (c == ',' || c == ']')) {
            if (element_start == std::string_view::npos) return {};  // "[,", "[1,]" or "[]"
            if (piece_start == std::string_view::npos) piece_start = element_start;
            element_start = std::string_view::npos;
            std::size_t end = at;
            while (end > piece_start && is_space(json[end - 1])) --end;
            // Example with piece_bytes 10 on [ "abcdef", "ghijklmn", 3 ]: the first comma leaves a
            // piece of 8 bytes open, the second extends it to 20 and closes it as (2, 22), and the
            // ']' closes "3" as (24, 25) after trailing blanks are trimmed.
            if (c == ']' || end - piece_start >= piece_bytes) {
                pieces.push_back(piece_start);
                pieces.push_back(end);
                piece_start = std::string_view::npos;
            }
            if (c == ']') {
                // Only blanks may follow the array.
                for (++at; at < json.size(); ++at) {
                    if (!is_space(json[at])) return {};
                }
                return pieces;
            }
        } else if (!is_space(c) && element_start == std::string_view::npos) {
            element_start = at;
        }
    }
    return {};  // the array never closed
}

std::vector<AnswerPart> answer_parts(std::string_view json, std::size_t part_bytes) {
    const std::vector<std::size_t> pieces = json_array_pieces(json, part_bytes);
    // Without pieces, the whole text becomes one part flagged false.
    if (pieces.empty()) return {AnswerPart{0, json.size(), false}};
    std::vector<AnswerPart> parts;
    parts.reserve(pieces.size() / 2);
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) parts.push_back(AnswerPart{pieces[i], pieces[i + 1], true});
    return parts;
}

}  // namespace vantrel::platform
