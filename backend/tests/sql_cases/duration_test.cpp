/*
 * Tests that duration_text prints a duration in the largest unit it reaches, from seconds down to
 * nanoseconds, with an exact decimal fraction and trailing zeros dropped. For example, 12,345,600
 * ns gives "12.3456ms", 999,999,999 ns stays in milliseconds, 2,000,000,000 ns prints "2s" with no
 * point, and 0 gives "0ns".
 */
#include <gtest/gtest.h>

#include "sql_cases/duration.hpp"

namespace vantrel {
namespace {

using std::chrono::nanoseconds;

struct DurationCase {
    long long ns;
    const char* expected;
};

void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.ns; }

class DurationTextTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTextTest, LargestUnitWithExactFraction) {
    EXPECT_EQ(duration_text(nanoseconds(GetParam().ns)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DurationTextTest,
    ::testing::Values(DurationCase{1'500'000'000, "1.5s"}, DurationCase{2'000'000'000, "2s"},
                      DurationCase{12'345'600, "12.3456ms"}, DurationCase{870, "870ns"},
                      DurationCase{0, "0ns"}, DurationCase{1'000, "1\xC2\xB5s"},
                      DurationCase{1'001, "1.001\xC2\xB5s"}, DurationCase{1'000'001, "1.000001ms"},
                      DurationCase{61'000'000'007, "61.000000007s"}, DurationCase{999'999'999, "999.999999ms"}));

}  // namespace
}  // namespace vantrel
