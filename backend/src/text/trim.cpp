#include "text/trim.hpp"

namespace vantrel {
namespace {

using u8 = unsigned char;

// Byte length of a White_Space character at the start of text, 0 if none.
std::size_t leading_space_length(std::string_view text) {
    if (text.empty()) return 0;
    const u8 b0 = static_cast<u8>(text[0]);
    if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
    if (text.size() >= 2 && b0 == 0xC2) {
        const u8 b1 = static_cast<u8>(text[1]);
        return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
    }
    if (text.size() < 3) return 0;
    const u8 b1 = static_cast<u8>(text[1]);
    const u8 b2 = static_cast<u8>(text[2]);
    if (b0 == 0xE1) return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;  // U+1680
    if (b0 == 0xE2 && b1 == 0x80) {
        // U+2000..U+200A, U+2028, U+2029, U+202F
        return ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF) ? 3 : 0;
    }
    if (b0 == 0xE2 && b1 == 0x81) return b2 == 0x9F ? 3 : 0;               // U+205F
    if (b0 == 0xE3) return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;            // U+3000
    return 0;
}

// Byte length of a White_Space character at the end of text, 0 if none.
// In well-formed UTF-8 a lead byte is never a continuation byte, so the
// match below cannot start in the middle of a character.
std::size_t trailing_space_length(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return 0;
    const u8 last = static_cast<u8>(text[n - 1]);
    if ((last >= 0x09 && last <= 0x0D) || last == 0x20) return 1;
    if (last < 0x80 || last > 0xBF) return 0;
    if (n >= 2 && static_cast<u8>(text[n - 2]) == 0xC2) return (last == 0x85 || last == 0xA0) ? 2 : 0;
    if (n >= 3 && leading_space_length(text.substr(n - 3)) == 3) return 3;
    return 0;
}

}  // namespace

std::string_view trim_view(std::string_view text) {
    for (std::size_t len; (len = leading_space_length(text)) != 0;) text.remove_prefix(len);
    for (std::size_t len; (len = trailing_space_length(text)) != 0;) text.remove_suffix(len);
    return text;
}

std::string trim(std::string_view text) { return std::string(trim_view(text)); }

bool is_blank(std::string_view text) { return trim_view(text).empty(); }

std::size_t count_code_points(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<u8>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace vantrel
