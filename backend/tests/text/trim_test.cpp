#include <gtest/gtest.h>

#include "text/trim.hpp"
#include "text/utf8.hpp"

namespace vantrel {
namespace {

struct TrimCase {
    const char* name;
    std::string input;
    std::string expected;
};

// gtest prints a parameter through PrintTo, so a failure shows the row's name instead of dumping
// its raw bytes.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesExactlyWhiteSpace) {
    EXPECT_EQ(trim_view(GetParam().input), GetParam().expected);
    EXPECT_EQ(trim(GetParam().input), GetParam().expected);
    // A string is blank exactly when trimming leaves nothing, so all three functions are held to
    // one expected value.
    EXPECT_EQ(is_blank(GetParam().input), GetParam().expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimTest,
    ::testing::Values(
        TrimCase{"empty", "", ""},
        TrimCase{"ascii_controls", "\t\n\v\f\r x \r\n", "x"},
        TrimCase{"nel_and_nbsp", "\xC2\x85\xC2\xA0x\xC2\xA0", "x"},
        TrimCase{"ogham", "\xE1\x9A\x80x\xE1\x9A\x80", "x"},
        TrimCase{"en_quad_to_hair_space", "\xE2\x80\x80\xE2\x80\x8Ax\xE2\x80\x85", "x"},
        TrimCase{"line_and_paragraph_separators", "\xE2\x80\xA8x\xE2\x80\xA9", "x"},
        TrimCase{"narrow_nbsp_math_space", "\xE2\x80\xAFx\xE2\x81\x9F", "x"},
        TrimCase{"ideographic_space_lead_paragraph_trail", "\xE3\x80\x80" "Ann\xE2\x80\xA9", "Ann"},
        TrimCase{"zero_width_space_stays", "\xE2\x80\x8B" "Ann ", "\xE2\x80\x8B" "Ann"},
        TrimCase{"word_joiner_stays", "\xE2\x81\xA0x", "\xE2\x81\xA0x"},
        TrimCase{"bom_stays", "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        TrimCase{"dagger_is_not_space", "x\xE2\x80\xA0", "x\xE2\x80\xA0"},
        TrimCase{"inner_space_kept", "  a b  ", "a b"},
        TrimCase{"only_spaces", " \xC2\xA0\xE3\x80\x80 ", ""},
        TrimCase{"blanks", "  note  ", "note"},
        TrimCase{"blank_lines_keep_inner_breaks", "\n\n first\n\n second \t\r\n", "first\n\n second"},
        TrimCase{"controls_without_the_property_stay", "\v\f\x1c", "\x1c"},  // U+001C has no White_Space
        TrimCase{"no_break_space", "\u00a0note\u00a0", "note"},
        TrimCase{"ideographic_and_line_separator", "\u3000\u2028note\u2029\u205f", "note"},
        TrimCase{"next_line_and_en_quad", "\u0085\u2000note\u200a\u202f\u1680", "note"},
        TrimCase{"zero_width_space_stays_at_both_ends", "\u200bnote\u200b", "\u200bnote\u200b"},
        TrimCase{"inner_no_break_space_stays", " a\u00a0b ", "a\u00a0b"},
        TrimCase{"only_white_space", " \t\r\n\u00a0\u3000", ""},
        TrimCase{"invalid_bytes_are_kept", "\xff note \xfe", "\xff note \xfe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CountCodePoints, CountsEachCharacterOnce) {
    EXPECT_EQ(count_code_points("abc"), 3u);
    // Nine bytes forming one sequence each of two, three and four bytes count as three code
    // points, not nine.
    EXPECT_EQ(count_code_points("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 3u);
}

TEST(Utf8IsValid, RejectsMalformedSequences) {
    EXPECT_TRUE(utf8::is_valid("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    // 0xFF never appears in UTF-8.
    EXPECT_FALSE(utf8::is_valid("\xFF"));
    EXPECT_FALSE(utf8::is_valid("\xC0\xAF"));          // overlong
    EXPECT_FALSE(utf8::is_valid("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(utf8::is_valid("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(utf8::is_valid("\xE2\x82"));          // cut short
}

}  // namespace
}  // namespace vantrel
