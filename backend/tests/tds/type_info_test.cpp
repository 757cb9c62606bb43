// Every TDS data type's TYPE_INFO and value, read one byte per packet so that
// each field crosses a packet boundary, and skipped to the very same spot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hex.hpp"
#include "platform/tds/type_info.hpp"

namespace vantrel::platform::tds {
namespace {

// A reader over `bytes` handing out one byte per packet.
TokenReader byte_by_byte(const Bytes& bytes, std::size_t& at) {
    // The callback captures the bytes and the position by reference, so both must outlive the
    // reader; `at` is also how far the reader has pulled so far.
    return TokenReader([&bytes, &at](Bytes& into) {
        // A request for a packet past the last byte throws an io failure, not a protocol one, so
        // an over-read shows up as a different kind from the errors the malformed cases expect.
        if (at >= bytes.size()) throw StreamFailure(StreamFailure::Kind::io, "end of test bytes");
        // Each packet holds exactly one byte, so every multi-byte field, length prefix and chunk
        // is split across packets and the reader must join them.
        into.push_back(bytes[at++]);
        // True only with the packet that carries the last byte.
        return at == bytes.size();
    });
}

// One row of the table: the hex of a TYPE_INFO and of one value of that type, and what decoding
// that value must give.
struct TypeCase {
    const char* label;
    const char* type_info;  // hex, from the type byte
    const char* value;      // hex
    // Expected kind of the decoded value; rows for null values use null together with an empty
    // display.
    SqlValue::Kind kind;
    // Expected display() text, compared exactly.
    const char* display;
};

class TdsTypes : public ::testing::TestWithParam<TypeCase> {};

// Short aliases keep each table row below on one line.
constexpr auto text = SqlValue::Kind::text;
constexpr auto other = SqlValue::Kind::other;
constexpr auto null = SqlValue::Kind::null;

TEST_P(TdsTypes, ReadsAndSkipsExactlyOneValue) {
    const TypeCase& c = GetParam();
    // The trailing 0x99 is a sentinel: after reading or skipping, the next byte must be it, which
    // shows that exactly the value's bytes were consumed, no more and no fewer.
    const Bytes bytes = from_hex(std::string(c.type_info) + c.value + "99");
    // Each row runs twice, once decoding and once skipping, each on a fresh reader and position,
    // so both paths must agree on where the value ends.
    for (const bool skipping : {false, true}) {
        std::size_t at = 0;
        TokenReader reader = byte_by_byte(bytes, at);
        // Consumes the type byte and whatever lengths, precision, scale or other fields that type
        // carries, as held in the row's type_info.
        const TypeInfo info = read_type_info(reader);
        if (skipping) {
            // Skipping yields nothing to compare, so only the sentinel check below applies to it.
            skip_value(reader, info);
        } else {
            const SqlValue value = read_value(reader, info);
            EXPECT_EQ(value.kind(), c.kind);
            EXPECT_EQ(value.display(), c.display);
        }
        // Nothing follows the sentinel in `bytes`, so a reader that had already gone past it would
        // throw the io failure here instead of returning 0x99.
        EXPECT_EQ(reader.u8(), 0x99) << (skipping ? "skip" : "read") << " stopped at the wrong byte";
    }
}

// Each test name comes from the row's label, so labels must be unique and use only letters, digits
// and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, TdsTypes,
    ::testing::Values(
        TypeCase{"int1", "30", "ff", other, "255"},
        TypeCase{"bit", "32", "01", other, "1"},
        TypeCase{"int2", "34", "feff", other, "-2"},
        TypeCase{"int4", "38", "2a000000", other, "42"},
        TypeCase{"int8", "7f", "ffffffffffffffff", other, "-1"},
        TypeCase{"intn", "2604", "04feffffff", other, "-2"},
        TypeCase{"intn_null", "2608", "00", null, ""},
        TypeCase{"bitn", "6801", "0100", other, "0"},
        TypeCase{"flt8", "3e", "000000000000f83f", other, "1.5"},
        TypeCase{"flt4", "3b", "0000c03f", other, "1.5"},
        TypeCase{"money", "3c", "00000000983a0000", other, "1.5000"},
        TypeCase{"money4", "7a", "983a0000", other, "1.5000"},
        TypeCase{"datetime", "3d", "000000002c010000", other, "1900-01-01 00:00:01.000"},
        TypeCase{"smalldatetime", "3a", "01003c00", other, "1900-01-02 01:00:00"},
        TypeCase{"datetimen_null", "6f08", "00", null, ""},
        TypeCase{"decimal", "6a050a02", "050139300000", other, "123.45"},
        TypeCase{"numeric_negative", "6c050a02", "050039300000", other, "-123.45"},
        TypeCase{"decimal_null", "6a050a02", "00", null, ""},
        // 2^127: the magnitude alone, never negated as a signed 128-bit value.
        TypeCase{"decimal_magnitude_2_127", "6a112600", "1101" "000000000000000000000000000000" "80", other,
                 "170141183460469231731687303715884105728"},
        TypeCase{"money_smallest", "3c", "0000008000000000", other, "-922337203685477.5808"},
        TypeCase{"guid", "2410", "10" "33221100554477668899aabbccddeeff", other,
                 "00112233-4455-6677-8899-AABBCCDDEEFF"},
        TypeCase{"date", "28", "0345460b", other, "2024-01-01"},
        TypeCase{"date_null", "28", "00", null, ""},
        TypeCase{"time", "2903", "04c9dc3700", other, "01:01:01.001"},
        TypeCase{"datetime2", "2a07", "08001417c668" "45460b", other, "2024-01-01 12:30:00.0000000"},
        TypeCase{"datetimeoffset", "2b00", "08504600" "45460b" "3c00", other, "2024-01-01 05:00:00 +01:00"},
        TypeCase{"nvarchar", "e71000" "0904d00034", "04006800e900", text, "hé"},
        TypeCase{"nvarchar_null", "e71000" "0904d00034", "ffff", null, ""},
        TypeCase{"nchar_empty", "ef0200" "0904d00034", "0000", text, ""},
        TypeCase{"nvarchar_max_chunks_split_units", "e7ffff" "0904d00034",
                 "0600000000000000" "01000000" "68" "03000000" "003dd8" "02000000" "00de" "00000000", text, "h😀"},
        TypeCase{"nvarchar_max_unknown_length", "e7ffff" "0904d00034", "feffffffffffffff" "02000000" "6100" "00000000",
                 text, "a"},
        TypeCase{"nvarchar_max_null", "e7ffff" "0904d00034", "ffffffffffffffff", null, ""},
        TypeCase{"nvarchar_max_empty", "e7ffff" "0904d00034", "0000000000000000" "00000000", text, ""},
        TypeCase{"nvarchar_max_two_chunks_of_stated_length", "e7ffff" "0904d00034",
                 "0400000000000000" "02000000" "6100" "02000000" "6200" "00000000", text, "ab"},
        TypeCase{"varchar_cp1252", "a71000" "0904d00034", "02008041", text, "€A"},
        TypeCase{"varchar_utf8_collation", "a71000" "0904d00434", "0200c3a9", text, "é"},
        TypeCase{"char", "af0400" "0904d00034", "040061626320", text, "abc "},
        TypeCase{"varchar_max", "a7ffff" "0904d00034", "0200000000000000" "02000000" "6869" "00000000", text, "hi"},
        TypeCase{"varbinary", "a50800", "0200abcd", other, "0xABCD"},
        TypeCase{"binary", "ad0200", "02000102", other, "0x0102"},
        TypeCase{"varbinary_max_null", "a5ffff", "ffffffffffffffff", null, ""},
        TypeCase{"ntext", "63ffffff7f" "0904d00034",
                 "10" "00112233445566778899aabbccddeeff" "0000000000000000" "04000000" "6f006b00", text, "ok"},
        TypeCase{"text_null", "23ffffff7f" "0904d00034", "00", null, ""},
        TypeCase{"image", "22ffffff7f", "01" "aa" "0000000000000000" "01000000" "ff", other, "0xFF"},
        TypeCase{"xml", "f100", "0800000000000000" "08000000" "3c0061002f003e00" "00000000", text, "<a/>"},
        TypeCase{"xml_schema", "f101" "016400" "016f00" "0100" "7800", "0200000000000000" "02000000" "7800" "00000000",
                 text, "x"},
        TypeCase{"udt", "f0ffff" "016400" "017300" "017400" "0100" "6100", "0100000000000000" "01000000" "07" "00000000",
                 other, "0x07"},
        TypeCase{"variant_int", "62501f0000", "06000000" "3800" "07000000", other, "7"},
        TypeCase{"variant_nvarchar", "62501f0000", "0d000000" "e707" "0904d00034" "1000" "68006900", text, "hi"},
        TypeCase{"variant_null", "62501f0000", "00000000", null, ""},
        TypeCase{"nulltype", "1f", "", null, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// Short texts are decoded in one pass on the stack, long ones in place; both
// must give the same UTF-8, at any length around the switch.
TEST(Utf16Decoding, LongAndShortTextsRoundTrip) {
    const std::string pattern = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z: 1+1+1+2+1 units
    // Lengths in UTF-16 units bunched just below and above 2048, plus one far larger.
    for (const std::size_t units : {2040u, 2046u, 2047u, 2048u, 2049u, 2050u, 6000u}) {
        // Builds text of exactly `units` UTF-16 units: whole patterns while one more still fits,
        // then 'x' padding. For 2047, 341 patterns give 2046 units, a 342nd would reach 2052, so
        // one 'x' ends it at 2047; for 2040, exactly 340 patterns fit and no 'x' is added.
        std::string text;
        while (utf16_units(text) + 6 <= units) text += pattern;
        while (utf16_units(text) < units) text += 'x';
        const Bytes utf16 = utf8_to_utf16le(text);
        // Two bytes per unit confirms the builder reached the target length before the decoders
        // are judged.
        ASSERT_EQ(utf16.size(), units * 2);
        EXPECT_EQ(utf16le_to_utf8(utf16.data(), utf16.size()), text) << units << " units";
        std::string appended = "prefix:";
        // The appending form must leave the existing prefix in place and add the decoded text
        // after it.
        append_utf16le_as_utf8(utf16.data(), utf16.size(), appended);
        EXPECT_EQ(appended, "prefix:" + text) << units << " units";
        // A lone high surrogate and an odd last byte become U+FFFD either way.
        Bytes broken = utf16;
        broken.push_back(0x00);
        broken.push_back(0xD8);
        broken.push_back(0x41);
        // EF BF BD is U+FFFD in UTF-8, so each broken piece must yield one replacement while the
        // valid text before it stays unchanged.
        EXPECT_EQ(utf16le_to_utf8(broken.data(), broken.size()), text + "\xEF\xBF\xBD\xEF\xBF\xBD") << units;
    }
}

// Values a hostile or broken server may send: each is a protocol error that
// names the type, never a crash or a read outside the value.
struct MalformedCase {
    const char* label;
    const char* type_info;  // hex, from the type byte
    const char* value;      // hex
    // Only a substring of what() is compared, so the full error may carry more words around it.
    const char* message;    // part of the protocol error
};

class MalformedValues : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedValues, AreProtocolErrors) {
    const MalformedCase& c = GetParam();
    // Same sentinel layout as the table above, though here decoding must stop with an error before
    // reaching it.
    const Bytes bytes = from_hex(std::string(c.type_info) + c.value + "99");
    std::size_t at = 0;
    TokenReader reader = byte_by_byte(bytes, at);
    // Both calls sit inside the try because some rows, such as a bad precision, are already
    // refused by read_type_info and carry an empty value.
    try {
        const TypeInfo info = read_type_info(reader);
        read_value(reader, info);
        // Reached only if neither call threw.
        FAIL() << "read without an error";
    } catch (const StreamFailure& failure) {
        // An io failure, thrown by byte_by_byte when the reader runs past the end of the bytes, is
        // caught too but fails this check, so a read beyond the value is not taken for a proper
        // refusal.
        EXPECT_EQ(failure.kind, StreamFailure::Kind::protocol);
        EXPECT_THAT(failure.what(), ::testing::HasSubstr(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedValues,
    ::testing::Values(
        // A scale of 64 made 10^scale wrap to 0 (a division by zero).
        MalformedCase{"time_scale_64", "2940", "017600", "time scale 64 is outside 0 to 7"},
        MalformedCase{"datetime2_scale_8", "2a08", "08001417c66845460b", "datetime2 scale 8 is outside 0 to 7"},
        MalformedCase{"datetimeoffset_scale_255", "2bff", "00", "datetimeoffset scale 255"},
        // Shorter than the date (3 bytes) or the date and offset (5 bytes).
        MalformedCase{"datetime2_of_one_byte", "2a07", "0100", "datetime2 value of 1 bytes"},
        MalformedCase{"datetimeoffset_of_four_bytes", "2b07", "0401020304", "datetimeoffset value of 4 bytes"},
        MalformedCase{"time_longer_than_its_scale", "2900", "0401020304", "time value of 4 bytes"},
        MalformedCase{"date_of_two_bytes", "28", "020102", "date value of 2 bytes"},
        MalformedCase{"fltn_of_three_bytes", "6d08", "03010203", "float value of 3 bytes"},
        MalformedCase{"moneyn_of_two_bytes", "6e08", "020102", "money value of 2 bytes"},
        MalformedCase{"datetimn_of_two_bytes", "6f08", "020102", "datetime value of 2 bytes"},
        MalformedCase{"intn_of_three_bytes", "2608", "03010203", "int value of 3 bytes"},
        MalformedCase{"guid_of_two_bytes", "2410", "020102", "uniqueidentifier value of 2 bytes"},
        MalformedCase{"decimal_of_three_bytes", "6a050a02", "03010203", "decimal value of 3 bytes"},
        MalformedCase{"decimal_sign_byte_2", "6a050a02", "050239300000", "sign byte 2"},
        MalformedCase{"decimal_precision_0", "6a050000", "", "decimal precision 0 is outside 1 to 38"},
        MalformedCase{"numeric_precision_39", "6c112700", "", "numeric precision 39 is outside 1 to 38"},
        MalformedCase{"decimal_scale_above_precision", "6a050506", "", "scale 6 is larger than its precision 5"},
        MalformedCase{"fltn_declared_three_bytes", "6d03", "", "float length 3"},
        MalformedCase{"intn_declared_zero_bytes", "2600", "", "int length 0"},
        MalformedCase{"nvarchar_longer_than_declared", "e70400" "0904d00034", "0600610062006300", "longer than its column's 4"},
        // sql_variant carries its own base type and length.
        MalformedCase{"variant_float_of_no_bytes", "62501f0000", "02000000" "3e00", "float value of 0 bytes"},
        MalformedCase{"variant_int_of_two_bytes", "62501f0000", "04000000" "3800" "0700", "int value of 2 bytes"},
        MalformedCase{"variant_datetime2_scale_64", "62501f0000", "0b000000" "2a01" "40" "0102030405060708",
                      "datetime2 scale 64"},
        MalformedCase{"variant_decimal_negative_zero_bytes", "62501f0000", "04000000" "6a02" "0502", "decimal value of 0"},
        MalformedCase{"variant_of_intn", "62501f0000", "03000000" "2600" "07", "a type it cannot hold"},
        MalformedCase{"variant_missing_properties", "62501f0000", "05000000" "2a00" "010203", "0 property bytes"},
        MalformedCase{"variant_longer_than_its_column", "6210000000", "20000000", "longer than its column's 16"},
        MalformedCase{"variant_shorter_than_its_header", "62501f0000", "01000000" "38", "shorter than its header"},
        // PLP: the stated total is a claim, checked against what arrives.
        MalformedCase{"plp_claims_2_gib", "e7ffff" "0904d00034", "ffffff7f00000000" "02000000" "6100" "00000000",
                      "chunks hold 2 of its stated 2147483647 bytes"},
        MalformedCase{"plp_claims_more_than_2_gib", "e7ffff" "0904d00034", "0000008000000000" "02000000" "6100" "00000000",
                      "larger than 2 GiB"},
        MalformedCase{"plp_chunks_beyond_total", "e7ffff" "0904d00034", "0200000000000000" "04000000" "61006200" "00000000",
                      "more than its stated 2 bytes"},
        MalformedCase{"ntext_beyond_2_gib", "63ffffff7f" "0904d00034",
                      "10" "00112233445566778899aabbccddeeff" "0000000000000000" "00000080", "larger than 2 GiB"}),
    [](const auto& info) { return std::string(info.param.label); });

// A value of unknown length whose chunks never end: refused at the value
// limit, whether it is read or skipped.
TEST(TdsTypes, EndlessUnknownLengthValueStopsAtTheLimit) {
    // Runs once reading and once skipping, each with its own packet source and a counter starting
    // at zero.
    for (const bool skipping : {false, true}) {
        // The first packet: a TYPE_INFO followed by the same unknown-length marker the
        // nvarchar_max_unknown_length row uses.
        const Bytes head = from_hex("e7ffff" "0904d00034" "feffffffffffffff");
        std::size_t packets = 0;
        TokenReader reader(
            [&](Bytes& into) {
                // Post-increment makes only the first call return the head, and `packets` counts
                // every call.
                if (packets++ == 0) {
                    into.insert(into.end(), head.begin(), head.end());
                } else {
                    const Bytes chunk_length = from_hex("00010000");  // 256 bytes, again and again
                    into.insert(into.end(), chunk_length.begin(), chunk_length.end());
                    // The chunk's 256 payload bytes, all 0x41, follow its length in the same
                    // packet.
                    into.resize(into.size() + 256, 0x41);
                }
                // Never returns true, unlike byte_by_byte after its last byte, so nothing but the
                // value check can end the read.
                return false;
            },
            64 * 1024);
        const TypeInfo info = read_type_info(reader);
        try {
            if (skipping) {
                skip_value(reader, info);
            } else {
                read_value(reader, info);
            }
            FAIL() << "an endless value ended";
        } catch (const StreamFailure& failure) {
            EXPECT_EQ(failure.kind, StreamFailure::Kind::protocol);
            EXPECT_THAT(failure.what(), ::testing::HasSubstr("larger than 2 GiB"));
        }
        // With the head in the first packet and one 256-byte chunk in each later one, fewer than
        // 300 calls means the refusal came after at most 299 chunks, 76,544 payload bytes.
        EXPECT_LT(packets, 300u) << "read far past the limit";
    }
}

// The single byte 0x01 must be refused as a type; unlike the malformed cases, only the exception
// type is checked here, not its kind or message.
TEST(TdsTypes, UnknownTypeIsAProtocolError) {
    const Bytes bytes = from_hex("01");
    std::size_t at = 0;
    TokenReader reader = byte_by_byte(bytes, at);
    EXPECT_THROW(read_type_info(reader), StreamFailure);
}

TEST(TdsTypes, TableNameOfTextColumnsIsSkipped) {
    // A byte of 2, then two parts, each a two-byte little-endian length followed by that many
    // UTF-16 units (one, then two), then the sentinel; skipping must consume all of them.
    const Bytes bytes = from_hex("02" "0100" "6100" "0200" "62006300" "99");
    std::size_t at = 0;
    TokenReader reader = byte_by_byte(bytes, at);
    TypeInfo info;
    // 0x23 is the type byte of the text_null row above; every other field of info stays default,
    // so has_table_name must decide from the type alone.
    info.type = 0x23;
    ASSERT_TRUE(has_table_name(info));
    skip_table_name(reader);
    // Landing on 0x99 shows skip_table_name read every part and nothing beyond.
    EXPECT_EQ(reader.u8(), 0x99);
}

}  // namespace
}  // namespace vantrel::platform::tds
