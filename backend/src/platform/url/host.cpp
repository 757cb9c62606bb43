/*
 * Turns the host text of a URL into a Host. Bracketed text is read as IPv6. Opaque hosts of
 * non-special schemes are only checked for forbidden code points and percent-encoded. Any other
 * host is percent-decoded, mapped to ASCII by domain_to_ascii, checked for forbidden domain code
 * points, and read as IPv4 when its last label is a number. domain_to_ascii skips ICU for plain
 * ASCII text with no "xn--" label and just lower-cases it; otherwise it runs UTS #46 ToASCII
 * through one lazily opened ICU object that all calls share. Every failure gives nothing rather
 * than a partial host.
 */
#include "platform/url/host.hpp"

#include <unicode/uidna.h>

#include <cstdint>

#include <memory>
#include <string_view>

#include "platform/url/percent_encode.hpp"
#include "text/utf8.hpp"

namespace vantrel::platform::url {
namespace {

// These code points are refused in every host, opaque or not; '%' is absent, so an opaque host may
// keep its percent escapes.
bool is_forbidden_host_code_point(char32_t c) {
    switch (c) {
        case 0x00: case 0x09: case 0x0A: case 0x0D: case ' ': case '#': case '/': case ':': case '<':
        case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
            return true;
        default:
            return false;
    }
}

// Domains also refuse C0 controls, '%' and DEL. The check runs after decoding, so "a%2541" decodes
// to "a%41" and fails on its '%'.
bool is_forbidden_domain_code_point(char32_t c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Only A–Z change; bytes of 0x80 and above pass through unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Plain ASCII without a label that starts with "xn--" needs no IDNA: lower-casing is the same.
bool needs_idna(std::string_view domain) {
    // Any non-ASCII byte needs ICU mapping.
    for (const char c : domain)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    // The loop runs while start <= size, so an empty last label (after a trailing dot) and the
    // empty string are visited too. When no dot is left, min clamps npos to size and start becomes
    // size+1, which ends the loop; "a.b" yields "a", then "b", then stops.
    std::size_t start = 0;
    while (start <= domain.size()) {
        const std::size_t dot = std::min(domain.find('.', start), domain.size());
        const std::string_view label = domain.substr(start, dot - start);
        // "xn--" is matched case-insensitively on the letters; such labels are Punycode and must
        // be checked by ICU.
        if (label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' && label[2] == '-' &&
            label[3] == '-')
            return true;
        start = dot + 1;
    }
    return false;
}

// An opaque host keeps its case and its non-ASCII text, which is only percent-encoded (C0 controls
// and everything above '~'); an empty input gives an empty host string.
std::optional<Host> parse_opaque_host(std::u32string_view input) {
    for (const char32_t c : input)
        if (is_forbidden_host_code_point(c)) return std::nullopt;
    return Host(percent_encode(input, EncodeSet::C0Control));
}

// The URL Standard's UTS #46 settings: CheckBidi and CheckJoiners on,
// CheckHyphens, UseSTD3ASCIIRules and VerifyDnsLength off, non-transitional.
// Immutable once opened, and ICU allows sharing it between threads.
const UIDNA* url_standard_idna() {
    // The function-local static is initialised once, even with concurrent first calls. If opening
    // fails, the pointer stays null and every later uts46_to_ascii call gives nothing.
    static const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                        &status);
        return std::unique_ptr<UIDNA, decltype(&uidna_close)>(U_SUCCESS(status) ? opened : nullptr, &uidna_close);
    }();
    return idna.get();
}

// ICU reports these even with the checks above off; the settings of the URL
// Standard ignore them (hyphen positions, DNS lengths, empty labels).
constexpr uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                    UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                    UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

std::optional<std::string> uts46_to_ascii(const std::string& domain) {
    const UIDNA* idna = url_standard_idna();
    // The length is passed to ICU as int32_t, so longer input is refused up front.
    if (idna == nullptr || domain.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    // The first buffer allows 4 bytes per input byte plus 64. On U_BUFFER_OVERFLOW_ERROR, ICU's
    // returned length is the size it needs, so the buffer is resized to exactly that and retried
    // once; a second overflow falls out of the loop and gives nothing.
    std::string out(domain.size() * 4 + 64, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                                      out.data(), static_cast<int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(length), '\0');
            continue;
        }
        // Any error bit outside kIgnoredErrors, such as a bidi or joiner failure, refuses the
        // domain.
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::nullopt;
}

}  // namespace

// The result is never empty. "EXAMPLE.com" becomes "example.com" without ICU; an empty domain, or
// an empty ICU result, gives nothing.
std::optional<std::string> domain_to_ascii(const std::string& domain) {
    std::string ascii;
    if (!needs_idna(domain)) {
        ascii = domain;
        for (char& c : ascii) c = ascii_lower(c);
    } else if (auto mapped = uts46_to_ascii(domain)) {
        ascii = std::move(*mapped);
    } else {
        return std::nullopt;
    }
    if (ascii.empty()) return std::nullopt;
    return ascii;
}

std::optional<Host> parse_host(std::u32string_view input, bool is_opaque) {
    // "[::1]" is parsed from its inside. A lone "[" fails the size check; "[]" reaches parse_ipv6
    // with empty text, which it refuses.
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::nullopt;
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return Host(*address);
    }
    // Opaque hosts skip decoding and IDNA entirely.
    if (is_opaque) return parse_opaque_host(input);

    std::string bytes;
    // The code points are turned back into UTF-8 so percent_decode can work on bytes. Decoding can
    // yield bytes that are not UTF-8 (such as from "%FF"), hence utf8::to_valid_lossy before IDNA.
    for (const char32_t c : input) utf8::append(bytes, c);
    const std::string domain = utf8::to_valid_lossy(percent_decode(bytes));
    // A NUL is forbidden anyway; refusing it first keeps it away from IDNA.
    if (domain.find('\0') != domain.npos) return std::nullopt;
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::nullopt;
    // The cast keeps bytes of 0x80 and above as 0x80–0xFF rather than letting them sign-extend
    // through char32_t.
    for (const char c : *ascii)
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
    // Once the last label is a number, the host must be valid IPv4 or it is refused: "example.123"
    // fails because "example" is not a number.
    if (ends_in_a_number(*ascii)) {
        auto address = parse_ipv4(*ascii);
        if (!address) return std::nullopt;
        return Host(*address);
    }
    return Host(std::move(*ascii));
}

}  // namespace vantrel::platform::url
