#pragma once
// Starting the TDS double and logging in to it, for the client's tests.
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/tds/client.hpp"
#include "tds_double/tds_double.hpp"
#include "tds_double/test_certificates.hpp"

namespace vantrel::tds_test {

using namespace std::chrono_literals;

// One CA and server certificate per test process.
inline const tds_double::TestCertificates& certificates() {
    static const tds_double::OwnedFolder folder("tds-test");
    static const tds_double::TestCertificates made = [] {
        auto result = tds_double::make_test_certificates(folder.path());
        if (!result) throw std::runtime_error(result.error().chain_text());
        return result.value();
    }();
    return made;
}

inline tds_double::DoubleOptions tls_options(tds_double::Encryption encryption = tds_double::Encryption::required) {
    tds_double::DoubleOptions options;
    options.encryption = encryption;
    options.certificate_file = certificates().certificate_file;
    options.key_file = certificates().key_file;
    return options;
}

inline std::unique_ptr<tds_double::TdsDouble> start_double(tds_double::Fixture fixture, tds_double::DoubleOptions options) {
    auto started = tds_double::TdsDouble::start(std::move(fixture), std::move(options));
    if (!started) throw std::runtime_error(started.error().chain_text());
    return std::move(started).value();
}

inline platform::ClientConfig config_for(const tds_double::TdsDouble& server, const std::string& password) {
    auto config = platform::client_config_from_split("localhost", server.port(), "Halvex", "reader", password, false);
    config.extra_ca_file = certificates().ca_file;
    return config;
}

inline platform::LoginResult connect_and_login(const platform::ClientConfig& config,
                                               std::chrono::milliseconds limit = 5s) {
    auto connected = platform::tcp_connect(platform::server_address(config), 5s);
    if (!connected.ok()) return platform::LoginFailure{false, connected.failure().error};
    return platform::Connection::login(connected.take_stream(), config, limit);
}

}  // namespace vantrel::tds_test
