#pragma once
// TDS wire basics: packet header, little-endian fields, UTF-16LE text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform::tds {

using Bytes = std::vector<std::uint8_t>;

enum PacketType : std::uint8_t {
    packet_sql_batch = 0x01,
    packet_rpc = 0x03,
    packet_tabular_result = 0x04,
    packet_attention = 0x06,
    packet_login7 = 0x10,
    packet_prelogin = 0x12,
};

constexpr std::uint8_t status_end_of_message = 0x01;
constexpr std::size_t packet_header_size = 8;

enum EncryptOption : std::uint8_t {
    encrypt_off = 0x00,
    encrypt_on = 0x01,
    encrypt_not_supported = 0x02,
    encrypt_required = 0x03,
};

// Appends little-endian (and a few big-endian) fields.
class Writer {
public:
    Bytes& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) { append_le(v, 2); }
    void u16_be(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v >> 8));
        u8(static_cast<std::uint8_t>(v));
    }
    void u32(std::uint32_t v) { append_le(v, 4); }
    void u32_be(std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) u8(static_cast<std::uint8_t>(v >> shift));
    }
    void u64(std::uint64_t v) { append_le(v, 8); }
    void raw(const void* data, std::size_t size) {
        auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void raw(const Bytes& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // UTF-16LE code units of UTF-8 text, no length.
    void utf16(std::string_view utf8);
    // B_VARCHAR: one byte of UTF-16 unit count, then the units.
    void b_varchar(std::string_view utf8);
    // US_VARCHAR: two bytes of unit count, then the units.
    void us_varchar(std::string_view utf8);
    void patch_u32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

private:
    void append_le(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    Bytes bytes_;
};

// UTF-8 to UTF-16LE bytes; invalid UTF-8 becomes U+FFFD.
Bytes utf8_to_utf16le(std::string_view utf8);
std::size_t utf16_units(std::string_view utf8);
// UTF-16LE bytes to UTF-8; unpaired surrogates and an odd last byte become U+FFFD.
std::string utf16le_to_utf8(const std::uint8_t* data, std::size_t size);
void append_utf16le_as_utf8(const std::uint8_t* data, std::size_t size, std::string& out);
// Windows-1252 bytes (the usual single-byte collation) to UTF-8.
std::string cp1252_to_utf8(const std::uint8_t* data, std::size_t size);
// Keeps valid UTF-8, replaces each invalid sequence by U+FFFD.
std::string sanitize_utf8(const std::uint8_t* data, std::size_t size);

// One option of a PRELOGIN message and the message that lists them: the
// option table (token, offset, length), its terminator, then the data.
struct PreloginOption {
    std::uint8_t token;
    Bytes data;
};
Bytes encode_prelogin(const std::vector<PreloginOption>& options);

// Splits one message into packets of at most packet_size bytes (header included).
Bytes frame_message(PacketType type, const Bytes& payload, std::size_t packet_size);

inline std::uint16_t read_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint16_t read_u16_be(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t read_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t read_u64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(read_u32(p)) | (static_cast<std::uint64_t>(read_u32(p + 4)) << 32);
}

}  // namespace vantrel::platform::tds
