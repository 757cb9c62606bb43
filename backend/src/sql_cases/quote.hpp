#pragma once
#include <string>
#include <string_view>

#include <fmt/format.h>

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

inline std::string milestones_table_name() {
    return fmt::format("[Halvex].{}.{}", quote_identifier("raw"), quote_identifier("maxient_milestones"));
}

}  // namespace vantrel
