#pragma once
// A throw-away CA and a server certificate signed by it, made at test time.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/error.hpp"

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

// A fresh temporary directory, removed with what it holds when this goes away.
class OwnedFolder {
public:
    explicit OwnedFolder(const std::string& prefix) : path_(make_temp_directory(prefix)) {}
    ~OwnedFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace vantrel::tds_double
