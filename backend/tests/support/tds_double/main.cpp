// tds_double --fixture FILE [--port N] [--tls --cert FILE --key FILE | --tls-dir DIR]
// Serves the fixture on 127.0.0.1 until stdin closes or a signal arrives, and
// prints "listening on 127.0.0.1:PORT" once ready.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

#include "tds_double/tds_double.hpp"
#include "tds_double/test_certificates.hpp"

namespace {

volatile std::sig_atomic_t stop_requested = 0;
void on_signal(int) { stop_requested = 1; }

int usage() {
    std::cerr << "usage: tds_double --fixture FILE [--port N] [--tls [--cert FILE --key FILE]] [--login-only]\n"
                 "                  [--packet-size N] [--silent] [--no-accept]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vantrel::tds_double;
    std::string fixture_path, cert, key;
    int port = 0;
    DoubleOptions options;
    bool tls = false, login_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--fixture") fixture_path = next();
        else if (arg == "--port") port = std::atoi(next().c_str());
        else if (arg == "--tls") tls = true;
        else if (arg == "--login-only") login_only = true;
        else if (arg == "--cert") cert = next();
        else if (arg == "--key") key = next();
        else if (arg == "--packet-size") options.packet_size = static_cast<std::uint32_t>(std::atoi(next().c_str()));
        else if (arg == "--silent") options.fault = Fault::silent_after_accept;
        else if (arg == "--no-accept") options.fault = Fault::no_accept;
        else return usage();
    }
    if (fixture_path.empty() || port < 0 || port > 65535) return usage();
    auto fixture = load_fixture(fixture_path);
    if (!fixture) {
        std::cerr << "tds_double: " << fixture.error().chain_text() << "\n";
        return 1;
    }
    if (tls) {
        if (cert.empty() || key.empty()) {
            const std::string dir = make_temp_directory("tds-double");
            auto made = make_test_certificates(dir);
            if (!made) {
                std::cerr << "tds_double: " << made.error().chain_text() << "\n";
                return 1;
            }
            cert = made->certificate_file;
            key = made->key_file;
            std::cout << "ca file " << made->ca_file << std::endl;
        }
        options.encryption = login_only ? Encryption::login_only : Encryption::required;
        options.certificate_file = cert;
        options.key_file = key;
    }
    auto server = TdsDouble::start(std::move(fixture).value(), options, static_cast<std::uint16_t>(port));
    if (!server) {
        std::cerr << "tds_double: " << server.error().chain_text() << "\n";
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    std::cout << "listening on " << (*server)->address() << std::endl;
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (*server)->stop();
    return 0;
}
