#pragma once
// HTTPS GET with libcurl: certificate checks always on, https only (redirects
// included), the body handed over piece by piece as it arrives.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "platform/input_limits.hpp"

namespace vantrel::platform::self_update {

struct HttpClientOptions {
    std::string user_agent;
    // Test-only: trust this CA file instead of the system's trust store.
    std::optional<std::filesystem::path> ca_file;
    // A request during which the server sends nothing this long fails.
    std::chrono::milliseconds idle_limit = limits::update_read_idle;
};

// One received piece and the Content-Length of the answer, when it had a usable
// one; answering false ends the transfer (get() then fails).
using BodyPieceHandler = std::function<bool(std::span<const unsigned char> piece, std::optional<std::uint64_t> total)>;

// Content-Length as a decimal unsigned 64-bit number, a leading "+" allowed.
std::optional<std::uint64_t> parse_content_length(std::string_view value);

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options);

    // The answer's status code. The body reaches `on_piece` only for a 2xx status;
    // any other status ends the transfer before the body. Transport failures are errors,
    // among them a server that sends nothing for the idle limit.
    Result<long> get(const std::string& url, const std::string& accept, const BodyPieceHandler& on_piece) const;

private:
    HttpClientOptions options_;
};

}  // namespace vantrel::platform::self_update
