#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error.hpp"

namespace vantrel::platform {

// Decodes one brotli stream (RFC 7932) whole.
Result<std::string> brotli_decompress(const std::uint8_t* data, std::size_t size);

}  // namespace vantrel::platform
