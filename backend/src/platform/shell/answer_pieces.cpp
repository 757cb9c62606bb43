#include "platform/shell/answer_pieces.hpp"

#include <cstring>

namespace vantrel::platform {

namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The position after the closing quote of the string opened at `open`, or npos.
std::size_t skip_string(std::string_view json, std::size_t open) {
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
        at = static_cast<const char*>(escape) - json.data() + 2;  // the escaped character is never the end
        if (at > json.size()) return std::string_view::npos;
    }
}

}  // namespace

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

std::size_t utf16_length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // A lead byte starts a code point; one of four bytes needs a surrogate pair.
        units += static_cast<std::size_t>((byte & 0xC0) != 0x80) + static_cast<std::size_t>(byte >= 0xF0);
    }
    return units;
}

std::vector<AnswerPart> answer_parts(std::string_view json, std::size_t piece_bytes, std::size_t part_bytes) {
    const std::vector<std::size_t> pieces = json_array_pieces(json, piece_bytes);
    if (pieces.empty()) return {AnswerPart{0, json.size(), {}}};
    std::vector<AnswerPart> parts;
    std::size_t counted_to = 0;  // byte offset up to which `units` counts, from the part's begin
    std::size_t units = 0;
    const auto units_at = [&](std::size_t offset) {
        units += utf16_length(json.substr(counted_to, offset - counted_to));
        counted_to = offset;
        return units;
    };
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        if (parts.empty() || parts.back().end - parts.back().begin >= part_bytes) {
            parts.push_back(AnswerPart{pieces[i], pieces[i], {}});
            counted_to = pieces[i];
            units = 0;
        }
        AnswerPart& part = parts.back();
        part.pieces.push_back(units_at(pieces[i]));
        part.pieces.push_back(units_at(pieces[i + 1]));
        part.end = pieces[i + 1];
    }
    return parts;
}

}  // namespace vantrel::platform
