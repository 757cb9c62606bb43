/*
 * Checks that parse_content_length accepts a decimal 64-bit count with at most one leading plus
 * and surrounding white space, and returns nullopt for anything else. Also checks that status_text
 * puts the standard reason phrase after a known status code.
 */
#include <gtest/gtest.h>

#include "platform/self_update/http_client.hpp"
#include "platform/self_update/http_status.hpp"

namespace vantrel::platform::self_update {
namespace {

struct LengthCase {
    const char* header_value;
    std::optional<std::uint64_t> length;
};

class ContentLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ContentLength, DecimalUnsigned64WithOptionalPlus) {
    EXPECT_EQ(parse_content_length(GetParam().header_value), GetParam().length) << GetParam().header_value;
}

// The largest accepted row is UINT64_MAX itself; one more overflows and gives nullopt.
INSTANTIATE_TEST_SUITE_P(Table, ContentLength,
                         ::testing::Values(LengthCase{" 1000\r\n", 1000}, LengthCase{"+1000", 1000},
                                           LengthCase{"0", 0}, LengthCase{"18446744073709551615", UINT64_MAX},
                                           LengthCase{"18446744073709551616", std::nullopt},
                                           LengthCase{"-1000", std::nullopt}, LengthCase{"++1", std::nullopt},
                                           LengthCase{"+", std::nullopt}, LengthCase{"1000abc", std::nullopt},
                                           LengthCase{"10 00", std::nullopt}, LengthCase{"", std::nullopt}));

TEST(StatusText, StandardReasonPhrases) {
    EXPECT_EQ(status_text(404), "404 Not Found");
    EXPECT_EQ(status_text(500), "500 Internal Server Error");
    EXPECT_EQ(status_text(503), "503 Service Unavailable");
    // A code with no known phrase, such as 599, comes back as the bare number.
    EXPECT_EQ(status_text(599), "599");
}

}  // namespace
}  // namespace vantrel::platform::self_update
