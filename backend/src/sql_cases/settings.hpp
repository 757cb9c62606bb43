#pragma once
// Resolving the SQL Server connection settings from the environment and up
// to three .env files, afresh at every case load.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/error.hpp"
#include "platform/tds/client.hpp"
#include "platform/tds/connection_string.hpp"

namespace vantrel {

inline constexpr std::array<const char*, 3> ENV_FILES = {".env", "../.env", "backend/.env"};
inline constexpr std::uint16_t DEFAULT_SQL_PORT = 1433;
inline constexpr std::string_view DEFAULT_SQL_DATABASE = "Halvex";

// The deployment's host for split-variable mode when none is configured.
std::string default_sql_host();

struct SplitSqlServerSettings {
    std::string host;
    std::uint16_t port = DEFAULT_SQL_PORT;
    std::string database;
    std::string user;
    std::string password;
    bool trust_server_certificate = false;
};

struct ConnectionStringSqlServerSettings {
    std::string connection_string;  // trimmed
    platform::ConnectionStringConfig parsed;
};

struct SqlServerSettings {
    std::variant<SplitSqlServerSettings, ConnectionStringSqlServerSettings> form;

    platform::ClientConfig client_config() const;
};

// Deployment settings of the resolution.
struct SettingsOptions {
    std::string default_host = default_sql_host();
    bool trust_server_certificate = false;  // split-variable mode only
};

Result<SqlServerSettings> resolve_sql_server_settings(const SettingsOptions& options = {});

// A variable's trimmed value; unset or blank is none; not UTF-8 is
// "Unable to read {name}." around the platform's reason.
Result<std::optional<std::string>> optional_env_var(const std::string& name);
Result<std::string> require_password(std::optional<std::string> password);
std::string default_sql_user();
// "+"? digits, 0..65535; the error is the parser's reason.
Result<std::uint16_t> parse_port(std::string_view text);
// The value of one key as the diagnostic lines show it: key and value trimmed
// like every text here, quotes removed. Quoting is honoured so a ";" inside a
// quoted password never splits off a fake pair.
std::optional<std::string> connection_string_value(std::string_view connection_string, std::string_view key);

}  // namespace vantrel
