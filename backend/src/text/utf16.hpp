#pragma once
// Reading UTF-16 code units the way every text of the program is taken (the
// case data from the server, the page's arguments): a surrogate pair is one
// code point, a surrogate without its partner becomes U+FFFD.
#include <cstddef>

namespace vantrel::utf16 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

constexpr bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool is_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

struct Read {
    char32_t code_point;
    std::size_t units;  // 1, or 2 for a pair
};

// The code point that starts at `unit`, with `next` the unit after it (0 when there is none).
constexpr Read read_unit(char32_t unit, char32_t next) {
    if (is_high_surrogate(unit) && is_low_surrogate(next)) {
        return {0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), 2};
    }
    return {is_surrogate(unit) ? REPLACEMENT : unit, 1};
}

}  // namespace vantrel::utf16
