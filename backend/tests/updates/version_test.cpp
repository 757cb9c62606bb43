/*
 * Table-driven checks of the version parser and comparator. Each parse case passes text to
 * parse_version and either expects a refusal or expects to_string to write back the given
 * canonical form. Each order case parses two accepted strings and asserts that compare_versions
 * orders them both ways round. Any number of leading lowercase v's is dropped. An uppercase V, a
 * missing or extra core number, leading zeros, empty identifiers, whitespace, a non-numeric part
 * and an overflowing number are all refused.
 */
#include <gtest/gtest.h>

#include "platform/self_update/version.hpp"

namespace vantrel::platform::self_update {
namespace {

struct ParseCase {
    const char* text;
    const char* written;  // nullptr: not a version
};

class VersionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(VersionParse, ReadsOrRefuses) {
    auto parsed = parse_version(GetParam().text);
    if (GetParam().written == nullptr) {
        EXPECT_FALSE(parsed.has_value()) << GetParam().text;
    } else {
        // ASSERT rather than EXPECT, since the next line dereferences parsed.
        ASSERT_TRUE(parsed.has_value()) << GetParam().text;
        EXPECT_EQ(parsed->to_string(), GetParam().written);
    }
}

// The major number 18446744073709551616 is one past the 64-bit unsigned range, so that case checks
// that overflow is refused rather than wrapped. The cases 01.2.3 and 1.2.3-01 show that leading
// zeros are refused both in the core and in numeric pre-release identifiers.
INSTANTIATE_TEST_SUITE_P(Table, VersionParse,
                         ::testing::Values(ParseCase{"1.2.0", "1.2.0"}, ParseCase{"v1.2.0", "1.2.0"},
                                           ParseCase{"vvv1.2.0", "1.2.0"},
                                           ParseCase{"1.0.1-beta.1+exp.sha.5114f85", "1.0.1-beta.1+exp.sha.5114f85"},
                                           ParseCase{"1.0.0-alpha-1", "1.0.0-alpha-1"},
                                           ParseCase{"1.0.0+001", "1.0.0+001"}, ParseCase{"V1.2.0", nullptr},
                                           ParseCase{"1.2", nullptr}, ParseCase{"1.2.3.4", nullptr},
                                           ParseCase{"01.2.3", nullptr}, ParseCase{"1.2.3-01", nullptr},
                                           ParseCase{"1.2.3-", nullptr}, ParseCase{"1.2.3-a..b", nullptr},
                                           ParseCase{"1.2.3+", nullptr}, ParseCase{" 1.2.3", nullptr},
                                           ParseCase{"1.2.x", nullptr}, ParseCase{"", nullptr},
                                           ParseCase{"18446744073709551616.0.0", nullptr}));

struct OrderCase {
    const char* lower;
    const char* higher;
};

class VersionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VersionOrder, LowerBeforeHigher) {
    auto lower = parse_version(GetParam().lower);
    auto higher = parse_version(GetParam().higher);
    ASSERT_TRUE(lower && higher);
    // Checking both directions means a comparator that returns the same sign whatever the argument
    // order cannot pass.
    EXPECT_LT(compare_versions(*lower, *higher), 0) << GetParam().lower << " < " << GetParam().higher;
    EXPECT_GT(compare_versions(*higher, *lower), 0) << GetParam().higher << " > " << GetParam().lower;
}

// The Semantic Versioning precedence examples, the offers against 1.0.0, and build metadata last.
INSTANTIATE_TEST_SUITE_P(Table, VersionOrder,
                         ::testing::Values(OrderCase{"0.9.0", "1.0.0"}, OrderCase{"1.0.0", "1.0.1"},
                                           OrderCase{"1.0.0", "1.0.1-beta.1"}, OrderCase{"1.0.0-rc.1", "1.0.0"},
                                           OrderCase{"1.9.0", "1.10.0"}, OrderCase{"1.0.0-alpha", "1.0.0-alpha.1"},
                                           OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                                           OrderCase{"1.0.0-alpha.beta", "1.0.0-beta"},
                                           OrderCase{"1.0.0-beta.2", "1.0.0-beta.11"},
                                           OrderCase{"1.0.0-beta.11", "1.0.0-rc.1"}, OrderCase{"1.0.0", "1.0.0+build"},
                                           OrderCase{"1.0.0+build.2", "1.0.0+build.10"},
                                           OrderCase{"1.0.0-rc.1+zzz", "1.0.0"}, OrderCase{"1.0.0+zzz", "1.0.1"}));

// The first pair shows that the v prefix leaves no trace in comparison. The second shows that
// identical build metadata ties, even though differing build metadata does order versions in the
// table above.
TEST(VersionOrder, EqualVersionsCompareEqual) {
    EXPECT_EQ(compare_versions(*parse_version("v1.0.0"), *parse_version("1.0.0")), 0);
    EXPECT_EQ(compare_versions(*parse_version("1.0.0-rc.1+b"), *parse_version("1.0.0-rc.1+b")), 0);
}

}  // namespace
}  // namespace vantrel::platform::self_update
