#pragma once
// Quoting a name for a query.
#include <string>
#include <string_view>

namespace vantrel {

// "[" + name with every "]" doubled + "]": a name can never end the identifier early.
inline std::string quote_identifier(std::string_view name) {
    std::string quoted = "[";
    for (char c : name) {
        quoted.push_back(c);
        if (c == ']') quoted.push_back(']');
    }
    quoted.push_back(']');
    return quoted;
}

}  // namespace vantrel
