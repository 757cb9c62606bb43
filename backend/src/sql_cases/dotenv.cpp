/*
 * Parses .env text into key and value pairs and puts them into the process environment.
 * parse_env_line strips a trailing CR, rejects NUL bytes and invalid UTF-8, skips blank and
 * comment lines, drops an "export " prefix and checks the key. It then picks a value reader by the
 * value's first character: a double quote, a single quote or anything else. load_env_file feeds
 * the file through it line by line and sets each pair with set_env_var. It stops at the first bad
 * line and names its number.
 */
#include "sql_cases/dotenv.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "sql_cases/env.hpp"
#include "text/trim.hpp"
#include "text/utf8.hpp"

namespace vantrel {
namespace {

bool is_key_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// After the first byte a key may also hold digits and dots, so "db.host_2" passes but "2db" and
// "db-host" fail.
bool is_key_char(char c) { return is_key_start(c) || (c >= '0' && c <= '9') || c == '.'; }
bool is_inline_blank(char c) { return c == ' ' || c == '\t'; }

// What may follow a closing quote: blanks, then nothing or a comment.
bool only_comment_after(std::string_view rest) {
    rest = trim_view(rest);
    return rest.empty() || rest.front() == '#';
}

Result<std::string> double_quoted(std::string_view text) {
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Scanning starts at 1, past the opening quote; only an unescaped quote closes, and
            // only blanks or a comment may follow it.
            if (!only_comment_after(text.substr(i + 1))) return Error("unexpected text after a quoted value");
            return value;
        }
        // A backslash in the last byte has nothing to escape, so it is kept as is and the loop
        // then ends in the unterminated error.
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            switch (next) {
                case 'n': value.push_back('\n'); break;
                case 'r': value.push_back('\r'); break;
                case 't': value.push_back('\t'); break;
                case '"': case '\\': case '$': value.push_back(next); break;
                // Unknown escapes keep both bytes, so "\q" stays a backslash and "q" rather than
                // becoming "q".
                default: value.push_back('\\'); value.push_back(next); break;
            }
            continue;
        }
        value.push_back(c);
    }
    return Error("unterminated double-quoted value");
}

Result<std::string> single_quoted(std::string_view text) {
    // Single quotes have no escapes: the text up to the next single quote is taken byte for byte,
    // and a value cannot contain one.
    const auto close = text.find('\'', 1);
    if (close == std::string_view::npos) return Error("unterminated single-quoted value");
    if (!only_comment_after(text.substr(close + 1))) return Error("unexpected text after a quoted value");
    return std::string(text.substr(1, close - 1));
}

std::string unquoted(std::string_view text) {
    // A "#" after a blank starts a comment; one inside a word belongs to the value.
    for (std::size_t i = 1; i < text.size(); ++i) {
        // The scan starts at 1, so a value that begins with "#" keeps it: "a #b" gives "a", "a#b"
        // and "#b" stay whole.
        if (text[i] == '#' && is_inline_blank(text[i - 1])) {
            text = text.substr(0, i);
            break;
        }
    }
    return std::string(trim_view(text));
}

}  // namespace

Result<std::optional<EnvPair>> parse_env_line(std::string_view line) {
    using Parsed = std::optional<EnvPair>;
    // getline removes only the "\n", so lines of a CRLF file still end in "\r" here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) return Error("a NUL character in the line");
    if (!utf8::is_valid(line)) return Error("the line is not valid UTF-8");
    line = trim_view(line);
    if (line.empty() || line.front() == '#') return Parsed{};
    // The blank after "export" is required, so "export=1" sets the key "export"; "size > 7" needs
    // at least one byte after the blank.
    if (line.size() > 7 && line.substr(0, 6) == "export" && is_inline_blank(line[6])) {
        line = trim_view(line.substr(7));
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return Error("expected KEY=VALUE");
    // The key is trimmed, so "KEY = value" reads as "KEY"; the value side is trimmed before the
    // quote check for the same reason.
    const std::string_view key = trim_view(line.substr(0, equals));
    if (key.empty()) return Error("missing key before '='");
    // The text before "=" is not echoed: in a mistyped line it may hold a password.
    if (!is_key_start(key.front())) return Error("invalid key");
    for (char c : key) {
        if (!is_key_char(c)) return Error("invalid key");
    }
    const std::string_view raw = trim_view(line.substr(equals + 1));
    std::string value;
    if (!raw.empty() && raw.front() == '"') {
        auto quoted = double_quoted(raw);
        if (!quoted) return std::move(quoted).error();
        value = std::move(quoted.value());
    } else if (!raw.empty() && raw.front() == '\'') {
        auto quoted = single_quoted(raw);
        if (!quoted) return std::move(quoted).error();
        value = std::move(quoted.value());
    } else {
        value = unquoted(raw);
    }
    return Parsed{EnvPair{std::string(key), std::move(value)}};
}

Result<void> load_env_file(const std::string& path) {
    std::error_code ignored;
    // A directory is reported as EISDIR before any open is tried; a failed check is ignored, so
    // the path goes on to the open.
    if (std::filesystem::is_directory(path, ignored)) return Error(std::strerror(EISDIR));
    // errno is cleared so a stale value is not reported; when the open fails without setting it,
    // ENOENT is used.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) return Error(std::strerror(errno != 0 ? errno : ENOENT));
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        auto parsed = parse_env_line(line);
        // Only the outermost message goes in, after the 1-based line number.
        if (!parsed) return Error(fmt::format("line {}: {}", number, parsed.error().outermost()));
        if (!parsed.value()) continue;
        const auto& [key, value] = *parsed.value();
        if (auto set = set_env_var(key, value); !set) {
            return Error(fmt::format("line {}: cannot set {}: {}", number, key, set.error().outermost()));
        }
    }
    // getline also stops at end of file, so only bad() tells a read error from a normal end.
    if (file.bad()) return Error("read failed");
    return success();
}

}  // namespace vantrel
