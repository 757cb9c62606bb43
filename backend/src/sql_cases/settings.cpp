/*
 * Resolves how to reach SQL Server, afresh at each call: the .env files are loaded first, then
 * split mode is chosen when the password variable is set and connection-string mode otherwise.
 * Split mode fills each field from its trimmed variable or a default. Connection-string mode
 * requires the whole string and hands it to the platform parser. Both modes write diagnostic lines
 * that show host, user and similar keys, but give the password only as a length or as set or
 * missing; client_config turns the chosen form into the client's configuration.
 */
#include "sql_cases/settings.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "sql_cases/diagnostics.hpp"
#include "sql_cases/dotenv.hpp"
#include "sql_cases/env.hpp"
#include "text/trim.hpp"

#ifndef VANTREL_DEFAULT_SQL_HOST
#define VANTREL_DEFAULT_SQL_HOST "localhost"
#endif

namespace vantrel {
namespace {

constexpr const char* HOST_VAR = "MAXIENT_SQLSERVER_HOST";
constexpr const char* PORT_VAR = "MAXIENT_SQLSERVER_PORT";
constexpr const char* DATABASE_VAR = "MAXIENT_SQLSERVER_DATABASE";
constexpr const char* USER_VAR = "MAXIENT_SQLSERVER_USER";
constexpr const char* PASSWORD_VAR = "MAXIENT_SQLSERVER_PASSWORD";
constexpr const char* CONNECTION_STRING_VAR = "MAXIENT_SQLSERVER_CONNECTION_STRING";

// Only these keys are echoed into diagnostic lines; password and pwd are absent, so their values
// are only ever reported as set or missing.
constexpr std::array<std::string_view, 9> LOGGED_KEYS = {
    "server", "data source", "database", "initial catalog", "user id", "uid",
    "encrypt", "trustservercertificate", "integrated security"};

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // The four-iterator std::equal is false on unequal lengths, so "Server" matches "server" but
    // "serve" does not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Index just past the closing quote of the value opening at `open` (a doubled
// quote stands for itself); the end of the text when the quote is never closed.
std::size_t quoted_value_end(std::string_view s, std::size_t open) {
    // For s = a='x''y';b with open 2, the doubled quote at 4 and 5 is skipped and the quote at 7
    // ends the value, giving 8, the ";".
    const char quote = s[open];
    for (std::size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] != quote) continue;
        if (i + 1 < s.size() && s[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return s.size();
}

// A quoted value without its quotes (doubled quotes undoubled, text after the
// closing quote dropped), then every double quote stripped from both ends.
std::string shown_value(std::string_view value) {
    std::string shown;
    // Only a value that opens with a quote is unquoted, and reading stops at the first lone quote,
    // so from 'ab'cd only ab is kept.
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        const char quote = value.front();
        for (std::size_t i = 1; i < value.size(); ++i) {
            if (value[i] == quote) {
                if (i + 1 < value.size() && value[i + 1] == quote) {
                    shown.push_back(quote);
                    ++i;
                    continue;
                }
                break;
            }
            shown.push_back(value[i]);
        }
    } else {
        shown = std::string(value);
    }
    // This strip applies to quoted and unquoted values alike, so an unquoted x" shows as x, and
    // only double quotes show as empty.
    const auto first = shown.find_first_not_of('"');
    if (first == std::string::npos) return {};
    return shown.substr(first, shown.find_last_not_of('"') - first + 1);
}

void load_env_files() {
    // Every path is tried in ENV_FILES order and each outcome is one diagnostic line; a file that
    // cannot be loaded never stops the resolution.
    for (const char* path : ENV_FILES) {
        if (auto loaded = load_env_file(path); loaded) {
            write_diagnostic_line(fmt::format("loaded env from {} with override", path));
        } else {
            write_diagnostic_line(fmt::format("no env loaded from {}: {}", path, loaded.error().chain_text()));
        }
    }
}

Result<SqlServerSettings> resolve_split(const SettingsOptions& options) {
    SplitSqlServerSettings split;
    // Through optional_env_var an unset or blank variable takes its default; only a read failure
    // ends the resolution.
    auto host = optional_env_var(HOST_VAR);
    if (!host) return std::move(host).error();
    split.host = host.value() ? std::move(*host.value()) : options.default_host;

    auto port = optional_env_var(PORT_VAR);
    if (!port) return std::move(port).error();
    // Unset keeps DEFAULT_SQL_PORT; a bad value fails rather than falling back.
    if (port.value()) {
        auto parsed = parse_port(*port.value());
        if (!parsed) return std::move(parsed).error().context("MAXIENT_SQLSERVER_PORT must be a number.");
        split.port = parsed.value();
    }

    auto database = optional_env_var(DATABASE_VAR);
    if (!database) return std::move(database).error();
    split.database = database.value() ? std::move(*database.value()) : std::string(DEFAULT_SQL_DATABASE);

    auto user = optional_env_var(USER_VAR);
    if (!user) return std::move(user).error();
    split.user = user.value() ? std::move(*user.value()) : default_sql_user();

    auto password_var = optional_env_var(PASSWORD_VAR);
    if (!password_var) return std::move(password_var).error();
    // The password was found set, but optional_env_var turns a blank one into none, so
    // require_password fails it here.
    auto password = require_password(std::move(password_var.value()));
    if (!password) return std::move(password).error();
    split.password = std::move(password.value());
    split.trust_server_certificate = options.trust_server_certificate;

    write_diagnostic_line("using split SQL Server env vars");
    write_diagnostic_line(fmt::format("connection {}={}", HOST_VAR, split.host));
    write_diagnostic_line(fmt::format("connection {}={}", PORT_VAR, split.port));
    write_diagnostic_line(fmt::format("connection {}={}", DATABASE_VAR, split.database));
    write_diagnostic_line(fmt::format("connection {}={}", USER_VAR, split.user));
    // The password shows only as its length in code points.
    write_diagnostic_line(fmt::format("connection {}=<set, length={} chars>", PASSWORD_VAR,
                                      count_code_points(split.password)));
    return SqlServerSettings{std::move(split)};
}

Result<SqlServerSettings> resolve_connection_string() {
    auto raw = read_env_var(CONNECTION_STRING_VAR);
    // A read failure and an unset variable both fail with the same advice to set the variable.
    if (!raw) {
        return std::move(raw).error().context("Set MAXIENT_SQLSERVER_CONNECTION_STRING before loading cases.");
    }
    if (!raw.value()) {
        return Error("environment variable not found")
            .context("Set MAXIENT_SQLSERVER_CONNECTION_STRING before loading cases.");
    }
    // Trimmed before logging and parsing, and the trimmed text is what the settings keep;
    // all-whitespace counts as empty.
    const std::string text = trim(*raw.value());
    if (text.empty()) return Error("MAXIENT_SQLSERVER_CONNECTION_STRING is empty.");

    write_diagnostic_line(fmt::format("found {}; length={} chars", CONNECTION_STRING_VAR, count_code_points(text)));
    for (std::string_view key : LOGGED_KEYS) {
        if (auto value = connection_string_value(text, key)) {
            write_diagnostic_line(fmt::format("connection {}={}", key, *value));
        }
    }
    const bool has_password =
        connection_string_value(text, "password").has_value() || connection_string_value(text, "pwd").has_value();
    write_diagnostic_line(has_password ? "connection password=<set>" : "connection password=<missing>");
    write_diagnostic_line(fmt::format("parsing connection string from {}", CONNECTION_STRING_VAR));

    // The diagnostics above come before parsing, so an unparsable string still leaves its visible
    // keys in the log.
    auto parsed = platform::parse_connection_string(text);
    if (!parsed) {
        return std::move(parsed).error().context(
            "MAXIENT_SQLSERVER_CONNECTION_STRING is not a valid SQL Server connection string.");
    }
    return SqlServerSettings{ConnectionStringSqlServerSettings{text, std::move(parsed.value())}};
}

}  // namespace

Result<SqlServerSettings> resolve_sql_server_settings(const SettingsOptions& options) {
    load_env_files();
    // A password that is set (even blank) chooses split variables; the
    // connection string is not read then.
    auto password = read_env_var(PASSWORD_VAR);
    // A failed read of the password also falls through to the connection string.
    if (password && password.value()) return resolve_split(options);
    return resolve_connection_string();
}

platform::ClientConfig SqlServerSettings::client_config() const {
    // The variant holds one of the two forms, so when it is not split the std::get below finds the
    // connection-string form.
    if (const auto* split = std::get_if<SplitSqlServerSettings>(&form)) {
        return platform::client_config_from_split(split->host, split->port, split->database, split->user,
                                                  split->password, split->trust_server_certificate);
    }
    return platform::client_config_from_connection_string(std::get<ConnectionStringSqlServerSettings>(form).parsed);
}

Result<std::optional<std::string>> optional_env_var(const std::string& name) {
    auto value = read_env_var(name);
    if (!value) return std::move(value).error().context(fmt::format("Unable to read {}.", name));
    if (!value.value()) return std::optional<std::string>{};
    std::string trimmed = trim(*value.value());
    if (trimmed.empty()) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(trimmed));
}

Result<std::string> require_password(std::optional<std::string> password) {
    if (!password) return Error("MAXIENT_SQLSERVER_PASSWORD is empty.");
    return std::move(*password);
}

std::string default_sql_host() { return VANTREL_DEFAULT_SQL_HOST; }

std::string default_sql_user() { return "maxient_reader"; }

// A leading + is allowed and leading zeros are kept, so "+08080" gives 8080; a lone "+" counts as
// empty.
Result<std::uint16_t> parse_port(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return Error("cannot parse a port from an empty number");
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return Error("invalid digit found in the port");
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Value is at most 65535 before multiplying, so it stays under 655360 and the uint32
        // cannot overflow; "65536" fails at its last digit.
        if (value > 65535) return Error("the port is larger than 65535");
    }
    return static_cast<std::uint16_t>(value);
}

std::optional<std::string> connection_string_value(std::string_view connection_string, std::string_view key) {
    const std::string_view s = connection_string;
    std::size_t start = 0;
    while (start < s.size()) {
        // Each pass reads one part from start; a ";" before any "=" means that part has no value
        // and is skipped.
        const std::size_t equals = s.find_first_of(";=", start);
        if (equals == std::string_view::npos) return std::nullopt;
        if (s[equals] == ';') {  // a part without "="
            start = equals + 1;
            continue;
        }
        const std::string_view right = trim_view(s.substr(equals + 1));
        std::size_t end = equals + 1;
        // A quoted value is measured from the quote's own position in s, so in
        // Password="a;b";Database=x the password is a;b and Database is still found.
        if (!right.empty() && (right.front() == '"' || right.front() == '\'')) {
            end = quoted_value_end(s, static_cast<std::size_t>(right.data() - s.data()));
        }
        // With no ";" left the part ends at the text's end, and start then passes the end, ending
        // the loop.
        end = std::min(s.find(';', end), s.size());
        const std::string_view left = trim_view(s.substr(start, equals - start));
        // Keys are trimmed and compared ignoring ASCII case; the first matching part wins.
        if (equals_ignoring_ascii_case(left, key)) {
            return shown_value(trim_view(s.substr(equals + 1, end - equals - 1)));
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace vantrel
