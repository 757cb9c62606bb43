#pragma once
// A parser for absolute URLs that follows the WHATWG URL Standard's basic URL
// parser (no base URL, no state override) and its serialiser. Used to check
// links before they go to the browser, where the browser's own reading of
// the text is what counts.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel::platform::url {

struct Ipv4Address {
    std::uint32_t value = 0;
};
struct Ipv6Address {
    std::array<std::uint16_t, 8> pieces{};
};
// A domain, an opaque host (non-special schemes) or the empty host, as text.
using Host = std::variant<std::string, Ipv4Address, Ipv6Address>;

struct Url {
    std::string scheme;
    std::string username;
    std::string password;
    std::optional<Host> host;
    std::optional<std::uint16_t> port;
    bool has_opaque_path = false;
    std::string opaque_path;        // when has_opaque_path
    std::vector<std::string> path;  // otherwise: the segments
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool is_special() const;
    // The serialised form ("href").
    std::string href() const;
};

// Parses UTF-8 text as an absolute URL; nothing when it is not one.
std::optional<Url> parse(std::string_view input);

std::string serialize_host(const Host& host);

}  // namespace vantrel::platform::url
