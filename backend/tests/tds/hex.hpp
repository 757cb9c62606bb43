#pragma once
// Token streams written in hex, as protocol traces show them.
#include <string>

#include "platform/tds/wire.hpp"

namespace vantrel::platform::tds {

// Hex digits to bytes; blanks between them are ignored.
inline Bytes from_hex(const std::string& hex) {
    Bytes out;
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

}  // namespace vantrel::platform::tds
