#pragma once
// Material the update tests make at run time: a folder that cleans up after
// itself, a test CA with a server certificate for 127.0.0.1, minisign key
// pairs and signatures from the real minisign tool, and zip archives.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct TestCertificates {
    std::filesystem::path ca_certificate;
    std::filesystem::path server_certificate;
    std::filesystem::path server_key;
};

// Runs `command` through the shell, quietly; throws when it fails.
void run_tool(const std::string& command);

TestCertificates make_test_certificates(const std::filesystem::path& folder);

struct MinisignKeyPair {
    std::filesystem::path public_key_file;
    std::filesystem::path secret_key_file;
    std::string pubkey_base64;  // the configuration's form: Base64 of the public-key file
};

MinisignKeyPair make_minisign_key_pair(const std::filesystem::path& folder, const std::string& name);

// Base64 of the signature file that minisign writes for `data` (pre-hashed or legacy).
std::string minisign_signature(const MinisignKeyPair& key, const std::string& data, bool legacy,
                               const std::filesystem::path& folder);

std::string base64_encode(const std::string& bytes);
std::string base64_decode(const std::string& text);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// A zip archive with the entries in the order given; a name ending in "/" is a folder.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries);

// The files below `folder`, recursively, for "nothing was written" checks.
std::vector<std::filesystem::path> files_below(const std::filesystem::path& folder);

}  // namespace vantrel::testing
