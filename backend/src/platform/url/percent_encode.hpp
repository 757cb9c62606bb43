#pragma once
// The URL Standard's percent-encode sets and UTF-8 percent-encoding.
#include <string>
#include <string_view>

namespace vantrel::platform::url {

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_encode_set(char32_t c, EncodeSet set);

// Appends c as UTF-8, each byte as %XX when c is in the set.
void append_percent_encoded(std::string& out, char32_t c, EncodeSet set);
std::string percent_encode(std::u32string_view text, EncodeSet set);

// %XX sequences become their byte; a % not followed by two hex digits stays.
std::string percent_decode(std::string_view bytes);

}  // namespace vantrel::platform::url
