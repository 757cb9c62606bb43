#include "platform/url/host.hpp"

#include <idn2.h>

#include <memory>
#include <string_view>

#include "platform/url/percent_encode.hpp"
#include "text/utf8.hpp"

namespace vantrel::platform::url {
namespace {

bool is_forbidden_host_code_point(char32_t c) {
    switch (c) {
        case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<':
        case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
            return true;
        default:
            return false;
    }
}

bool is_forbidden_domain_code_point(char32_t c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Plain ASCII without a label that starts with "xn--" needs no IDNA: lower-casing is the same.
bool needs_idna(std::string_view domain) {
    for (const char c : domain)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    std::size_t start = 0;
    while (start <= domain.size()) {
        const std::size_t dot = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, dot - start);
        if (label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' &&
            label[3] == '-')
            return true;
        start = dot + 1;
    }
    return false;
}

std::optional<Host> parse_opaque_host(std::u32string_view input) {
    for (const char32_t c : input)
        if (is_forbidden_host_code_point(c)) return std::nullopt;
    return Host(percent_encode(input, EncodeSet::C0Control));
}

// UTS #46 maps the ideographic and full-width full stops to '.'; doing that first lets
// a domain that is ASCII apart from them take the path without libidn2, whose
// IDNA2008 hyphen rules would refuse labels such as "-" that the standard allows.
std::string map_full_stops(const std::string& domain) {
    static constexpr std::string_view kStops[] = {"\u3002", "\uFF0E", "\uFF61"};
    std::string out;
    out.reserve(domain.size());
    for (std::size_t i = 0; i < domain.size();) {
        bool mapped = false;
        for (const auto stop : kStops)
            if (std::string_view(domain).substr(i, stop.size()) == stop) {
                out += '.';
                i += stop.size();
                mapped = true;
                break;
            }
        if (!mapped) out += domain[i++];
    }
    return out;
}

}  // namespace

std::optional<std::string> domain_to_ascii(const std::string& domain) {
    std::string ascii = map_full_stops(domain);
    if (!needs_idna(ascii)) {
        for (char& c : ascii) c = ascii_lower(c);
    } else {
        // Non-transitional UTS #46 processing without the STD3 rules; libidn2 also
        // checks joiners and bidi rules, and round-trips "xn--" labels.
        uint8_t* output = nullptr;
        const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(domain.c_str()), &output,
                                      IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
        std::unique_ptr<uint8_t, decltype(&idn2_free)> owned(output, &idn2_free);
        if (rc != IDN2_OK || output == nullptr) return std::nullopt;
        ascii = reinterpret_cast<const char*>(output);
    }
    if (ascii.empty()) return std::nullopt;
    return ascii;
}

std::optional<Host> parse_host(std::u32string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::nullopt;
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return Host(*address);
    }
    if (is_opaque) return parse_opaque_host(input);

    std::string bytes;
    for (const char32_t c : input) utf8::append(bytes, c);
    const std::string domain = utf8::to_valid_lossy(percent_decode(bytes));
    // A NUL would end the text early for libidn2; it is forbidden anyway.
    if (domain.find('\0') != domain.npos) return std::nullopt;
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::nullopt;
    for (const char c : *ascii)
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
    if (ends_in_a_number(*ascii)) {
        auto address = parse_ipv4(*ascii);
        if (!address) return std::nullopt;
        return Host(*address);
    }
    return Host(std::move(*ascii));
}

}  // namespace vantrel::platform::url
