#include "sql_cases/json_escape.hpp"

#include <cstdint>
#include <cstring>

namespace vantrel {
namespace {

constexpr char replacement[] = "\xEF\xBF\xBD";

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
            if (length > 0) {
                i += static_cast<std::size_t>(length);
                continue;
            }
            out.kept(plain_from, i);
            out.replaced(replacement, 3);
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
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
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
