#include "sql_cases/json_escape.hpp"

#include <cstdint>
#include <cstring>

namespace vantrel {
namespace {

// U+FFFD, written as an escape like every other non-ASCII character.
constexpr char replacement[] = "\\ufffd";

constexpr char hex_digits[] = "0123456789abcdef";

// Appends "\uXXXX" for one UTF-16 unit.
void unit_escape(char* at, unsigned unit) {
    at[0] = '\\';
    at[1] = 'u';
    at[2] = hex_digits[(unit >> 12) & 0xF];
    at[3] = hex_digits[(unit >> 8) & 0xF];
    at[4] = hex_digits[(unit >> 4) & 0xF];
    at[5] = hex_digits[unit & 0xF];
}

// The code point of a well-formed sequence of `length` bytes.
unsigned code_point(const unsigned char* p, int length) {
    unsigned point = p[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) point = (point << 6) | (p[i] & 0x3F);
    return point;
}

// Length of the well-formed UTF-8 sequence at `at` whose lead byte is
// >= 0x80, or minus the length of its maximal ill-formed subpart.
int sequence_at(const unsigned char* p, std::size_t left) {
    const unsigned char lead = p[0];
    int need;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i <= need; ++i) {
        if (static_cast<std::size_t>(i) >= left) return -i;
        const unsigned char b = p[i];
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return -i;
    }
    return need + 1;
}

// True when none of the eight bytes needs escaping or is non-ASCII.
bool eight_plain(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const auto has_zero = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
    if (word & highs) return false;
    if ((word - 0x2020202020202020ULL) & highs) return false;  // a byte below 0x20
    return !has_zero(word ^ (ones * '"')) && !has_zero(word ^ (ones * '\\'));
}

// Walks the text once; Out gets the runs of bytes kept as they are and the
// replacements of the others.
template <class Out>
void walk(std::string_view text, Out& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t plain_from = 0, i = 0;
    while (i < size) {
        if (i + 8 <= size && eight_plain(p + i)) {
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        if (c >= 0x80) {
            const int length = sequence_at(p + i, size - i);
            out.kept(plain_from, i);
            if (length > 0) {
                // Pure ASCII text decodes faster in the page; above U+FFFF a surrogate pair.
                char escaped[12];
                const unsigned point = code_point(p + i, length);
                if (point < 0x10000) {
                    unit_escape(escaped, point);
                    out.replaced(escaped, 6);
                } else {
                    unit_escape(escaped, 0xD800 + ((point - 0x10000) >> 10));
                    unit_escape(escaped + 6, 0xDC00 + ((point - 0x10000) & 0x3FF));
                    out.replaced(escaped, 12);
                }
                i += static_cast<std::size_t>(length);
                plain_from = i;
                continue;
            }
            out.replaced(replacement, 6);
            i += static_cast<std::size_t>(-length);
            plain_from = i;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.kept(plain_from, i);
        switch (c) {
            case '"': out.replaced("\\\"", 2); break;
            case '\\': out.replaced("\\\\", 2); break;
            case '\b': out.replaced("\\b", 2); break;
            case '\f': out.replaced("\\f", 2); break;
            case '\n': out.replaced("\\n", 2); break;
            case '\r': out.replaced("\\r", 2); break;
            case '\t': out.replaced("\\t", 2); break;
            default: {
                char escaped[6];
                unit_escape(escaped, c);
                out.replaced(escaped, 6);
            }
        }
        plain_from = ++i;
    }
    out.kept(plain_from, size);
}

struct Measure {
    JsonTextScan scan;
    void kept(std::size_t from, std::size_t to) { scan.length += to - from; }
    void replaced(const char*, std::size_t length) {
        scan.length += length;
        scan.plain = false;
    }
};

struct Append {
    std::string& out;
    std::string_view text;
    void kept(std::size_t from, std::size_t to) { out.append(text.data() + from, to - from); }
    void replaced(const char* bytes, std::size_t length) { out.append(bytes, length); }
};

}  // namespace

JsonTextScan scan_json_text(std::string_view text) {
    Measure measure;
    walk(text, measure);
    return measure.scan;
}

void append_json_text(std::string& out, std::string_view text) {
    Append append{out, text};
    walk(text, append);
}

}  // namespace vantrel
