#include "text/json_repair.hpp"

#include <optional>

#include "text/utf16.hpp"
#include "text/utf8.hpp"

namespace vantrel {
namespace {

constexpr std::size_t ESCAPE_LENGTH = 6;  // \uXXXX

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The unit of a \uXXXX escape at `at`, if one is there.
std::optional<char32_t> escaped_unit(std::string_view json, std::size_t at) {
    if (at + ESCAPE_LENGTH > json.size() || json[at] != '\\' || json[at + 1] != 'u') return std::nullopt;
    char32_t unit = 0;
    for (std::size_t i = at + 2; i < at + ESCAPE_LENGTH; ++i) {
        const int digit = hex_digit(json[i]);
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return unit;
}

std::string surrogate_escapes_replaced(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool in_string = false;
    for (std::size_t i = 0; i < json.size();) {
        const char c = json[i];
        if (!in_string || c != '\\') {
            if (c == '"') in_string = !in_string;
            out += c;
            ++i;
            continue;
        }
        const std::optional<char32_t> unit = escaped_unit(json, i);
        if (!unit || !utf16::is_surrogate(*unit)) {
            // Other escapes pass unchanged; the reader judges them.
            out.append(json.substr(i, 2));
            // Copying two characters keeps an escaped quote or backslash from toggling the string
            // state or starting a new escape.
            i += 2;
            continue;
        }
        const utf16::Read read = utf16::read_unit(*unit, escaped_unit(json, i + ESCAPE_LENGTH).value_or(0));
        utf8::append(out, read.code_point);
        i += ESCAPE_LENGTH * read.units;
    }
    return out;
}

}  // namespace

std::string json_with_bad_text_replaced(std::string_view json) {
    if (!utf8::is_valid(json)) return surrogate_escapes_replaced(utf8::to_valid_lossy(json));
    return surrogate_escapes_replaced(json);
}

}  // namespace vantrel
