/*
 * Reads TDS column type declarations and row values from a TokenReader. read_type_info parses a
 * TYPE_INFO into a TypeInfo and checks its length, precision and scale. decode_value reads one
 * value by the framing its type uses: fixed size, one-byte length, two-byte length, PLP chunks,
 * text pointer or sql_variant. It turns the value into UTF-8 text or a display string, through the
 * OwnValue policy for read_value or the IntoBuffer policy for read_value_into. skip_value follows
 * the same framing without decoding, and malformed input is reported by throwing StreamFailure of
 * kind protocol.
 */
#include "platform/tds/type_info.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/input_limits.hpp"

namespace vantrel::platform::tds {
namespace {

enum : std::uint8_t {
    t_null = 0x1F, t_int1 = 0x30, t_bit = 0x32, t_int2 = 0x34, t_int4 = 0x38, t_datetim4 = 0x3A,
    t_flt4 = 0x3B, t_money = 0x3C, t_datetime = 0x3D, t_flt8 = 0x3E, t_money4 = 0x7A, t_int8 = 0x7F,
    t_guid = 0x24, t_intn = 0x26, t_bitn = 0x68, t_fltn = 0x6D, t_moneyn = 0x6E, t_datetimn = 0x6F,
    t_char = 0x2F, t_varchar = 0x27, t_binary = 0x2D, t_varbinary = 0x25,
    t_decimal = 0x37, t_numeric = 0x3F, t_decimaln = 0x6A, t_numericn = 0x6C,
    t_daten = 0x28, t_timen = 0x29, t_datetime2n = 0x2A, t_datetimeoffsetn = 0x2B,
    t_bigvarbinary = 0xA5, t_bigvarchar = 0xA7, t_bigbinary = 0xAD, t_bigchar = 0xAF,
    t_nvarchar = 0xE7, t_nchar = 0xEF,
    t_image = 0x22, t_text = 0x23, t_ntext = 0x63,
    t_variant = 0x62, t_xml = 0xF1, t_udt = 0xF0,
};

[[noreturn]] void protocol_error(const std::string& message) {
    throw StreamFailure(StreamFailure::Kind::protocol, message);
}

// Types whose values have no length prefix, with their byte counts. t_null takes 0 bytes, and -1
// sends a type on to the other framings.
int fixed_length(std::uint8_t type) {
    switch (type) {
        case t_null: return 0;
        case t_int1: case t_bit: return 1;
        case t_int2: return 2;
        case t_int4: case t_datetim4: case t_flt4: case t_money4: return 4;
        case t_money: case t_datetime: case t_flt8: case t_int8: return 8;
        default: return -1;
    }
}

// Types whose values carry a one-byte length before the bytes.
bool is_bytelen(std::uint8_t type) {
    switch (type) {
        case t_guid: case t_intn: case t_bitn: case t_fltn: case t_moneyn: case t_datetimn:
        case t_char: case t_varchar: case t_binary: case t_varbinary:
        case t_decimal: case t_numeric: case t_decimaln: case t_numericn:
        case t_daten: case t_timen: case t_datetime2n: case t_datetimeoffsetn:
            return true;
        default: return false;
    }
}

// Types framed by a two-byte length. read_type_info turns a declared length of 0xFFFF into PLP
// framing.
bool is_ushortlen(std::uint8_t type) {
    return type == t_bigvarbinary || type == t_bigvarchar || type == t_bigbinary || type == t_bigchar ||
           type == t_nvarchar || type == t_nchar;
}

bool is_utf16(std::uint8_t type) { return type == t_nvarchar || type == t_nchar || type == t_ntext || type == t_xml; }
bool is_single_byte_text(std::uint8_t type) {
    return type == t_bigvarchar || type == t_bigchar || type == t_text || type == t_char || type == t_varchar;
}

template <class T>
std::string number(T value) {
    // Without a precision, to_chars writes the shortest text that reads back to the same float or
    // double. 64 bytes holds any of the types used here.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

[[noreturn]] void bad_type(std::uint8_t type, const std::string& problem) {
    protocol_error(type_name(type) + " " + problem);
}

// Bytes of a time of day at this scale (0 to 7).
std::size_t time_bytes(std::uint8_t scale) { return scale <= 2 ? 3 : scale <= 4 ? 4 : 5; }

// Whether a value of `size` bytes (not NULL) is one the type allows.
bool allowed_length(const TypeInfo& info, std::size_t size) {
    // Sizes are exact for each type; e.g. datetime2 at scale 7 needs 5 + 3 = 8 bytes, and
    // datetimeoffset at scale 2 needs 3 + 5 = 8. Variable-length types such as varchar reach the
    // default, where fixed_length is -1, so any size passes.
    switch (info.type) {
        case t_intn: return size == 1 || size == 2 || size == 4 || size == 8;
        case t_bitn: return size == 1;
        case t_fltn: case t_moneyn: case t_datetimn: return size == 4 || size == 8;
        case t_guid: return size == 16;
        case t_decimal: case t_numeric: case t_decimaln: case t_numericn:
            // A sign byte plus 4, 8, 12 or 16 magnitude bytes, as display_decimal reads them.
            return size == 5 || size == 9 || size == 13 || size == 17;
        case t_daten: return size == 3;
        case t_timen: return size == time_bytes(info.scale);
        case t_datetime2n: return size == time_bytes(info.scale) + 3;
        case t_datetimeoffsetn: return size == time_bytes(info.scale) + 5;
        default: {
            const int fixed = fixed_length(info.type);
            return fixed < 0 || size == static_cast<std::size_t>(fixed);
        }
    }
}

void check_value_length(const TypeInfo& info, std::size_t size) {
    if (!allowed_length(info, size)) bad_type(info.type, "value of " + number(size) + " bytes, a length the type does not allow");
}

// Scale and precision within the protocol's ranges.
void check_scale_and_precision(const TypeInfo& info) {
    switch (info.type) {
        case t_timen: case t_datetime2n: case t_datetimeoffsetn:
            // Time scales run from 0 to 7, which time_bytes maps to 3, 4 or 5 bytes.
            if (info.scale > 7) bad_type(info.type, "scale " + number(+info.scale) + " is outside 0 to 7");
            break;
        case t_decimal: case t_numeric: case t_decimaln: case t_numericn:
            if (info.precision < 1 || info.precision > 38)
                bad_type(info.type, "precision " + number(+info.precision) + " is outside 1 to 38");
            if (info.scale > info.precision)
                bad_type(info.type, "scale " + number(+info.scale) + " is larger than its precision " +
                                        number(+info.precision));
            break;
        default: break;
    }
}

// The TYPE_INFO of a column, as COLMETADATA declares it.
void check_type_info(const TypeInfo& info) {
    // Declared lengths are checked only for types with a fixed set of sizes. Character, binary and
    // legacy types keep whatever max length they declare.
    check_scale_and_precision(info);
    switch (info.type) {
        case t_intn: case t_bitn: case t_fltn: case t_moneyn: case t_datetimn: case t_guid:
        case t_decimal: case t_numeric: case t_decimaln: case t_numericn:
            if (!allowed_length(info, info.max_length))
                bad_type(info.type, "length " + number(info.max_length) + ", a length the type does not allow");
            break;
        default: break;
    }
}

// Property bytes of a sql_variant base type; -1 for a type a variant cannot hold.
int variant_property_bytes(std::uint8_t type) {
    // Character base types carry 7 property bytes, and read_variant takes the first five of them
    // as the collation. Decimals carry precision then scale, and time types carry their scale.
    switch (type) {
        case t_int1: case t_bit: case t_int2: case t_int4: case t_int8: case t_flt4: case t_flt8:
        case t_money: case t_money4: case t_datetime: case t_datetim4: case t_guid: case t_daten:
            return 0;
        case t_timen: case t_datetime2n: case t_datetimeoffsetn: return 1;
        case t_decimaln: case t_numericn: case t_bigvarbinary: case t_bigbinary: return 2;
        case t_bigvarchar: case t_bigchar: case t_nvarchar: case t_nchar: return 7;
        default: return -1;
    }
}

std::string decode_single_byte(const TypeInfo& info, const std::uint8_t* data, std::size_t size) {
    // When there is a collation and it has bit 26 set, the bytes pass through sanitize_utf8. Every
    // other collation, or none, is decoded as code page 1252.
    const std::uint32_t collation = read_u32(info.collation);
    if (info.has_collation && (collation & (1u << 26))) return sanitize_utf8(data, size);
    return cp1252_to_utf8(data, size);
}

// Uppercase hex with a "0x" prefix; e.g. bytes 0A FF give "0x0AFF", and an empty value gives "0x".
std::string hex(const std::uint8_t* data, std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::uint64_t unsigned_le(const std::uint8_t* data, std::size_t size) {
    std::uint64_t v = 0;
    // Reads up to 8 bytes little-endian. Bytes past the eighth are ignored.
    for (std::size_t i = 0; i < size && i < 8; ++i) v |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    return v;
}

std::int64_t signed_le(const std::uint8_t* data, std::size_t size) {
    std::uint64_t v = unsigned_le(data, size);
    // Sign-extends from the top bit of the last byte read; e.g. size 2 with bytes FE FF gives
    // 0xFFFE, bit 15 is set, so the result is -2.
    if (size < 8 && (v >> (8 * size - 1)) & 1) v |= ~0ULL << (8 * size);
    return static_cast<std::int64_t>(v);
}

// Writes the decimal digits of magnitude, pads with zeros to at least scale + 1 digits, then puts
// the point scale digits from the end. Example: magnitude 5 at scale 4 becomes "00005", then
// "0.0005".
std::string scaled_magnitude(bool negative, unsigned __int128 magnitude, int scale) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
    if (scale > 0) digits.insert(digits.end() - scale, '.');
    return negative ? "-" + digits : digits;
}

std::string scaled(std::int64_t value, int scale) {
    const bool negative = value < 0;
    // Negating in 128 bits keeps the magnitude of the most negative int64 representable.
    const auto magnitude = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    return scaled_magnitude(negative, magnitude, scale);
}

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
std::string civil_date(std::int64_t days) {
    // Worked example: days 0 becomes 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, so d = 1,
    // m = 1 and y = 369 + 1600 + 1 = 1970, giving "1970-01-01". Days before 1970 are negative; the
    // era division then rounds toward minus infinity.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return buffer;
}

constexpr std::int64_t days_0001_to_1970 = 719162;
constexpr std::int64_t days_1900_to_1970 = 25567;

// Time of day from a count of 10^-scale second units.
std::string time_of_day(std::uint64_t units, int scale) {
    std::uint64_t per_second = 1;
    // Example: scale 3 and units 3723004 give 3723 seconds, "01:02:03", and fraction "4" padded to
    // "004", so "01:02:03.004". Hours are not wrapped at 24.
    for (int i = 0; i < scale; ++i) per_second *= 10;
    const std::uint64_t seconds = units / per_second;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    std::string out = buffer;
    if (scale > 0) {
        std::string fraction = number(units % per_second);
        while (static_cast<int>(fraction.size()) < scale) fraction.insert(fraction.begin(), '0');
        out += "." + fraction;
    }
    return out;
}

std::string display_fixed(std::uint8_t type, const std::uint8_t* p, std::size_t size) {
    switch (type) {
        case t_int1: return number(static_cast<unsigned>(p[0]));
        case t_bit: case t_bitn: return p[0] ? "1" : "0";
        case t_int2: case t_int4: case t_int8: case t_intn:
            // A one-byte intn is tinyint, which is unsigned, so it skips sign extension.
            if (size == 1) return number(static_cast<unsigned>(p[0]));  // tinyint is unsigned
            return number(signed_le(p, size));
        case t_flt4: case t_flt8: case t_fltn:
            if (size == 4) {
                float f;
                std::memcpy(&f, p, 4);
                return number(f);
            } else {
                double d;
                std::memcpy(&d, p, 8);
                return number(d);
            }
        case t_money: case t_money4: case t_moneyn:
            if (size == 4) return scaled(static_cast<std::int32_t>(read_u32(p)), 4);
            // The first four bytes are the high half and the next four the low half; e.g. a raw
            // value of -10000 at scale 4 prints as "-1.0000".
            return scaled(static_cast<std::int64_t>((static_cast<std::uint64_t>(read_u32(p)) << 32) | read_u32(p + 4)), 4);
        case t_datetime: case t_datetim4: case t_datetimn:
            if (size == 4) {
                // smalldatetime is a two-byte day count from 1900 and a two-byte count of minutes,
                // turned into seconds; e.g. days 0 and minutes 90 give "1900-01-01 01:30:00".
                return civil_date(read_u16(p) - days_1900_to_1970) + " " +
                       time_of_day(static_cast<std::uint64_t>(read_u16(p + 2)) * 60, 0);
            } else {
                const auto days = static_cast<std::int32_t>(read_u32(p));
                const std::uint64_t ticks = read_u32(p + 4);  // 1/300 s
                // Ticks are turned into milliseconds by * 1000 / 300, which truncates; e.g. 300
                // ticks give 1000 ms, "00:00:01.000".
                return civil_date(days - days_1900_to_1970) + " " + time_of_day(ticks * 1000 / 300, 3);
            }
        default: return hex(p, size);
    }
}

// A sign byte (1: positive, 0: negative), then the magnitude, little-endian.
std::string display_decimal(const TypeInfo& info, const std::uint8_t* p, std::size_t size) {
    // Any sign byte other than 0 or 1 is a protocol error, not a guess.
    if (p[0] > 1) bad_type(info.type, "sign byte " + number(+p[0]) + " is neither 0 nor 1");
    unsigned __int128 magnitude = 0;
    // Bytes are folded from the last down to index 1, so p[1] is the least significant. Example:
    // 01 39 30 00 00 at scale 2 gives 0x3039 = 12345, printed "123.45".
    for (std::size_t i = size - 1; i >= 1; --i) magnitude = (magnitude << 8) | p[i];
    return scaled_magnitude(p[0] == 0, magnitude, info.scale);
}

// The first eight bytes are printed as one 32-bit and two 16-bit integers read through read_u32
// and read_u16. The last eight are printed byte by byte in order.
std::string display_guid(const std::uint8_t* p) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", read_u32(p),
                  read_u16(p + 4), read_u16(p + 6), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
    return buffer;
}

std::string display_bytelen(const TypeInfo& info, const std::uint8_t* p, std::size_t size) {
    switch (info.type) {
        case t_guid: return size == 16 ? display_guid(p) : hex(p, size);
        case t_decimal: case t_numeric: case t_decimaln: case t_numericn: return display_decimal(info, p, size);
        case t_daten: return civil_date(static_cast<std::int64_t>(unsigned_le(p, 3)) - days_0001_to_1970);
        case t_timen: return time_of_day(unsigned_le(p, size), info.scale);
        case t_datetime2n: case t_datetimeoffsetn: {
            // The time bytes come first and the three-byte day count follows them. For
            // datetimeoffset a two-byte offset in minutes comes last; e.g. at scale 7 a datetime2
            // of 8 bytes has 5 time bytes.
            const std::size_t time_size = info.type == t_datetime2n ? size - 3 : size - 5;
            std::string out = civil_date(static_cast<std::int64_t>(unsigned_le(p + time_size, 3)) - days_0001_to_1970) +
                              " " + time_of_day(unsigned_le(p, time_size), info.scale);
            if (info.type == t_datetimeoffsetn) {
                const auto offset = static_cast<std::int16_t>(read_u16(p + time_size + 3));
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, " %c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                              std::abs(offset) % 60);
                out += buffer;  // the time is in UTC; the offset says where it was written
            }
            return out;
        }
        default: return display_fixed(info.type, p, size);
    }
}

SqlValue character_value(const TypeInfo& info, const std::uint8_t* p, std::size_t size) {
    if (is_utf16(info.type)) return SqlValue::text(utf16le_to_utf8(p, size));
    return SqlValue::text(decode_single_byte(info, p, size));
}

// What a decoded value becomes: a SqlValue of its own, or text in a buffer
// the caller keeps from value to value.
struct OwnValue {
    using Answer = SqlValue;
    Answer null() { return SqlValue::null(); }
    Answer character(const TypeInfo& info, const std::uint8_t* p, std::size_t size) {
        return character_value(info, p, size);
    }
    Answer other(std::string display) { return SqlValue::other(std::move(display)); }
};

struct IntoBuffer {
    using Answer = SqlValue::Kind;
    std::string& out;
    Answer null() { return SqlValue::Kind::null; }
    // The UTF-16 path appends to out and relies on read_value_into having cleared it; the
    // single-byte path assigns.
    Answer character(const TypeInfo& info, const std::uint8_t* p, std::size_t size) {
        if (is_utf16(info.type)) append_utf16le_as_utf8(p, size, out);
        else out = decode_single_byte(info, p, size);
        return SqlValue::Kind::text;
    }
    Answer other(std::string display) {
        out = std::move(display);
        return SqlValue::Kind::other;
    }
};

template <class As>
typename As::Answer bytes_value(As& as, const TypeInfo& info, const std::uint8_t* p, std::size_t size) {
    // Types that are not text, such as binary, image and udt, are shown in hex.
    if (is_utf16(info.type) || is_single_byte_text(info.type)) return as.character(info, p, size);
    return as.other(hex(p, size));
}

// Single-chunk PLP values up to 64 KiB are decoded in place by decode_value instead of being
// copied.
constexpr std::uint32_t single_chunk_limit = 1u << 16;
constexpr std::uint64_t plp_null = 0xFFFFFFFFFFFFFFFFULL;
constexpr std::uint64_t plp_unknown_length = 0xFFFFFFFFFFFFFFFEULL;

[[noreturn]] void value_too_large(std::uint64_t size) {
    protocol_error("a value of " + number(size) + " bytes is larger than " + limits::value_text +
                   ", the most a SQL Server value holds");
}

// The chunks of a PLP value from `chunk`, the first one's length, to the
// zero-length terminator. `out` grows with the bytes as they arrive: the
// stated total is a claim, and buffers are never sized from claims.
void read_plp_chunks(TokenReader& reader, std::uint64_t total, std::uint32_t chunk, Bytes* out) {
    // Both the stated total and the running sum are checked against value_limit before any bytes
    // are stored, and the sum must equal a stated total exactly. Example: a total of 10 with
    // chunks of 6 and 6 fails on the second chunk, and chunks of 6 and 3 fail after the
    // terminator.
    const bool stated = total != plp_unknown_length;
    if (stated && total > reader.value_limit()) value_too_large(total);
    std::uint64_t received = 0;
    // Each later chunk length is read right after the previous chunk's bytes, and a zero length
    // ends the loop.
    for (; chunk != 0; chunk = reader.u32()) {
        received += chunk;
        if (received > reader.value_limit()) value_too_large(received);
        if (stated && received > total)
            protocol_error("a value's chunks hold more than its stated " + number(total) + " bytes");
        if (out) {
            reader.append_to(*out, chunk);
        } else {
            reader.skip(chunk);
        }
    }
    if (stated && received != total)
        protocol_error("a value's chunks hold " + number(received) + " of its stated " + number(total) + " bytes");
}

// PLP: total length (or unknown), chunks, a zero-length terminator.
bool read_plp(TokenReader& reader, Bytes* out) {
    // Returns false for NULL. A null out skips the bytes instead of storing them.
    const std::uint64_t total = reader.u64();
    if (total == plp_null) return false;
    read_plp_chunks(reader, total, reader.u32(), out);
    return true;
}

template <class As>
typename As::Answer read_variant(As& as, TokenReader& reader, const TypeInfo& info, std::uint32_t length) {
    // The whole variant is copied first, bounded by the column's max_length, so its header,
    // properties and value can be parsed from one buffer.
    if (length < 2) protocol_error("sql_variant value of " + number(length) + " bytes is shorter than its header");
    if (length > info.max_length)
        protocol_error("sql_variant value of " + number(length) + " bytes is longer than its column's " +
                       number(info.max_length));
    Bytes data;
    reader.append_to(data, length);
    TypeInfo base;
    base.type = data[0];
    const std::uint8_t prop_bytes = data[1];
    const int expected_props = variant_property_bytes(base.type);
    if (expected_props < 0) protocol_error("sql_variant holds " + type_name(base.type) + ", a type it cannot hold");
    // The 2u + prop_bytes check keeps the value offset inside the copied bytes; e.g. an int
    // variant of length 6 leaves a 4-byte value.
    if (prop_bytes != expected_props || 2u + prop_bytes > length)
        protocol_error("sql_variant of " + type_name(base.type) + " has " + number(+prop_bytes) +
                       " property bytes instead of " + number(expected_props));
    const std::uint8_t* props = data.data() + 2;
    const std::uint8_t* value = props + prop_bytes;
    const std::size_t size = length - 2 - prop_bytes;
    if (base.type == t_decimaln || base.type == t_numericn) {
        base.precision = props[0];
        base.scale = props[1];
    } else if (base.type == t_timen || base.type == t_datetime2n || base.type == t_datetimeoffsetn) {
        base.scale = props[0];
    } else if (is_utf16(base.type) || is_single_byte_text(base.type)) {
        base.has_collation = true;
        std::memcpy(base.collation, props, 5);
    }
    // The base type is checked like a column, so a variant's value obeys the same length rules;
    // e.g. a variant int must hold exactly 4 bytes.
    check_scale_and_precision(base);
    check_value_length(base, size);
    if (is_utf16(base.type) || is_single_byte_text(base.type)) return as.character(base, value, size);
    if (fixed_length(base.type) >= 0) return as.other(display_fixed(base.type, value, size));
    if (is_bytelen(base.type)) return as.other(display_bytelen(base, value, size));
    return as.other(hex(value, size));
}

}  // namespace

std::string type_name(std::uint8_t type) {
    switch (type) {
        case t_null: return "null";
        case t_int1: return "tinyint";
        case t_bit: case t_bitn: return "bit";
        case t_int2: return "smallint";
        case t_int4: return "int";
        case t_int8: return "bigint";
        case t_intn: return "int";
        case t_datetim4: return "smalldatetime";
        case t_flt4: return "real";
        case t_flt8: case t_fltn: return "float";
        case t_money4: return "smallmoney";
        case t_money: case t_moneyn: return "money";
        case t_datetime: case t_datetimn: return "datetime";
        case t_guid: return "uniqueidentifier";
        case t_char: case t_bigchar: return "char";
        case t_varchar: case t_bigvarchar: return "varchar";
        case t_binary: case t_bigbinary: return "binary";
        case t_varbinary: case t_bigvarbinary: return "varbinary";
        case t_decimal: case t_decimaln: return "decimal";
        case t_numeric: case t_numericn: return "numeric";
        case t_daten: return "date";
        case t_timen: return "time";
        case t_datetime2n: return "datetime2";
        case t_datetimeoffsetn: return "datetimeoffset";
        case t_nvarchar: return "nvarchar";
        case t_nchar: return "nchar";
        case t_image: return "image";
        case t_text: return "text";
        case t_ntext: return "ntext";
        case t_variant: return "sql_variant";
        case t_xml: return "xml";
        case t_udt: return "udt";
        default: {
            char buffer[24];
            std::snprintf(buffer, sizeof buffer, "type 0x%02X", type);
            return buffer;
        }
    }
}

void TokenReader::need(std::size_t count) {
    // fetch_ is called with the unread bytes still in buffer_, and its result says whether the
    // message has ended. Consumed bytes are dropped only once they are at least half the buffer.
    // Both steps move buffer_'s contents, so a pointer into the buffer from an earlier read can
    // dangle after need.
    while (buffer_.size() - pos_ < count) {
        if (message_ended_) protocol_error("the server's response ended in the middle of a token");
        if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
            pos_ = 0;
        }
        message_ended_ = fetch_(buffer_);
    }
}

bool TokenReader::at_end() {
    // Fetches more only once every byte is consumed, clearing the buffer first. Returns true only
    // at the end of the message with nothing left unread.
    while (pos_ == buffer_.size() && !message_ended_) {
        buffer_.clear();
        pos_ = 0;
        message_ended_ = fetch_(buffer_);
    }
    return pos_ == buffer_.size() && message_ended_;
}

void TokenReader::skip(std::size_t count) {
    // Moves through the data one buffer's worth at a time, so a large skip never holds the whole
    // value.
    while (count > 0) {
        need(1);
        const std::size_t here = std::min(count, buffer_.size() - pos_);
        pos_ += here;
        count -= here;
    }
}

void TokenReader::append_to(Bytes& out, std::size_t count) {
    while (count > 0) {
        // Copies as the bytes arrive, so out grows only with bytes actually received.
        need(1);
        const std::size_t here = std::min(count, buffer_.size() - pos_);
        out.insert(out.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   buffer_.begin() + static_cast<std::ptrdiff_t>(pos_ + here));
        pos_ += here;
        count -= here;
    }
}

std::string TokenReader::b_varchar() {
    // The length counts UTF-16 code units, so the byte count is twice the prefix.
    const std::size_t units = u8();
    const auto* p = take(units * 2);
    return utf16le_to_utf8(p, units * 2);
}

std::string TokenReader::us_varchar() {
    const std::size_t units = u16();
    const auto* p = take(units * 2);
    return utf16le_to_utf8(p, units * 2);
}

TypeInfo read_type_info(TokenReader& reader) {
    TypeInfo info;
    info.type = reader.u8();
    const std::uint8_t type = info.type;
    // Fixed-length types carry no more metadata. max_length is set from their size so later checks
    // see it.
    if (const int fixed = fixed_length(type); fixed >= 0) {
        info.max_length = static_cast<std::uint32_t>(fixed);
    } else if (type == t_daten) {
        info.max_length = 3;
    } else if (type == t_timen || type == t_datetime2n || type == t_datetimeoffsetn) {
        info.scale = reader.u8();
    } else if (type == t_decimal || type == t_numeric || type == t_decimaln || type == t_numericn) {
        info.max_length = reader.u8();
        info.precision = reader.u8();
        info.scale = reader.u8();
    } else if (is_bytelen(type)) {
        info.max_length = reader.u8();
    } else if (is_ushortlen(type)) {
        info.max_length = reader.u16();
        // A declared length of 0xFFFF marks a (max) column whose values arrive as PLP chunks.
        info.plp = info.max_length == 0xFFFF;
        if (type == t_bigvarchar || type == t_bigchar || type == t_nvarchar || type == t_nchar) {
            info.has_collation = true;
            std::memcpy(info.collation, reader.take(5), 5);
        }
    } else if (type == t_image || type == t_text || type == t_ntext) {
        // text, ntext and image declare a four-byte length. Their table name follows separately;
        // see has_table_name.
        info.max_length = reader.u32();
        if (type != t_image) {
            info.has_collation = true;
            std::memcpy(info.collation, reader.take(5), 5);
        }
    } else if (type == t_variant) {
        info.max_length = reader.u32();
    } else if (type == t_xml) {
        info.plp = true;
        // A nonzero byte means schema names follow. They are read only to move past them.
        if (reader.u8() != 0) {
            reader.b_varchar();   // database
            reader.b_varchar();   // owning schema
            reader.us_varchar();  // schema collection
        }
    } else if (type == t_udt) {
        // udt values always arrive as PLP; the names after the length are read only to move past
        // them.
        info.plp = true;
        info.max_length = reader.u16();
        reader.b_varchar();   // database
        reader.b_varchar();   // schema
        reader.b_varchar();   // type name
        reader.us_varchar();  // assembly qualified name
    } else {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "0x%02X", type);
        protocol_error(std::string("unknown TDS data type ") + buffer);
    }
    // Checked only after all metadata is read, so a rejected type has still been consumed from the
    // reader.
    check_type_info(info);
    return info;
}

bool has_table_name(const TypeInfo& info) {
    return info.type == t_text || info.type == t_ntext || info.type == t_image;
}

// A count of name parts, each one a string with a two-byte length.
void skip_table_name(TokenReader& reader) {
    const std::uint8_t parts = reader.u8();
    for (std::uint8_t i = 0; i < parts; ++i) reader.us_varchar();
}

namespace {

template <class As>
typename As::Answer decode_value(As& as, TokenReader& reader, const TypeInfo& info) {
    const std::uint8_t type = info.type;
    if (type == t_null) return as.null();
    // t_null was handled above, so only types with a real fixed size reach this branch.
    if (const int fixed = fixed_length(type); fixed > 0) {
        const auto* p = reader.take(static_cast<std::size_t>(fixed));
        return as.other(display_fixed(type, p, static_cast<std::size_t>(fixed)));
    }
    // plp is tested before the length framings, because a (max) column keeps its two-byte-length
    // type code.
    if (info.plp) {
        const std::uint64_t total = reader.u64();
        if (total == plp_null) return as.null();
        const std::uint32_t chunk = reader.u32();
        // Most values are one chunk: decoded where they lie, not copied first.
        if (chunk > 0 && chunk <= single_chunk_limit && (total == chunk || total == plp_unknown_length)) {
            // Fast path for one chunk of at most 64 KiB whose total matches or is unknown. It
            // peeks the chunk plus the next four-byte length, and if that length is zero the value
            // is decoded in place and both are skipped. Otherwise the reader still stands at the
            // chunk's data, and read_plp_chunks below starts from there.
            const auto* p = reader.peek(chunk + 4u);
            if (read_u32(p + chunk) == 0) {
                auto value = bytes_value(as, info, p, chunk);
                reader.skip(chunk + 4u);
                return value;
            }
        }
        // One scratch buffer per thread: a long export has millions of values.
        thread_local Bytes scratch;
        // The scratch buffer keeps its capacity between values on the same thread, and each
        // value's text is copied out before the next one.
        scratch.clear();
        read_plp_chunks(reader, total, chunk, &scratch);
        auto value = bytes_value(as, info, scratch.data(), scratch.size());
        // Scratch grown above 1 MiB by a large value is released, so one big value does not hold
        // memory for the thread's lifetime.
        if (scratch.capacity() > (1u << 20)) Bytes().swap(scratch);
        return value;
    }
    if (is_bytelen(type)) {
        const std::uint8_t size = reader.u8();
        // A zero length is NULL except for char, varchar, binary and varbinary, where it is an
        // empty value.
        if (size == 0 && type != t_char && type != t_varchar && type != t_binary && type != t_varbinary)
            return as.null();
        check_value_length(info, size);
        const auto* p = reader.take(size);
        if (type == t_char || type == t_varchar) return as.character(info, p, size);
        if (type == t_binary || type == t_varbinary) return as.other(hex(p, size));
        return as.other(display_bytelen(info, p, size));
    }
    if (is_ushortlen(type)) {
        const std::uint16_t size = reader.u16();
        if (size == 0xFFFF) return as.null();
        // A value longer than the column's declared max length is a protocol error.
        if (size > info.max_length)
            bad_type(type, "value of " + number(size) + " bytes is longer than its column's " + number(info.max_length));
        const auto* p = reader.take(size);
        return bytes_value(as, info, p, size);
    }
    if (type == t_image || type == t_text || type == t_ntext) {
        // pointer is the length of the text pointer, and zero means NULL; the pointer and an
        // 8-byte time stamp are then skipped.
        const std::uint8_t pointer = reader.u8();
        if (pointer == 0) return as.null();
        reader.skip(pointer + 8u);  // text pointer and time stamp
        const std::uint32_t size = reader.u32();
        // The length is checked against value_limit before any bytes are copied.
        if (size > reader.value_limit()) value_too_large(size);
        Bytes data;
        reader.append_to(data, size);
        return bytes_value(as, info, data.data(), data.size());
    }
    if (type == t_variant) {
        const std::uint32_t size = reader.u32();
        // A zero-length variant is NULL.
        if (size == 0) return as.null();
        return read_variant(as, reader, info, size);
    }
    protocol_error("unreadable value");
}

}  // namespace

SqlValue read_value(TokenReader& reader, const TypeInfo& info) {
    OwnValue as;
    return decode_value(as, reader, info);
}

SqlValue::Kind read_value_into(TokenReader& reader, const TypeInfo& info, std::string& out) {
    // out is cleared first because IntoBuffer appends UTF-16 text.
    out.clear();
    IntoBuffer as{out};
    return decode_value(as, reader, info);
}

void skip_value(TokenReader& reader, const TypeInfo& info) {
    const std::uint8_t type = info.type;
    // Follows decode_value's framing without decoding. Only the value limit is checked, for text,
    // image and PLP values, not the lengths each type allows. fixed >= 0 includes t_null, which
    // skips nothing.
    if (const int fixed = fixed_length(type); fixed >= 0) {
        reader.skip(static_cast<std::size_t>(fixed));
    } else if (info.plp) {
        read_plp(reader, nullptr);
    } else if (is_bytelen(type)) {
        // A zero length skips nothing, which covers both NULL and empty values.
        reader.skip(reader.u8());
    } else if (is_ushortlen(type)) {
        const std::uint16_t size = reader.u16();
        if (size != 0xFFFF) reader.skip(size);
    } else if (type == t_image || type == t_text || type == t_ntext) {
        const std::uint8_t pointer = reader.u8();
        if (pointer == 0) return;
        reader.skip(pointer + 8u);
        const std::uint32_t size = reader.u32();
        if (size > reader.value_limit()) value_too_large(size);
        reader.skip(size);
    } else if (type == t_variant) {
        // A variant is skipped as raw bytes, without reading its header.
        reader.skip(reader.u32());
    } else {
        protocol_error("unskippable value");
    }
}

}  // namespace vantrel::platform::tds
