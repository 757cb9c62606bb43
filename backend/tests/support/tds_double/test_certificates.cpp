/*
 * Makes a throw-away certificate authority and a server certificate signed by it with OpenSSL, and
 * writes both as PEM files for TLS tests. make_test_certificates drives the work: it makes two
 * P-256 keys, builds a self-signed CA through make_certificate and add_extension, then builds a
 * server certificate issued by that CA whose subject alternative names list the given DNS names
 * and IP addresses, and finally writes three files through write_pem. The KeyFree and CertFree
 * deleters release every key and certificate on each early error return. make_temp_directory
 * supplies a fresh folder to hold such files.
 */
#include "tds_double/test_certificates.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vantrel::tds_double {
namespace {

// Deleters for std::unique_ptr, so a key or certificate is freed on whichever return path the
// caller takes.
struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// EVP_EC_gen returns null on failure, and make_test_certificates checks both keys before using
// them.
Key make_key() { return Key(EVP_EC_gen("P-256")); }

// Adds one X509v3 extension given in OpenSSL's config-string form, such as "critical,CA:TRUE". The
// -1 appends it after any existing extensions. The extension object is freed whether or not adding
// it succeeded.
bool add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer and subject certificates are set so that values like "hash" (subject key
    // identifier) and "keyid" (authority key identifier) can be computed. For the CA, both are the
    // CA itself.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Returns the certificate unsigned, so the caller still adds extensions and calls X509_sign. The
// value 2 selects X.509 version 3, because the field counts from 0.
Cert make_certificate(EVP_PKEY* key, const std::string& common_name, X509* issuer, EVP_PKEY* issuer_key, long serial) {
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Validity starts an hour in the past, so the certificate is already valid even with slight
    // clock differences, and it ends seven days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.c_str()),
                               -1, -1, 0);
    // With no issuer, the issuer name is the certificate's own subject, which makes it
    // self-issued.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

// Writes up to two certificates and then a key, in that order, skipping any that are null. Because
// of the && chain, writing stops after the first failure, and the file is closed either way. The
// key is written without a passphrase.
bool write_pem(const std::string& path, X509* first, X509* second, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    bool ok = true;
    if (first) ok = ok && PEM_write_X509(file, first) == 1;
    if (second) ok = ok && PEM_write_X509(file, second) == 1;
    if (key) ok = ok && PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(file);
    return ok;
}

}  // namespace

Result<TestCertificates> make_test_certificates(const std::string& directory, const std::vector<std::string>& dns_names,
                                                const std::vector<std::string>& ip_addresses) {
    Key ca_key = make_key();
    Key server_key = make_key();
    if (!ca_key || !server_key) return Error("unable to make test keys");

    // The CA gets serial 1 and the server certificate gets serial 2, so the two never share one.
    Cert ca = make_certificate(ca_key.get(), "Vantrel Test CA", nullptr, nullptr, 1);
    if (!add_extension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !add_extension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
        !add_extension(ca.get(), ca.get(), NID_subject_key_identifier, "hash") ||
        X509_sign(ca.get(), ca_key.get(), EVP_sha256()) == 0)
        return Error("unable to make the test CA");

    std::string alt_names;
    for (const auto& dns : dns_names) alt_names += (alt_names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const auto& ip : ip_addresses) alt_names += (alt_names.empty() ? "IP:" : ",IP:") + ip;
    // The common name is the first DNS name, or "test server" when none is given.
    Cert server = make_certificate(server_key.get(), dns_names.empty() ? "test server" : dns_names.front(), ca.get(),
                                   ca_key.get(), 2);
    if (!add_extension(server.get(), ca.get(), NID_basic_constraints, "CA:FALSE") ||
        !add_extension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth") ||
        !add_extension(server.get(), ca.get(), NID_authority_key_identifier, "keyid") ||
        (!alt_names.empty() && !add_extension(server.get(), ca.get(), NID_subject_alt_name, alt_names)) ||
        X509_sign(server.get(), ca_key.get(), EVP_sha256()) == 0)
        return Error("unable to make the test server certificate");

    TestCertificates files;
    files.ca_file = directory + "/ca.pem";
    files.certificate_file = directory + "/server.pem";
    files.key_file = directory + "/server.key";
    // server.pem holds the server certificate followed by the CA, so the server presents the whole
    // chain. The key goes alone into server.key.
    if (!write_pem(files.ca_file, ca.get(), nullptr, nullptr) ||
        !write_pem(files.certificate_file, server.get(), ca.get(), nullptr) ||
        !write_pem(files.key_file, nullptr, nullptr, server_key.get()))
        return Error("unable to write the test certificates to " + directory);
    return files;
}

// Uses TMPDIR unless it is unset or empty, otherwise /tmp. mkdtemp replaces the trailing XXXXXX in
// place; for prefix "tds-bench" the result looks like "/tmp/tds-bench-" plus six random
// characters. Returns an empty string when the directory cannot be made.
std::string make_temp_directory(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace vantrel::tds_double
