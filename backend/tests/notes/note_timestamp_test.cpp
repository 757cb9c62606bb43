/*
 * Checks two helpers with parameter tables: trim_view, which removes characters with the Unicode
 * White_Space property from both ends of UTF-8 text, and format_note_timestamp, which writes a UTC
 * time as RFC 3339 with "+00:00". The stamp tests pin the fraction rule (none, or 3, 6 or 9
 * digits, the shortest that is exact) and show that comparing the texts byte by byte gives the
 * same order as comparing the times.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "notes/note_timestamp.hpp"
#include "text/trim.hpp"

namespace vantrel {
namespace {

struct TrimCase {
    const char* name;
    std::string input;
    std::string expected;
};

class TrimWhiteSpace : public ::testing::TestWithParam<TrimCase> {};

// Trimming follows the White_Space property: \v and \f go, U+001C stays, and U+200B and the byte
// order mark stay. Bytes that are not valid UTF-8 stop the trimming like any other character, so
// the blanks next to them are kept.
TEST_P(TrimWhiteSpace, RemovesOnlyWhiteSpaceAtTheEnds) {
    EXPECT_EQ(trim_view(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimWhiteSpace,
    ::testing::Values(
        TrimCase{"Blanks", "  note  ", "note"},
        TrimCase{"BlankLinesKeepInnerBreaks", "\n\n first\n\n second \t\r\n", "first\n\n second"},
        TrimCase{"AsciiControlsOfTheProperty", "\v\f\x1c", "\x1c"},  // U+001C has no White_Space
        TrimCase{"NoBreakSpace", "\u00a0note\u00a0", "note"},
        TrimCase{"IdeographicAndLineSeparator", "\u3000\u2028note\u2029\u205f", "note"},
        TrimCase{"NextLineAndEnQuad", "\u0085\u2000note\u200a\u202f\u1680", "note"},
        TrimCase{"ZeroWidthSpaceStays", "\u200bnote\u200b", "\u200bnote\u200b"},
        TrimCase{"ByteOrderMarkStays", "\ufeffnote", "\ufeffnote"},
        TrimCase{"InnerNoBreakSpaceStays", " a\u00a0b ", "a\u00a0b"},
        TrimCase{"OnlyWhiteSpace", " \t\r\n\u00a0\u3000", ""},
        TrimCase{"Empty", "", ""},
        TrimCase{"InvalidBytesAreKept", "\xff note \xfe", "\xff note \xfe"}),
    [](const auto& info) { return std::string(info.param.name); });

using std::chrono::sys_days;
using namespace std::chrono_literals;

struct StampCase {
    const char* name;
    std::chrono::system_clock::time_point when;
    std::string expected;
};

class NoteTimestamp : public ::testing::TestWithParam<StampCase> {};

// The fraction uses the shortest exact group of three digits, with trailing zeros kept inside the
// group: 250 ms gives ".250", 1500 us gives ".001500" because milliseconds cannot express it, and
// 100 ns needs all nine digits.
TEST_P(NoteTimestamp, WritesRfc3339WithTheShortestExactFraction) {
    auto text = format_note_timestamp(GetParam().when);
    ASSERT_TRUE(text) << text.error().outermost();
    EXPECT_EQ(text.value(), GetParam().expected);
}

// A leap day checks the calendar conversion on a date that exists only in leap years.
constexpr auto kDay = sys_days{std::chrono::year{2024} / 2 / 29};

INSTANTIATE_TEST_SUITE_P(
    Table, NoteTimestamp,
    ::testing::Values(
        StampCase{"WholeSecond", kDay + 13h + 5min + 9s, "2024-02-29T13:05:09+00:00"},
        StampCase{"QuarterSecond", kDay + 250ms, "2024-02-29T00:00:00.250+00:00"},
        StampCase{"OneMillisecond", kDay + 23h + 59min + 59s + 1ms, "2024-02-29T23:59:59.001+00:00"},
        StampCase{"Microseconds", kDay + 1500us, "2024-02-29T00:00:00.001500+00:00"},
        StampCase{"HundredNanosecondTicks", kDay + 100ns, "2024-02-29T00:00:00.000000100+00:00"},
        StampCase{"NineDigits", kDay + 123456789ns, "2024-02-29T00:00:00.123456789+00:00"},
        StampCase{"Epoch", std::chrono::system_clock::time_point{}, "1970-01-01T00:00:00+00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Byte order works because "+" sorts before "." and before "0": "...00+00:00" comes before
// "...00.000000001+00:00", and ".120+" comes before ".120001+". At the last step, "00.999999999"
// comes before "01" at the second digit of the seconds.
TEST(NoteTimestampOrder, TextOrderFollowsTimeOrder) {
    const std::chrono::system_clock::time_point times[] = {kDay, kDay + 1ns, kDay + 1us, kDay + 1ms, kDay + 100ms,
                                                           kDay + 120ms, kDay + 120001us, kDay + 999999999ns,
                                                           kDay + 1s};
    for (std::size_t i = 1; i < std::size(times); ++i) {
        const auto earlier = format_note_timestamp(times[i - 1]).value();
        const auto later = format_note_timestamp(times[i]).value();
        EXPECT_LT(earlier, later);
    }
}

// Even one nanosecond before 1970 is refused, not written as a negative or wrapped time.
TEST(NoteTimestampOrder, BeforeTheEpochIsAnError) {
    EXPECT_FALSE(format_note_timestamp(std::chrono::system_clock::time_point{} - 1ns));
}

}  // namespace
}  // namespace vantrel
