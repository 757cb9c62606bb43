// The URL serialiser and the host serialiser.
#include <charconv>

#include "platform/url/url.hpp"

namespace vantrel::platform::url {
namespace {

// Writes the digits with no leading zeros, in lowercase for base 16. Sixteen bytes fit any 32-bit
// unsigned value, which takes at most 10 decimal or 8 hex digits.
void append_number(std::string& out, unsigned value, int base = 10) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    out.append(digits, end);
}

std::string serialize_ipv6(const Ipv6Address& address) {
    const auto& pieces = address.pieces;
    // The first longest run of two or more zero pieces is compressed.
    int compress = -1, best = 1;
    for (int i = 0; i < 8;) {
        if (pieces[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && pieces[end] == 0) ++end;
        if (end - i > best) {
            best = end - i;
            compress = i;
        }
        i = end;
    }
    std::string out = "[";
    bool ignore_zero = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore_zero && pieces[i] == 0) continue;
        ignore_zero = false;
        // Each earlier piece already wrote its trailing ':', so one more makes "::"; at piece 0
        // both colons are needed. The zero pieces after it are then skipped, so the example above
        // gives [1:0:0:2::3].
        if (compress == i) {
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        append_number(out, pieces[i], 16);
        if (i != 7) out += ':';
    }
    return out + "]";
}

}  // namespace

std::string serialize_host(const Host& host) {
    if (const auto* text = std::get_if<std::string>(&host)) return *text;
    if (const auto* v6 = std::get_if<Ipv6Address>(&host)) return serialize_ipv6(*v6);
    // Dotted decimal with the high byte first: 0x0A000001 gives 10.0.0.1.
    const std::uint32_t n = std::get<Ipv4Address>(host).value;
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        append_number(out, (n >> shift) & 0xFF);
        if (shift > 0) out += '.';
    }
    return out;
}

std::string Url::href() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += '@';
        }
        out += serialize_host(*host);
        if (port) {
            out += ':';
            append_number(out, *port);
        }
    }
    if (has_opaque_path) {
        out += opaque_path;
    } else {
        // Without a host, a path starting with an empty segment would begin with "//" and read
        // back as an authority; the "/." prefix keeps it a path.
        if (!host && path.size() > 1 && path[0].empty()) out += "/.";
        for (const auto& segment : path) out += "/" + segment;
    }
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

}  // namespace vantrel::platform::url
