#pragma once
// Name resolution that a caller can give up on. A running getaddrinfo cannot
// be cancelled, so each lookup runs on a detached thread of its own; when the
// caller's deadline passes it stops waiting and the thread finishes alone.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace vantrel::platform {

struct ResolvedAddress {
    std::string ip;  // "127.0.0.1", "::1"
    std::uint16_t port = 0;
};

// Blocks until the lookup ends; may never return (a silent name server).
using Resolver = std::function<Result<std::vector<ResolvedAddress>>(const std::string& host, const std::string& port)>;

// The system's resolver (getaddrinfo, TCP addresses of either family).
Result<std::vector<ResolvedAddress>> system_resolve(const std::string& host, const std::string& port);

// The resolver's answer, or none when `deadline` passed first.
std::optional<Result<std::vector<ResolvedAddress>>> resolve_until(const Resolver& resolver, const std::string& host,
                                                                  const std::string& port,
                                                                  std::chrono::steady_clock::time_point deadline);

}  // namespace vantrel::platform
