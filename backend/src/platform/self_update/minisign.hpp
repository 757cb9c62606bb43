#pragma once
// Checks a package against a minisign signature with the configured public key.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/error.hpp"

namespace vantrel::platform::self_update {

// `signature_base64`: Base64 of a minisign signature file; `pubkey_base64`:
// Base64 of a minisign public-key file. Accepts the pre-hashed ("ED") and the
// legacy ("Ed") signature, and checks the global signature over the trusted comment.
Result<void> verify_minisign(std::span<const unsigned char> data, std::string_view signature_base64,
                             std::string_view pubkey_base64);

}  // namespace vantrel::platform::self_update
