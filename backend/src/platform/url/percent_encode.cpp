/*
 * Implements the percent-encode sets as predicates, and the encoder and decoder built on them.
 * Every set contains the C0 controls and all code points above '~', plus some ASCII punctuation
 * specific to that set. A code point in the set is written as its UTF-8 bytes, each as %XX in
 * upper-case hex; any other code point is written as one ASCII char. Decoding works on bytes and
 * leaves malformed escapes in place.
 */
#include "platform/url/percent_encode.hpp"

#include "text/utf8.hpp"

namespace vantrel::platform::url {
namespace {

// Only ASCII can match, so a non-ASCII code point is never truncated to a char that happens to be
// in the list.
bool one_of(char32_t c, std::string_view chars) { return c < 0x80 && chars.find(static_cast<char>(c)) != chars.npos; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool in_encode_set(char32_t c, EncodeSet set) {
    // c > 0x7E covers DEL and all non-ASCII, so only 0x20–0x7E can stay unencoded, which makes the
    // char cast below exact.
    const bool c0 = c <= 0x1F || c > 0x7E;
    switch (set) {
        case EncodeSet::C0Control: return c0;
        case EncodeSet::Fragment: return c0 || one_of(c, " \"<>`");
        case EncodeSet::Query: return c0 || one_of(c, " \"#<>");
        case EncodeSet::SpecialQuery: return c0 || one_of(c, " \"#<>'");
        case EncodeSet::Path: return c0 || one_of(c, " \"#<>?`{}");
        case EncodeSet::Userinfo: return c0 || one_of(c, " \"#<>?`{}/:;=@[\\]^|");
    }
    // Reached only for a value outside the enum; it falls back to encoding.
    return true;
}

void append_percent_encoded(std::string& out, char32_t c, EncodeSet set) {
    if (!in_encode_set(c, set)) {
        out += static_cast<char>(c);
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string bytes;
    utf8::append(bytes, c);
    for (const unsigned char b : bytes) {
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
}

std::string percent_encode(std::u32string_view text, EncodeSet set) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) append_percent_encoded(out, c, set);
    return out;
}

std::string percent_decode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // "%41" becomes 'A', while "%4" at the end or "%zz" is copied as it stands.
        if (bytes[i] == '%' && i + 2 < bytes.size() && hex_value(bytes[i + 1]) >= 0 && hex_value(bytes[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(bytes[i + 1]) * 16 + hex_value(bytes[i + 2]));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

}  // namespace vantrel::platform::url
