#pragma once
// A SQL Server client speaking TDS 7.4 over a TCP stream the caller opened:
// login with SQL Server authentication over TLS, RPC sp_executesql with
// NVARCHAR parameters, plain batches, and reading the first result set.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/input_limits.hpp"
#include "platform/net/tcp.hpp"
#include "platform/tds/connection_string.hpp"
#include "platform/tds/sql_value.hpp"

namespace vantrel::platform {

struct ClientConfig {
    std::string host;                   // empty or "." -> the local machine
    std::optional<std::uint16_t> port;  // none: 1434 with an instance, else 1433
    std::string instance;
    std::string database;
    std::string user;
    std::string password;
    EncryptMode encrypt = EncryptMode::mandatory;
    bool trust_server_certificate = false;
    bool integrated_security = false;
    std::string authentication;  // empty or "SqlPassword"; others are refused at login
    std::string app_name = "Vantrel";
    std::string host_name_in_certificate;  // empty: the host (loopback name when local)
    std::uint32_t packet_size = 4096;      // asked for at login; the server decides
    // Once logged in: a server silent this long while we wait has gone.
    std::chrono::milliseconds read_idle_limit = limits::read_idle;
    // Test-only: an extra trusted CA file (PEM) beside the system's authorities.
    std::string extra_ca_file;
};

// Split settings: encryption for the whole connection, SQL login, no instance.
ClientConfig client_config_from_split(std::string host, std::uint16_t port, std::string database,
                                      std::string user, std::string password,
                                      bool trust_server_certificate);
ClientConfig client_config_from_connection_string(const ConnectionStringConfig& parsed);

// "host:port" to connect to and name in messages.
std::string server_address(const ClientConfig& config);

// The server's ERROR token, as text: "Login failed for user 'x'. (error 18456, state 1, class 14)".
struct ServerMessage {
    std::int32_t number = 0;
    std::uint8_t state = 0;
    std::uint8_t severity = 0;
    std::string text;
    std::string server;
    std::string procedure;
    std::int32_t line = 0;
    std::string describe() const;
};

// Takes the rows of a result set one value at a time as they arrive, so a
// caller can keep them in its own form instead of a list of rows.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin_row() = 0;
    // The row's values in column order: `text` is the UTF-8 of a text, the
    // display form of another type, empty for NULL; valid during the call only.
    virtual void value(std::size_t column, SqlValue::Kind kind, std::string_view text) = 0;
    virtual void end_row() = 0;
};

class Connection;
namespace detail {
struct ConnectionImpl;
}

// The response to one request. The connection must outlive it; a stream not
// read to its end is drained before the connection's next request.
class QueryStream {
public:
    // Columns of the first result set (empty when the request made none).
    const std::vector<SqlColumn>& columns() const;
    // Reads the first result set whole, then the rest of the response up to
    // its final DONE. A server error, a cut connection or a server silent for
    // the idle limit ("Timed out reading from SQL Server.") here is an error.
    Result<std::vector<SqlRow>> read_all();
    // The same, handing each row to `sink` as it is read and keeping none.
    // A failure can come after some rows were handed over.
    Result<void> read_rows(RowSink& sink);

private:
    friend class Connection;
    QueryStream(detail::ConnectionImpl* owner, SqlColumns columns) : owner_(owner), columns_(std::move(columns)) {}
    detail::ConnectionImpl* owner_;
    SqlColumns columns_;
};

class LoginResult;

class Connection {
public:
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The whole login (pre-login, TLS handshake, LOGIN7, its answer) within limit.
    static LoginResult login(TcpStream&& stream, const ClientConfig& config, std::chrono::milliseconds limit);

    // sp_executesql with the parameters as NVARCHAR @P1..@Pn. An error before
    // the first result metadata fails here; the connection stays usable.
    Result<QueryStream> query(std::string_view sql, const std::vector<std::string>& nvarchar_params);
    // A plain SQL batch.
    Result<QueryStream> batch(std::string_view sql);

    std::uint32_t packet_size() const;
    const std::string& database() const;
    bool fully_encrypted() const;

private:
    friend class LoginResult;
    explicit Connection(std::unique_ptr<detail::ConnectionImpl> impl);
    std::unique_ptr<detail::ConnectionImpl> impl_;
};

struct LoginFailure {
    bool timed_out = false;
    Error error;  // for a time-out: the expired limit, e.g. "deadline of 15s elapsed"
    // The text for "SQL login failed after {}: {}" / "SQL login timed out after {}: {}".
    std::string diagnostic() const { return error.chain_text(); }
};

class LoginResult {
public:
    LoginResult(Connection connection) : connection_(std::move(connection)) {}
    LoginResult(LoginFailure failure) : failure_(std::move(failure)) {}
    bool ok() const { return connection_.has_value(); }
    Connection& connection() { return *connection_; }
    Connection take_connection() { return std::move(*connection_); }
    const LoginFailure& failure() const { return *failure_; }

private:
    std::optional<Connection> connection_;
    std::optional<LoginFailure> failure_;
};

}  // namespace vantrel::platform
