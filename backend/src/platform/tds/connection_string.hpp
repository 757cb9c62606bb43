#pragma once
// ADO.NET connection strings for SQL Server: "Server=tcp:db,1433;Database=x;...".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace vantrel::platform {

enum class EncryptMode {
    optional,   // Encrypt=false/no/optional: the login is always encrypted, the rest as the server wants
    mandatory,  // Encrypt=true/yes/mandatory: the whole connection is encrypted
    strict,     // Encrypt=strict (TDS 8): recognised, refused at login
};

struct ConnectionStringConfig {
    std::string host;                  // empty or "." -> the local machine
    std::optional<std::uint16_t> port; // from "host,port"
    std::string instance;              // from "host\instance"
    std::string database;
    std::string user;
    std::string password;
    EncryptMode encrypt = EncryptMode::mandatory;  // the modern client default
    bool trust_server_certificate = false;
    bool integrated_security = false;
    std::string application_name;
    std::optional<int> connect_timeout_seconds;
    std::string host_name_in_certificate;  // empty: the server host
    std::string authentication;            // empty or "SqlPassword"; others are refused at login
    std::optional<std::uint32_t> packet_size;
};

// Parses the whole string; a malformed string or value is an error of its own.
Result<ConnectionStringConfig> parse_connection_string(std::string_view text);

}  // namespace vantrel::platform
