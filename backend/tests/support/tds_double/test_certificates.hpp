#pragma once
// A throw-away CA and a server certificate signed by it, made at test time.
#include <string>
#include <vector>

#include "error.hpp"

namespace vantrel::tds_double {

struct TestCertificates {
    std::string ca_file;           // PEM, for the client's extra CA option
    std::string certificate_file;  // PEM: server certificate, then the CA
    std::string key_file;          // PEM: server key
};

// Writes the files into directory. The server certificate names the given
// DNS names and IP addresses in its subject alternative names.
Result<TestCertificates> make_test_certificates(const std::string& directory,
                                                const std::vector<std::string>& dns_names = {"localhost"},
                                                const std::vector<std::string>& ip_addresses = {"127.0.0.1"});

// A fresh directory under the system's temporary folder.
std::string make_temp_directory(const std::string& prefix);

}  // namespace vantrel::tds_double
