/*
 * Helpers that log a client in to a started TDS double. config_for aims the client at the double's
 * port as user reader on database Halvex, and adds the shared test CA so TLS to the double can be
 * verified. connect_and_login dials server_address(config) and hands the stream to
 * Connection::login.
 */
#pragma once
// Logging in to a started TDS double, for the client's tests.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/tds/client.hpp"
#include "tds_double/started_double.hpp"

namespace vantrel::tds_test {

using namespace std::chrono_literals;

using tds_double::start_double;
using tds_double::tls_options;

inline const tds_double::TestCertificates& certificates() { return tds_double::shared_certificates(); }

inline platform::ClientConfig config_for(const tds_double::TdsDouble& server, const std::string& password) {
    auto config = platform::client_config_from_split("localhost", server.port(), "Halvex", "reader", password, false);
    config.extra_ca_file = certificates().ca_file;
    return config;
}

inline platform::LoginResult connect_and_login(const platform::ClientConfig& config,
                                               std::chrono::milliseconds limit = 5s) {
    auto connected = platform::tcp_connect(platform::server_address(config), 5s);
    // A failed TCP connect becomes a LoginFailure, so callers check only one result type.
    if (!connected.ok()) return platform::LoginFailure{false, connected.failure().error};
    return platform::Connection::login(connected.take_stream(), config, limit);
}

}  // namespace vantrel::tds_test
