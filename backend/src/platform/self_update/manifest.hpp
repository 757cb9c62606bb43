#pragma once
// The update manifest that the feed endpoint answers, and the choice of the
// package entry for this build.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/self_update/version.hpp"

namespace vantrel::platform::self_update {

struct PackageEntry {
    std::string url;
    std::string signature;  // Base64 of a minisign signature file
};

struct Manifest {
    Version version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::map<std::string, PackageEntry> platforms;  // empty: `everywhere` serves every key
    std::optional<PackageEntry> everywhere;
};

// The keys of this build, in the order they are tried.
const std::vector<std::string>& platform_keys();

// Reads the body of a 2xx answer; an error says why it is not a manifest.
Result<Manifest> read_manifest(std::string_view body);

// The first entry named by `keys`, or the top-level one of a manifest without platforms.
Result<PackageEntry> select_package(const Manifest& manifest, const std::vector<std::string>& keys);

}  // namespace vantrel::platform::self_update
