/*
 * Turns a connection string into a ConnectionStringConfig in two passes. split_pairs first cuts
 * the text into trimmed key/value pairs and reports bad syntax with the byte index where it
 * starts. parse_connection_string then lowercases each key and sends its value to the field it
 * sets, checking values through parse_server, parse_encrypt, parse_bool and parse_number. Keys on
 * the ignored list are accepted and dropped, and any other unknown key fails the whole parse. A
 * repeated key overwrites the earlier value, and the result must name a server.
 */
#include "platform/tds/connection_string.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::platform {
namespace {

// Only ASCII whitespace counts, so bytes of multibyte UTF-8 text are never taken for blanks.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Lowercases ASCII letters only, independent of locale; every other byte passes unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct Pair {
    std::string key;    // trimmed, as written ("==" undoubled)
    std::string value;  // trimmed, quotes removed
};

// The index is a byte offset into the text as passed, pointing at the start of the offending pair
// or at an unclosed opening quote.
Error format_error(std::size_t index) {
    return Error("Format of the initialization string does not conform to specification starting at index " +
                 std::to_string(index) + ".");
}

// Splits the string into key/value pairs by the published grammar: ";"
// separates pairs, "==" is a literal "=" in a key, a value may be quoted with
// ' or " (the quote doubled inside), and only blanks may follow a closing quote.
Result<std::vector<Pair>> split_pairs(std::string_view text) {
    std::vector<Pair> pairs;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Each pass consumes one pair and its ';'. Leading blanks and empty segments such as ";;" are
    // skipped, so they produce no pair and no error.
    while (i < n) {
        while (i < n && (is_blank(text[i]) || text[i] == ';')) ++i;
        if (i >= n) break;
        const std::size_t pair_start = i;
        // Key up to a single "=".
        std::string key;
        bool has_equals = false;
        // Scans the key: "==" adds one '=' and goes on, a lone '=' ends the key, and a ';' before
        // any '=' leaves has_equals false. Example: "a==b=c" gives key "a=b" and value "c".
        while (i < n) {
            if (text[i] == '=') {
                if (i + 1 < n && text[i + 1] == '=') {
                    key += '=';
                    i += 2;
                    continue;
                }
                has_equals = true;
                ++i;
                break;
            }
            if (text[i] == ';') break;
            key += text[i++];
        }
        std::string trimmed_key(trim(key));
        // A segment with no '=' (such as "abc;") or with a blank key (such as "=x") is rejected at
        // the pair's start.
        if (!has_equals || trimmed_key.empty()) return format_error(pair_start);
        while (i < n && is_blank(text[i])) ++i;
        std::string value;
        // A value is quoted only when its first non-blank character is a quote; a quote later in
        // an unquoted value is kept literally.
        if (i < n && (text[i] == '\'' || text[i] == '"')) {
            const char quote = text[i];
            const std::size_t quote_start = i++;
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // A doubled quote of the same kind is one literal quote: 'it''s' yields it's,
                    // while the other quote character needs no doubling.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Reaching the end of the text inside quotes reports the index of the opening quote,
            // not of the pair.
            if (!closed) return format_error(quote_start);
            while (i < n && is_blank(text[i])) ++i;
            // After the closing quote only blanks may come before ';' or the end, so 'a'b is an
            // error at the pair's start.
            if (i < n && text[i] != ';') return format_error(pair_start);
        } else {
            const std::size_t start = i;
            while (i < n && text[i] != ';') ++i;
            // An unquoted value runs to the next ';' and is trimmed, so it may contain '=' but
            // never ';'.
            value = std::string(trim(text.substr(start, i - start)));
        }
        if (i < n) ++i;  // the ';'
        pairs.push_back({std::move(trimmed_key), std::move(value)});
    }
    return pairs;
}

// Accepts only true/yes/false/no in any ASCII case. The key is passed as written so the message
// shows the user's spelling.
Result<bool> parse_bool(const std::string& key, const std::string& value) {
    const auto v = lower(value);
    if (v == "true" || v == "yes") return true;
    if (v == "false" || v == "no") return false;
    return Error("Invalid value for key '" + key + "'.");
}

// Each mode has its own spellings. Anything else, including an empty value, is an error.
Result<EncryptMode> parse_encrypt(const std::string& value) {
    const auto v = lower(value);
    if (v == "true" || v == "yes" || v == "mandatory") return EncryptMode::mandatory;
    if (v == "false" || v == "no" || v == "optional") return EncryptMode::optional;
    if (v == "strict") return EncryptMode::strict;
    return Error("Invalid value for key 'encrypt'.");
}

// Accepts only a whole unsigned decimal number after trimming. A sign, trailing text, an empty
// value, a number too large for unsigned long (reported by from_chars) or one above max all fail
// with the same message.
Result<unsigned long> parse_number(const std::string& key, const std::string& value, unsigned long max) {
    unsigned long number = 0;
    auto text = std::string(trim(value));
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || number > max)
        return Error("Invalid value for key '" + key + "'.");
    return number;
}

// "tcp:host\instance,port"; "." and "(local)" name the local machine.
Result<void> parse_server(const std::string& value, ConnectionStringConfig& config) {
    std::string_view rest = trim(value);
    // The protocol check looks only at the text before the first colon, lowercased, so "TCP:db" is
    // also stripped to "db".
    auto colon = rest.find(':');
    if (colon != std::string_view::npos) {
        auto protocol = lower(trim(rest.substr(0, colon)));
        if (protocol == "tcp") {
            rest = trim(rest.substr(colon + 1));
        } else if (protocol == "np" || protocol == "lpc" || protocol == "admin") {
            return Error("The protocol '" + protocol + ":' in the server name is not supported; only TCP is.");
        }
        // Anything else (an IPv6 address) stays as written.
    }
    // The port is taken after the last comma before the instance is split off, so "host\inst,1433"
    // gives port 1433, then instance "inst", then host "host". A non-numeric port or one above
    // 65535 is reported with the whole server value.
    auto comma = rest.rfind(',');
    if (comma != std::string_view::npos) {
        auto port = parse_number("server", std::string(trim(rest.substr(comma + 1))), 65535);
        if (!port) return Error("Invalid port in the server name '" + value + "'.");
        config.port = static_cast<std::uint16_t>(*port);
        rest = trim(rest.substr(0, comma));
    }
    auto backslash = rest.find('\\');
    if (backslash != std::string_view::npos) {
        config.instance = std::string(trim(rest.substr(backslash + 1)));
        rest = trim(rest.substr(0, backslash));
        // A backslash with nothing after it is an error. The host before the backslash may still
        // come out empty.
        if (config.instance.empty()) return Error("Empty instance name in the server name '" + value + "'.");
    }
    std::string host(rest);
    // Only '.' and "(local)" in any ASCII case are turned into an empty host here. Any other
    // spelling of the local machine is kept as written.
    if (host == "." || lower(host) == "(local)") host.clear();
    config.host = std::move(host);
    return success();
}

// Keys we accept but whose values do not change what this client does.
bool is_ignored_key(const std::string& key) {
    // Keys are compared after lowercasing, so every entry is lowercase, and the spaced and
    // unspaced spellings of a key are listed separately.
    static const char* const keys[] = {
        "persist security info", "persistsecurityinfo", "pooling", "min pool size", "max pool size",
        "multipleactiveresultsets", "multiple active result sets", "command timeout", "application intent",
        "applicationintent", "multisubnetfailover", "multi subnet failover", "workstation id", "wsid",
        "current language", "language", "failover partner", "column encryption setting",
        "transparentnetworkipresolution", "transparent network ip resolution", "connect retry count",
        "connectretrycount", "connect retry interval", "connectretryinterval", "load balance timeout",
        "connection lifetime", "replication", "user instance", "enlist", "type system version",
        "asynchronous processing", "async", "pool blocking period", "poolblockingperiod", "context connection",
        "attestation protocol", "enclave attestation url", "ip address preference", "ipaddresspreference",
        "server certificate", "server spn", "failover partner spn", "network library", "network", "net",
        "connection reset"};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

}  // namespace

Result<ConnectionStringConfig> parse_connection_string(std::string_view text) {
    auto pairs = split_pairs(text);
    if (!pairs) return std::move(pairs).error();
    ConnectionStringConfig config;
    bool has_server = false;
    for (const auto& pair : *pairs) {
        // The lowercased key is used only for matching. pair.key keeps the original spelling for
        // error messages.
        const std::string key = lower(pair.key);
        const std::string& value = pair.value;
        if (key == "server" || key == "data source" || key == "address" || key == "addr" ||
            key == "network address") {
            // The value is parsed into a fresh config and all three parts are copied. A later
            // server key therefore replaces the earlier port and instance too, even if it names
            // neither.
            ConnectionStringConfig server;
            if (auto ok = parse_server(value, server); !ok) return std::move(ok).error();
            config.host = server.host;
            config.port = server.port;
            config.instance = server.instance;
            has_server = true;
        } else if (key == "database" || key == "initial catalog") {
            config.database = value;
        } else if (key == "user id" || key == "uid" || key == "user") {
            config.user = value;
        } else if (key == "password" || key == "pwd") {
            config.password = value;
        } else if (key == "encrypt") {
            auto mode = parse_encrypt(value);
            if (!mode) return std::move(mode).error();
            config.encrypt = *mode;
        } else if (key == "trustservercertificate" || key == "trust server certificate") {
            auto flag = parse_bool(pair.key, value);
            if (!flag) return std::move(flag).error();
            config.trust_server_certificate = *flag;
        } else if (key == "integrated security" || key == "trusted_connection") {
            // "sspi" in any case counts as true, besides the boolean words.
            if (lower(value) == "sspi") {
                config.integrated_security = true;
            } else {
                auto flag = parse_bool(pair.key, value);
                if (!flag) return std::move(flag).error();
                config.integrated_security = *flag;
            }
        } else if (key == "application name" || key == "app") {
            config.application_name = value;
        } else if (key == "connect timeout" || key == "connection timeout" || key == "timeout") {
            // The bound is the largest int, so the cast below cannot change the value.
            auto seconds = parse_number(pair.key, value, 2147483647);
            if (!seconds) return std::move(seconds).error();
            config.connect_timeout_seconds = static_cast<int>(*seconds);
        } else if (key == "hostnameincertificate" || key == "host name in certificate") {
            config.host_name_in_certificate = value;
        } else if (key == "authentication") {
            config.authentication = value;
        } else if (key == "packet size") {
            auto size = parse_number(pair.key, value, 32768);
            // Sizes outside 512 to 32768, and non-numbers, all get one message with the key in
            // lowercase.
            if (!size || *size < 512) return Error("Invalid value for key 'packet size'.");
            config.packet_size = static_cast<std::uint32_t>(*size);
        } else if (!is_ignored_key(key)) {
            return Error("Keyword not supported: '" + pair.key + "'.");
        }
    }
    // Every other key is optional. Without any server key the parse fails, and that includes an
    // empty or blank string, which splits into no pairs.
    if (!has_server) return Error("The connection string names no server (Server or Data Source).");
    return config;
}

}  // namespace vantrel::platform
