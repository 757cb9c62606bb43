/*
 * Parses semantic-version text into a Version, orders two versions, and writes one back as text.
 * Parsing peels the text from the right: build metadata after the first '+', then pre-release
 * after the first '-', then exactly three numeric core parts. Ordering compares the core
 * numerically, ranks a pre-release below the release, then compares pre-release and finally build
 * identifiers one by one, each numeric identifier by value.
 */
#include "platform/self_update/version.hpp"

#include <algorithm>
#include <charconv>

namespace vantrel::platform::self_update {
namespace {

bool is_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Leading zeros are refused ("01"), and from_chars reports an error for values beyond the 64-bit
// range, so a 21-digit core part fails.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Always yields at least one part: "" gives {""} and "1..2" gives {"1", "", "2"}; the empty parts
// are what callers reject through is_identifier.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// Numeric identifiers rank below alphanumeric ones and compare by value.
int compare_identifier(const std::string& left, const std::string& right) {
    bool left_numeric = is_digits(left);
    bool right_numeric = is_digits(right);
    if (left_numeric && right_numeric) {
        // Stripping leading zeros lets any length of digits compare without overflow: "9" against
        // "10" gives lengths 1 and 2, so -1.
        auto significant = [](const std::string& digits) {
            std::size_t first = digits.find_first_not_of('0');
            return first == std::string::npos ? std::string_view() : std::string_view(digits).substr(first);
        };
        std::string_view a = significant(left);
        std::string_view b = significant(right);
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        if (int c = a.compare(b); c != 0) return c < 0 ? -1 : 1;
        // Equal values with different leading zeros (build metadata only): keep the order total.
        if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
        return 0;
    }
    if (left_numeric != right_numeric) return left_numeric ? -1 : 1;
    // Alphanumeric identifiers compare byte by byte, so upper-case letters sort before lower-case
    // ones ("RC" before "rc").
    int c = left.compare(right);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare_identifiers(const std::vector<std::string>& left, const std::vector<std::string>& right) {
    std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (int c = compare_identifier(left[i], right[i]); c != 0) return c;
    }
    // When one list is a prefix of the other, the shorter ranks lower: "rc" before "rc.1".
    if (left.size() == right.size()) return 0;
    return left.size() < right.size() ? -1 : 1;
}

std::string join_dots(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += '.';
        text += part;
    }
    return text;
}

}  // namespace

// Example: "v1.2.3-rc-1.4+b.007" loses the "v", takes build {"b", "007"}, then pre-release from
// the first '-' as {"rc-1", "4"}, leaving core "1.2.3". An empty identifier anywhere, as in
// "1.2.3-", fails.
std::optional<Version> parse_version(std::string_view text) {
    while (!text.empty() && text.front() == 'v') text.remove_prefix(1);

    Version version;
    std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        for (auto part : split_dots(text.substr(plus + 1))) {
            if (!is_identifier(part)) return std::nullopt;
            version.build.emplace_back(part);
        }
        text = text.substr(0, plus);
    }
    std::size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        for (auto part : split_dots(text.substr(dash + 1))) {
            if (!is_identifier(part)) return std::nullopt;
            // Numeric pre-release identifiers may not have leading zeros, while build identifiers
            // such as "007" are accepted.
            if (is_digits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
            version.pre_release.emplace_back(part);
        }
        text = text.substr(0, dash);
    }
    auto core = split_dots(text);
    if (core.size() != 3) return std::nullopt;
    auto major = parse_number(core[0]);
    auto minor = parse_number(core[1]);
    auto patch = parse_number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

int compare_versions(const Version& left, const Version& right) {
    if (left.major != right.major) return left.major < right.major ? -1 : 1;
    if (left.minor != right.minor) return left.minor < right.minor ? -1 : 1;
    if (left.patch != right.patch) return left.patch < right.patch ? -1 : 1;
    bool left_pre = !left.pre_release.empty();
    bool right_pre = !right.pre_release.empty();
    // A pre-release ranks below the release it precedes: 1.0.0-rc.1 is lower than 1.0.0.
    if (left_pre != right_pre) return left_pre ? -1 : 1;
    if (int c = compare_identifiers(left.pre_release, right.pre_release); c != 0) return c;
    return compare_identifiers(left.build, right.build);
}

// Writes the normalised form without any leading "v": parsing "vv1.2.3" and writing it back gives
// "1.2.3".
std::string Version::to_string() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty()) text += "-" + join_dots(pre_release);
    if (!build.empty()) text += "+" + join_dots(build);
    return text;
}

}  // namespace vantrel::platform::self_update
