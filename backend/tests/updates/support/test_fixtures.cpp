/*
 * Builds test material at run time: scratch folders that delete themselves, certificates from the
 * openssl command, minisign keys and signatures from the minisign command, and zip archives from
 * libzip. Shell tools run through run_tool, which throws on any failure, and their outputs are
 * read back from files. Base64 goes through OpenSSL's EVP block functions, with the length
 * arithmetic each one needs.
 */
#include "support/test_fixtures.hpp"

#include <openssl/evp.h>
#include <stdlib.h>
#include <zip.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantrel::testing {

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern lives in a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-updates-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ignored);
}

void run_tool(const std::string& command) {
    // Standard input comes from /dev/null, so a tool that waits for input gets end of file instead
    // of blocking. Any non-zero status from std::system, including a failed shell, counts as
    // failure.
    std::string quiet = command + " </dev/null >/dev/null 2>&1";
    if (std::system(quiet.c_str()) != 0) throw std::runtime_error("tool failed: " + command);
}

TestCertificates make_test_certificates(const std::filesystem::path& folder) {
    auto at = [&](const char* name) { return (folder / name).string(); };
    write_file(folder / "server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
    // A self-signed P-256 CA, valid for two days, marked as a CA that may sign certificates.
    run_tool("openssl req -x509" + ec + "-keyout '" + at("ca.key") + "' -out '" + at("ca.pem") +
             "' -days 2 -subj '/CN=Vantrel Test CA' -addext basicConstraints=critical,CA:TRUE"
             " -addext keyUsage=critical,keyCertSign,cRLSign");
    run_tool("openssl req" + ec + "-keyout '" + at("server.key") + "' -out '" + at("server.csr") +
             "' -subj '/CN=127.0.0.1'");
    // -CAcreateserial also writes a serial file into the folder.
    run_tool("openssl x509 -req -in '" + at("server.csr") + "' -CA '" + at("ca.pem") + "' -CAkey '" + at("ca.key") +
             "' -CAcreateserial -out '" + at("server.pem") + "' -days 2 -extfile '" + at("server.ext") + "'");
    return {folder / "ca.pem", folder / "server.pem", folder / "server.key"};
}

MinisignKeyPair make_minisign_key_pair(const std::filesystem::path& folder, const std::string& name) {
    MinisignKeyPair key{folder / (name + ".pub"), folder / (name + ".key"), ""};
    // -W writes the secret key without a password and -f overwrites existing files, so no prompt
    // can stop the run.
    run_tool("minisign -G -W -f -p '" + key.public_key_file.string() + "' -s '" + key.secret_key_file.string() + "'");
    // The whole public-key file is encoded, comment line included, not just its key line.
    key.pubkey_base64 = base64_encode(read_file(key.public_key_file));
    return key;
}

std::string minisign_signature(const MinisignKeyPair& key, const std::string& data, bool legacy,
                               const std::filesystem::path& folder) {
    // The file names are fixed. Two signings in the same folder must not run at once, and both
    // files are removed afterwards.
    auto file = folder / "to-sign.bin";
    auto signature = folder / "to-sign.bin.minisig";
    write_file(file, data);
    // -l selects the legacy form; without it the signature is the pre-hashed form.
    run_tool(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" + key.secret_key_file.string() + "' -m '" +
             file.string() + "' -x '" + signature.string() + "'");
    std::string encoded = base64_encode(read_file(signature));
    std::filesystem::remove(file);
    std::filesystem::remove(signature);
    return encoded;
}

std::string base64_encode(const std::string& bytes) {
    // Four characters per three bytes, rounded up, plus one for the NUL that EVP_EncodeBlock
    // writes. For example, 10 bytes give 17, and the returned length of 16 trims it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string base64_decode(const std::string& text) {
    // EVP_DecodeBlock counts padding positions as output bytes and fails on input whose length is
    // not a multiple of four. The '=' count is therefore subtracted: 8 characters ending in "=="
    // report 6 and keep 4.
    std::string out(3 * (text.size() / 4) + 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0) throw std::runtime_error("bad base64");
    std::size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed write leaves the stream failed, so the flush result reports that too.
    if (!out.flush()) throw std::runtime_error("unable to write " + path.string());
}

std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    TempDir folder;
    auto path = folder.path() / "package.zip";
    int error = 0;
    // The archive is built in its own scratch folder, which is removed when make_zip returns.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // With freep 0, libzip neither copies nor frees the buffer. It reads the buffer at
        // zip_close, while entries still holds the content.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that zip_file_add refused still belongs to the caller. zip_discard closes
            // the archive without writing it.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed for " + name);
        }
    }
    // The file only exists once zip_close has written it, so it is read back afterwards.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    return read_file(path);
}

std::vector<std::filesystem::path> files_below(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // Folders count as entries too, so an empty subfolder makes the result non-empty.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) files.push_back(entry.path());
    return files;
}

}  // namespace vantrel::testing
