#include "sql_cases/diagnostics.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>

namespace vantrel {

void write_diagnostic_line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 16);
    line.append("[maxient-sql] ").append(text).push_back('\n');
    // One write(2) of the whole line; only a short write (a full pipe, a
    // signal) makes us send the rest in a further call.
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // nowhere to report a broken standard error
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::string error_full_text(const Error& error) {
    const auto& chain = error.chain();
    std::string text = chain.front();
    if (chain.size() == 1) return text;
    text += "\n\nCaused by:";
    if (chain.size() == 2) {
        text += "\n    " + chain[1];
        return text;
    }
    for (std::size_t i = 1; i < chain.size(); ++i) {
        text += fmt::format("\n{:>5}: {}", i - 1, chain[i]);
    }
    return text;
}

}  // namespace vantrel
