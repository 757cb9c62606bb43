/*
 * Renders a duration in the largest of s, ms, µs and ns that it reaches, with the remainder as a
 * decimal fraction whose trailing zeros are removed.
 */
#include "sql_cases/duration.hpp"

#include <cstdint>

namespace vantrel {
namespace {

std::string with_fraction(std::uint64_t total_ns, std::uint64_t unit_ns, int digits, const char* unit) {
    std::string text = std::to_string(total_ns / unit_ns);
    std::uint64_t rest = total_ns % unit_ns;
    if (rest != 0) {
        std::string fraction = std::to_string(rest);
        // Example: 1'500'000'000 ns in seconds leaves rest 500000000, nine digits with no padding,
        // trimmed to "5", giving "1.5s"; rest 5'000 in ms pads to "005000" and trims to "005".
        fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
        while (fraction.back() == '0') fraction.pop_back();
        text += '.';
        text += fraction;
    }
    text += unit;
    return text;
}

}  // namespace

std::string duration_text(std::chrono::nanoseconds elapsed) {
    // A negative duration is clamped to zero and prints "0ns".
    const std::uint64_t ns = elapsed.count() < 0 ? 0 : static_cast<std::uint64_t>(elapsed.count());
    if (ns >= 1'000'000'000) return with_fraction(ns, 1'000'000'000, 9, "s");
    if (ns >= 1'000'000) return with_fraction(ns, 1'000'000, 6, "ms");
    if (ns >= 1'000) return with_fraction(ns, 1'000, 3, "\xC2\xB5s");
    return std::to_string(ns) + "ns";
}

}  // namespace vantrel
