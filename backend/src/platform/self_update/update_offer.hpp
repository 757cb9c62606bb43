#pragma once
#include <string>

namespace vantrel::platform::self_update {

// One offered update, from a successful check until an install takes it.
// Moved, never copied: each offer is downloaded by one install at most.
struct UpdateOffer {
    std::string version;    // semantic-version text, as parsed and written out again
    std::string url;        // the package's https address
    std::string signature;  // Base64 of its minisign signature file

    UpdateOffer(std::string version_text, std::string package_url, std::string package_signature)
        : version(std::move(version_text)), url(std::move(package_url)), signature(std::move(package_signature)) {}
    UpdateOffer(UpdateOffer&&) = default;
    UpdateOffer& operator=(UpdateOffer&&) = default;
    UpdateOffer(const UpdateOffer&) = delete;
    UpdateOffer& operator=(const UpdateOffer&) = delete;
};

}  // namespace vantrel::platform::self_update
