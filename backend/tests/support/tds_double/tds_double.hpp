#pragma once
// A loopback SQL Server stand-in speaking TDS 7.4, with or without TLS,
// serving a fixture's tables to the query shapes of sql_shapes.hpp.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "tds_double/fixture.hpp"

namespace vantrel::tds_double {

enum class Encryption {
    none,        // answers ENCRYPT_NOT_SUP: logins arrive in clear
    login_only,  // encrypts the login only when the client asks no more
    required,    // the whole connection is encrypted
};

enum class Fault {
    none,
    silent_after_accept,  // accepts TCP, never answers
    no_accept,            // the listen queue is full: connects time out
    endless_prelogin,     // answers the pre-login with packets that never end the message
    routing_login,        // acknowledges the login, routes the client to `route_to`, closes
};

struct DoubleOptions {
    Encryption encryption = Encryption::none;
    std::string certificate_file;  // needed unless encryption is none
    std::string key_file;
    std::uint32_t packet_size = 0;  // 0: what the client asks for
    std::size_t plp_chunk = 8000;   // bytes per PLP chunk of nvarchar(max) values
    Fault fault = Fault::none;
    std::string query_error_table;  // selecting from it gives a server error
    std::string cut_table;          // selecting from it cuts the connection...
    std::size_t cut_after_rows = 0; // ...after this many rows
    std::string stall_table;        // selecting from it sends `cut_after_rows` rows, then nothing
    std::string route_to_host = "elsewhere.example";  // for Fault::routing_login
    std::uint16_t route_to_port = 11433;
    // Selecting from `raw_table` answers the next of these token streams as
    // they stand (a broken server); once all are used, the table's own rows.
    std::string raw_table;
    std::vector<std::vector<std::uint8_t>> raw_results;
};

// A statement as the double received it: its text and, for a parameterized
// query, its parameters by name (@P1, ...).
struct ReceivedStatement {
    std::string sql;
    std::map<std::string, std::string> params;

    bool operator==(const ReceivedStatement&) const = default;
};

inline void PrintTo(const ReceivedStatement& statement, std::ostream* out) {
    *out << statement.sql;
    for (const auto& [name, value] : statement.params) *out << " " << name << "=" << value;
}

class TdsDouble {
public:
    // Listens on 127.0.0.1:port (0: any free port).
    static Result<std::unique_ptr<TdsDouble>> start(Fixture fixture, DoubleOptions options, std::uint16_t port = 0);
    ~TdsDouble();
    TdsDouble(const TdsDouble&) = delete;
    TdsDouble& operator=(const TdsDouble&) = delete;

    std::uint16_t port() const;
    std::string address() const;  // "127.0.0.1:port"
    std::size_t successful_logins() const;
    // Every statement received so far, in the order received.
    std::vector<ReceivedStatement> statements() const;
    void stop();

    struct State;

private:
    explicit TdsDouble(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace vantrel::tds_double
