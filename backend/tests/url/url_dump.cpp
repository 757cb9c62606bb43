// Reads one JSON string per line and writes, per line, {"href": ...} for an
// input our parser takes or {"failure": true} for one it refuses.
#include <iostream>
#include <string>

#include "core/json.hpp"
#include "platform/url/url.hpp"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto input = vantrel::Json::parse(line).get<std::string>();
        const auto url = vantrel::platform::url::parse(input);
        vantrel::Json out = vantrel::Json::object();
        if (url) out["href"] = url->href();
        else out["failure"] = true;
        std::cout << out.dump(-1, ' ', false, vantrel::Json::error_handler_t::replace) << '\n';
    }
    return 0;
}
