/*
 * Converts text between UTF-8, UTF-16LE and CP-1252, frames a message payload into packets, and
 * builds a PRELOGIN payload. next_utf8 decodes UTF-8 leniently, turning each invalid sequence into
 * U+FFFD; utf8_to_utf16le is built on it and feeds the Writer's string methods. encode_utf16le
 * does the UTF-16LE to UTF-8 work. append_utf16le_as_utf8 and utf16le_to_utf8 call it either
 * through a stack buffer for short inputs or straight into a string presized by an exact count.
 */
#include "platform/tds/wire.hpp"

#include <algorithm>

#include "text/utf16.hpp"
#include "text/utf8.hpp"

namespace vantrel::platform::tds {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one code point at data[i]; advances i; invalid input gives U+FFFD.
char32_t next_utf8(const std::uint8_t* data, std::size_t size, std::size_t& i) {
    const std::uint8_t lead = data[i];
    // ASCII is one byte; the lead's top bits give the number of continuation bytes and the
    // smallest code point that length may encode.
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte (0x80–0xBF) or a lead of 0xF8 or above consumes just that one
        // byte.
        ++i;
        return replacement;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= size || (data[j] & 0xC0) != 0x80) {
            // Stopping at the bad byte rather than past it lets the next call read it as a new
            // lead: C3 41 gives U+FFFD, then 'A'.
            i = j;
            return replacement;
        }
        cp = (cp << 6) | (data[j] & 0x3F);
    }
    i = j;
    // Rejects overlong forms (C0 80 yields 0, below min 0x80), values past U+10FFFF and
    // UTF-8-encoded surrogates such as ED A0 80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return replacement;
    return cp;
}

void append_unit(std::uint16_t unit, Bytes& out) {
    out.push_back(static_cast<std::uint8_t>(unit));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

}  // namespace

Bytes utf8_to_utf16le(std::string_view utf8) {
    Bytes out;
    // Each UTF-8 byte yields at most one 2-byte unit, and a 4-byte sequence yields exactly two
    // units, so this bound is never exceeded.
    out.reserve(utf8.size() * 2);
    auto* data = reinterpret_cast<const std::uint8_t*>(utf8.data());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = next_utf8(data, utf8.size(), i);
        // Split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD800+0x3D =
        // 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append_unit(static_cast<std::uint16_t>(0xD800 + (cp >> 10)), out);
            append_unit(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)), out);
        } else {
            append_unit(static_cast<std::uint16_t>(cp), out);
        }
    }
    return out;
}

// Encodes in full just to count; the byte length halved is the number of units.
std::size_t utf16_units(std::string_view utf8) { return utf8_to_utf16le(utf8).size() / 2; }

namespace {

// The unit at data[i], or 0 past the end.
std::uint16_t next_unit(const std::uint8_t* data, std::size_t size, std::size_t i) {
    // 0 lies outside the low-surrogate range, so a high surrogate in the last unit has nothing to
    // pair with.
    return i + 1 < size ? read_u16(data + i) : 0;
}

// Encodes UTF-16LE as UTF-8 at p, which has room for utf8_room(size) bytes;
// returns the bytes written.
constexpr std::size_t utf8_room(std::size_t size) { return size / 2 * 3 + 3; }

std::size_t encode_utf16le(const std::uint8_t* data, std::size_t size, char* out) {
    char* p = out;
    auto put = [&p](char32_t cp) {
        if (cp < 0x80) {
            *p++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *p++ = static_cast<char>(0xC0 | (cp >> 6));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (cp >> 12));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (cp >> 18));
            *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    std::size_t i = 0;
    while (i + 1 < size) {
        const std::uint16_t unit = read_u16(data + i);
        i += 2;
        // ASCII fast path skips utf16::read_unit.
        if (unit < 0x80) {
            *p++ = static_cast<char>(unit);
            continue;
        }
        const utf16::Read read = utf16::read_unit(unit, next_unit(data, size, i));
        // Steps over the low surrogate when read_unit used two units.
        i += 2 * (read.units - 1);
        put(read.code_point);
    }
    // An odd byte count leaves half a unit, written as U+FFFD.
    if (i < size) put(replacement);
    return static_cast<std::size_t>(p - out);
}

// Up to this many UTF-16 bytes are decoded on the stack in one pass.
constexpr std::size_t stack_decode_limit = 4096;

}  // namespace

void append_utf16le_as_utf8(const std::uint8_t* data, std::size_t size, std::string& out) {
    // The stack buffer holds utf8_room(4096) bytes, enough for any input up to the limit.
    if (size <= stack_decode_limit) {
        char buffer[utf8_room(stack_decode_limit)];
        out.append(buffer, encode_utf16le(data, size, buffer));
        return;
    }
    // First the exact length, then the bytes in place: no growth on the way.
    std::size_t length = 0;
    for (std::size_t i = 0; i + 1 < size;) {
        const std::uint16_t unit = read_u16(data + i);
        i += 2;
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (utf16::read_unit(unit, next_unit(data, size, i)).units == 2) {
            length += 4;
            i += 2;
        } else {
            length += 3;  // the character itself, or U+FFFD for a lone surrogate
        }
    }
    // Matches the U+FFFD written for an odd trailing byte.
    if (size % 2) length += 3;
    const std::size_t start = out.size();
    out.resize(start + length);
    encode_utf16le(data, size, out.data() + start);
}

std::string utf16le_to_utf8(const std::uint8_t* data, std::size_t size) {
    if (size <= stack_decode_limit) {
        // Built at its exact size: held values keep their capacity, and a
        // grown string would keep up to twice its length.
        char buffer[utf8_room(stack_decode_limit)];
        return std::string(buffer, encode_utf16le(data, size, buffer));
    }
    std::string out;
    append_utf16le_as_utf8(data, size, out);
    return out;
}

std::string cp1252_to_utf8(const std::uint8_t* data, std::size_t size) {
    // Indexed by b - 0x80 for bytes 0x80–0x9F; bytes 0xA0–0xFF map to the code point of the same
    // value.
    static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b < 0xA0) {
            utf8::append(out, high[b - 0x80]);
        } else {
            utf8::append(out, b);
        }
    }
    return out;
}

std::string sanitize_utf8(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        // Invalid sequences come out as U+FFFD, so the result is always well-formed UTF-8.
        if (data[i] < 0x80) {
            out += static_cast<char>(data[i++]);
            continue;
        }
        utf8::append(out, next_utf8(data, size, i));
    }
    return out;
}

void Writer::utf16(std::string_view utf8) { raw(utf8_to_utf16le(utf8)); }

void Writer::b_varchar(std::string_view utf8) {
    auto units = utf8_to_utf16le(utf8);
    // The prefix counts UTF-16 units, not bytes.
    u8(static_cast<std::uint8_t>(units.size() / 2));
    raw(units);
}

void Writer::us_varchar(std::string_view utf8) {
    auto units = utf8_to_utf16le(utf8);
    u16(static_cast<std::uint16_t>(units.size() / 2));
    raw(units);
}

Bytes frame_message(PacketType type, const Bytes& payload, std::size_t packet_size) {
    // Each packet carries at most this many payload bytes after its header.
    const std::size_t body = packet_size - packet_header_size;
    Bytes out;
    // One header per full body plus one more, enough for the final partial or empty packet.
    out.reserve(payload.size() + (payload.size() / body + 1) * packet_header_size);
    std::size_t offset = 0;
    std::uint8_t packet_id = 1;
    // do-while so an empty payload still yields one packet marked end-of-message; a payload of
    // exactly body bytes yields one packet, since last becomes true.
    do {
        const std::size_t chunk = std::min(body, payload.size() - offset);
        const bool last = offset + chunk == payload.size();
        const std::size_t length = chunk + packet_header_size;
        out.push_back(type);
        out.push_back(last ? status_end_of_message : 0);
        // Packet length, header included, big-endian.
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(0);
        out.push_back(0);
        // Ids count from 1 and, as a uint8_t, wrap after 255.
        out.push_back(packet_id++);
        out.push_back(0);
        out.insert(out.end(), payload.begin() + offset, payload.begin() + offset + chunk);
        offset += chunk;
    } while (offset < payload.size());
    return out;
}

Bytes encode_prelogin(const std::vector<PreloginOption>& options) {
    Writer w;
    // Data starts after 5 bytes per option (token, offset, length) and the 0xFF terminator: with
    // two options of 3 and 6 data bytes, offsets are 11 and 14.
    std::uint16_t offset = static_cast<std::uint16_t>(options.size() * 5 + 1);
    for (const auto& option : options) {
        w.u8(option.token);
        w.u16_be(offset);
        w.u16_be(static_cast<std::uint16_t>(option.data.size()));
        offset = static_cast<std::uint16_t>(offset + option.data.size());
    }
    w.u8(0xFF);
    // Data follows in the same order as the table, matching the offsets written above.
    for (const auto& option : options) w.raw(option.data);
    return std::move(w.bytes());
}

}  // namespace vantrel::platform::tds
