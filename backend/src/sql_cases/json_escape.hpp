#pragma once
// JSON string bodies in one pass over the bytes: escaping and the UTF-8 check
// together, every ill-formed subpart replaced by U+FFFD (as the JSON tree's
// dump with replacement does), never an exception. The body is pure ASCII:
// every other character is written as \uXXXX (a surrogate pair above
// U+FFFF), which the page decodes faster and holds in half the memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

struct JsonTextScan {
    std::size_t length = 0;  // bytes of the escaped body, without quotes
    bool plain = true;       // the bytes go out unchanged (ASCII needing no escape)
};

// What append_json_text would write, without writing it.
JsonTextScan scan_json_text(std::string_view text);
// Appends the escaped body of `text` (no quotes).
void append_json_text(std::string& out, std::string_view text);

}  // namespace vantrel
