#pragma once
// Host parsing of the URL Standard: IPv6 in brackets, opaque hosts of
// non-special schemes, and domains (IDNA, then IPv4 when they end in a number).
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/url.hpp"

namespace vantrel::platform::url {

std::optional<Host> parse_host(std::u32string_view input, bool is_opaque);

std::optional<Ipv6Address> parse_ipv6(std::u32string_view input);
// Nothing on failure; the domain is ASCII after IDNA.
std::optional<Ipv4Address> parse_ipv4(std::string_view input);
bool ends_in_a_number(std::string_view domain);

// UTS #46 ToASCII with the URL Standard's settings (not strict).
std::optional<std::string> domain_to_ascii(const std::string& domain);

}  // namespace vantrel::platform::url
