// tds_double --fixture FILE [--port N] [--tls --cert FILE --key FILE | --tls-dir DIR]
// Serves the fixture on 127.0.0.1 until stdin closes or a signal arrives, and
// prints "listening on 127.0.0.1:PORT" once ready. Certificates it makes
// itself live in a temporary folder that it removes when it ends.
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tds_double/tds_double.hpp"
#include "tds_double/test_certificates.hpp"

namespace {

// Written only by on_signal and polled by main's wait loop; volatile sig_atomic_t is the type a
// handler may write and the loop may read.
volatile std::sig_atomic_t stop_requested = 0;
void on_signal(int) { stop_requested = 1; }

int usage() {
    std::cerr << "usage: tds_double --fixture FILE [--port N] [--tls [--cert FILE --key FILE]] [--login-only]\n"
                 "                  [--packet-size N] [--silent] [--no-accept] [--endless-prelogin]\n"
                 "                  [--route-to HOST:PORT] [--stall-table NAME --stall-after ROWS]\n"
                 "                  [--raw-table NAME --raw-results FILE]  (FILE: one hex token stream a line)\n";
    // Exit code 2 marks a bad command line, apart from 1 for a fixture, certificate or start
    // failure.
    return 2;
}

// Reads one token stream per line. Every non-hex character is dropped, so spaces or separators
// between bytes are allowed, and each pair of remaining digits becomes one byte: "04 01 00" gives
// bytes 0x04 0x01 0x00. A line with no digits is skipped and an odd last digit is dropped. The
// result is false only when the file cannot be opened.
bool read_raw_results(const std::string& path, std::vector<std::vector<std::uint8_t>>& out) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        std::string digits;
        for (char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        if (digits.empty()) continue;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        out.push_back(std::move(bytes));
    }
    return true;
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
        // An option that comes last without its value gets "", which later checks treat as
        // missing, or atoi as zero.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        // Options are read left to right; since options.fault holds one value, a later fault flag
        // replaces an earlier one.
        if (arg == "--fixture") fixture_path = next();
        else if (arg == "--port") port = std::atoi(next().c_str());
        else if (arg == "--tls") tls = true;
        else if (arg == "--login-only") login_only = true;
        else if (arg == "--cert") cert = next();
        else if (arg == "--key") key = next();
        else if (arg == "--packet-size") options.packet_size = static_cast<std::uint32_t>(std::atoi(next().c_str()));
        else if (arg == "--silent") options.fault = Fault::silent_after_accept;
        else if (arg == "--no-accept") options.fault = Fault::no_accept;
        else if (arg == "--endless-prelogin") options.fault = Fault::endless_prelogin;
        else if (arg == "--route-to") {
            const std::string target = next();
            // Splitting at the last colon lets the host part hold colons of its own.
            const auto colon = target.rfind(':');
            if (colon == std::string::npos) return usage();
            options.fault = Fault::routing_login;
            options.route_to_host = target.substr(0, colon);
            options.route_to_port = static_cast<std::uint16_t>(std::atoi(target.c_str() + colon + 1));
        }
        else if (arg == "--stall-table") options.stall_table = next();
        else if (arg == "--stall-after") options.cut_after_rows = static_cast<std::size_t>(std::atoi(next().c_str()));
        else if (arg == "--raw-table") options.raw_table = next();
        else if (arg == "--raw-results") {
            if (!read_raw_results(next(), options.raw_results)) return usage();
        }
        else return usage();
    }
    // Port 0 is the default when --port is not given; other values must fit a 16-bit port.
    if (fixture_path.empty() || port < 0 || port > 65535) return usage();
    auto fixture = load_fixture(fixture_path);
    if (!fixture) {
        std::cerr << "tds_double: " << fixture.error().chain_text() << "\n";
        return 1;
    }
    // The optional owns the temporary certificate folder until main returns, so the files it holds
    // last while the server runs.
    std::optional<OwnedFolder> certificate_folder;
    if (tls) {
        // Without both --cert and --key, fresh certificates are made, and the CA file's path is
        // printed so a client can trust them.
        if (cert.empty() || key.empty()) {
            certificate_folder.emplace("tds-double");
            auto made = make_test_certificates(certificate_folder->path());
            if (!made) {
                std::cerr << "tds_double: " << made.error().chain_text() << "\n";
                return 1;
            }
            cert = made->certificate_file;
            key = made->key_file;
            std::cout << "ca file " << made->ca_file << std::endl;
        }
        // --login-only matters only with --tls; without --tls no encryption option is set.
        options.encryption = login_only ? Encryption::login_only : Encryption::required;
        options.certificate_file = cert;
        options.key_file = key;
    }
    auto server = TdsDouble::start(std::move(fixture).value(), options, static_cast<std::uint16_t>(port));
    if (!server) {
        std::cerr << "tds_double: " << server.error().chain_text() << "\n";
        return 1;
    }
    // The handlers go in only after the server has started; the loop below polls the flag every
    // 100 ms, then stops the server.
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // std::endl flushes, so a parent reading stdout sees this line as soon as the server is ready.
    std::cout << "listening on " << (*server)->address() << std::endl;
    while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    (*server)->stop();
    return 0;
}
