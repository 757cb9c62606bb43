#pragma once
// Semantic versions (2.0.0) as the update feed writes them, with one or more
// leading lower-case "v"s tolerated. Offers are compared with this order only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform::self_update {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers
    std::vector<std::string> build;        // build metadata identifiers

    std::string to_string() const;
};

// Strips every leading "v", then parses the rest strictly; nullopt when it is not a version.
std::optional<Version> parse_version(std::string_view text);

// Negative, zero or positive. Build metadata breaks ties only between versions
// that are otherwise equal (no build metadata is lowest).
int compare_versions(const Version& left, const Version& right);

}  // namespace vantrel::platform::self_update
