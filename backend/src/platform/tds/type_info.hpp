#pragma once
// Reading TDS token streams: a byte reader that pulls packets on demand, and
// the TYPE_INFO of every TDS data type with its values (decoded or skipped).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/input_limits.hpp"
#include "platform/tds/sql_value.hpp"
#include "platform/tds/wire.hpp"

namespace vantrel::platform::tds {

// Internal failure of a token stream; caught at the client's boundary.
struct StreamFailure : std::runtime_error {
    enum class Kind { io, timed_out, protocol };
    StreamFailure(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
    Kind kind;
};

class TokenReader {
public:
    // Appends the payload of the next packet of the message to `into`; returns
    // true when that packet was the message's last. Throws StreamFailure.
    using Fetch = std::function<bool(Bytes& into)>;

    // `value_limit`: the most bytes one value may hold (tests make it small).
    explicit TokenReader(Fetch fetch, std::uint64_t value_limit = limits::value_bytes)
        : fetch_(std::move(fetch)), value_limit_(value_limit) {}

    void need(std::size_t count);
    bool at_end();  // every byte of the message consumed
    std::uint8_t u8() { need(1); return buffer_[pos_++]; }
    std::uint16_t u16() { need(2); auto v = read_u16(&buffer_[pos_]); pos_ += 2; return v; }
    std::uint32_t u32() { need(4); auto v = read_u32(&buffer_[pos_]); pos_ += 4; return v; }
    std::uint64_t u64() { need(8); auto v = read_u64(&buffer_[pos_]); pos_ += 8; return v; }
    // Pointer to count bytes, valid until the next read.
    const std::uint8_t* take(std::size_t count) { need(count); auto* p = &buffer_[pos_]; pos_ += count; return p; }
    // The same without consuming them.
    const std::uint8_t* peek(std::size_t count) { need(count); return &buffer_[pos_]; }
    void skip(std::size_t count);
    std::string b_varchar();   // one-byte unit count, UTF-16LE
    std::string us_varchar();  // two-byte unit count, UTF-16LE
    void append_to(Bytes& out, std::size_t count);
    std::uint64_t value_limit() const { return value_limit_; }

private:
    Fetch fetch_;
    std::uint64_t value_limit_;
    Bytes buffer_;
    std::size_t pos_ = 0;
    bool message_ended_ = false;
};

struct TypeInfo {
    std::uint8_t type = 0;
    std::uint32_t max_length = 0;
    std::uint8_t precision = 0;
    std::uint8_t scale = 0;
    bool plp = false;
    bool has_collation = false;
    std::uint8_t collation[5] = {0, 0, 0, 0, 0};
};

// "datetime2", "sql_variant": a type byte as protocol errors name it.
std::string type_name(std::uint8_t type);

// The TYPE_INFO after the type byte (which it reads too). Lengths, scales and
// precisions outside the protocol's ranges are protocol errors, as are values
// whose length their type does not allow.
TypeInfo read_type_info(TokenReader& reader);
// text, ntext and image columns carry their table name in COLMETADATA.
bool has_table_name(const TypeInfo& info);
void skip_table_name(TokenReader& reader);
// One value of a ROW (or a non-null value of an NBCROW).
SqlValue read_value(TokenReader& reader, const TypeInfo& info);
// The same value decoded into `out` (replaced), which the caller keeps from
// value to value: the UTF-8 of a text, the display form of another type.
SqlValue::Kind read_value_into(TokenReader& reader, const TypeInfo& info, std::string& out);
void skip_value(TokenReader& reader, const TypeInfo& info);

}  // namespace vantrel::platform::tds
