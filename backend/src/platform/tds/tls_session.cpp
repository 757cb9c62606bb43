/*
 * Wraps an OpenSSL session whose records go through two memory BIOs instead of a socket. client
 * and server set up the context and session. The caller then loops: it feeds the peer's bytes,
 * calls handshake until it returns true, and sends take_output after each step. After the
 * handshake, write encrypts plaintext into the outgoing BIO and read decrypts what was fed. The
 * methods that can fail clear the OpenSSL error queue first, so openssl_errors reports only their
 * own failures.
 */
#include "platform/tds/tls_session.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <asio/ip/address.hpp>

namespace vantrel::platform::tds {

// After SSL_set_bio the session owns both BIOs, so freeing ssl frees them; the context is freed
// after the session.
struct TlsSession::Impl {
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    BIO* incoming = nullptr;  // owned by ssl
    BIO* outgoing = nullptr;  // owned by ssl
    ~Impl() {
        if (ssl) SSL_free(ssl);
        if (ctx) SSL_CTX_free(ctx);
    }
};

namespace {

// Drains the whole error queue into one message joined by "; ", and returns fallback when the
// queue held nothing.
std::string openssl_errors(std::string fallback) {
    std::string text;
    while (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? fallback : text;
}

Result<std::unique_ptr<TlsSession::Impl>> make_impl(const SSL_METHOD* method) {
    auto impl = std::make_unique<TlsSession::Impl>();
    impl->ctx = SSL_CTX_new(method);
    if (!impl->ctx) return Error(openssl_errors("unable to create a TLS context"));
    // TLS 1.2 is the lowest version offered, in both roles.
    SSL_CTX_set_min_proto_version(impl->ctx, TLS1_2_VERSION);
    return impl;
}

Result<void> attach_ssl(TlsSession::Impl& impl) {
    impl.ssl = SSL_new(impl.ctx);
    if (!impl.ssl) return Error(openssl_errors("unable to create a TLS session"));
    impl.incoming = BIO_new(BIO_s_mem());
    impl.outgoing = BIO_new(BIO_s_mem());
    if (!impl.incoming || !impl.outgoing) return Error("unable to create TLS buffers");
    SSL_set_bio(impl.ssl, impl.incoming, impl.outgoing);
    return success();
}

bool is_ip_address(const std::string& host) {
    asio::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

TlsSession::TlsSession(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TlsSession::~TlsSession() = default;

Result<std::unique_ptr<TlsSession>> TlsSession::client(const TlsClientOptions& options) {
    ERR_clear_error();
    auto made = make_impl(TLS_client_method());
    if (!made) return std::move(made).error();
    auto impl = std::move(made).value();
    // Trusting the server certificate turns verification off completely, so no authorities are
    // loaded and no host check is set.
    if (options.trust_server_certificate) {
        SSL_CTX_set_verify(impl->ctx, SSL_VERIFY_NONE, nullptr);
    } else {
        SSL_CTX_set_verify(impl->ctx, SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_set_default_verify_paths(impl->ctx) != 1)
            return Error(openssl_errors("unable to load the system's trusted certificate authorities"));
        // The extra CA file is added beside the system store and is loaded only when verification
        // is on.
        if (!options.extra_ca_file.empty() &&
            SSL_CTX_load_verify_locations(impl->ctx, options.extra_ca_file.c_str(), nullptr) != 1)
            return Error(openssl_errors("unable to load the CA file " + options.extra_ca_file));
    }
    if (auto ok = attach_ssl(*impl); !ok) return std::move(ok).error();
    // SNI is sent only for a host name, never for an IP literal or an empty host. The certificate
    // check below uses the IP form for addresses and the name form otherwise.
    const bool ip = is_ip_address(options.host);
    if (!ip && !options.host.empty()) SSL_set_tlsext_host_name(impl->ssl, options.host.c_str());
    if (!options.trust_server_certificate) {
        X509_VERIFY_PARAM* param = SSL_get0_param(impl->ssl);
        // A wildcard must make up a whole label, so a pattern such as "db*" inside a label does
        // not match.
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        const int set = ip ? X509_VERIFY_PARAM_set1_ip_asc(param, options.host.c_str())
                           : X509_VERIFY_PARAM_set1_host(param, options.host.c_str(), 0);
        if (set != 1) return Error("unable to set the host name to check: " + options.host);
    }
    SSL_set_connect_state(impl->ssl);
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(impl)));
}

Result<std::unique_ptr<TlsSession>> TlsSession::server(const TlsServerOptions& options) {
    ERR_clear_error();
    auto made = make_impl(TLS_server_method());
    if (!made) return std::move(made).error();
    auto impl = std::move(made).value();
    // The minimum is already 1.2, so this cap pins the server to exactly TLS 1.2.
    if (options.tls12_only) SSL_CTX_set_max_proto_version(impl->ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(impl->ctx, options.certificate_file.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(impl->ctx, options.private_key_file.c_str(), SSL_FILETYPE_PEM) != 1)
        return Error(openssl_errors("unable to load the server certificate"));
    if (auto ok = attach_ssl(*impl); !ok) return std::move(ok).error();
    SSL_set_accept_state(impl->ssl);
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(impl)));
}

Result<bool> TlsSession::handshake() {
    ERR_clear_error();
    const int rc = SSL_do_handshake(impl_->ssl);
    // Returns true only when the handshake is complete. WANT_READ or WANT_WRITE gives false: the
    // caller sends take_output, feeds more input and calls again.
    if (rc == 1) return true;
    const int reason = SSL_get_error(impl_->ssl, rc);
    if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return false;
    // A failed certificate check is reported with its verification reason, which says more than
    // the general error queue.
    const long verify = SSL_get_verify_result(impl_->ssl);
    if (verify != X509_V_OK)
        return Error(std::string("the server's certificate was not accepted: ") +
                     X509_verify_cert_error_string(verify));
    return Error("TLS handshake failed: " + openssl_errors("the peer ended the handshake"));
}

void TlsSession::feed(const std::uint8_t* data, std::size_t size) {
    // Empty input is skipped. The bytes wait in the incoming BIO for the next handshake or read
    // call.
    if (size > 0) BIO_write(impl_->incoming, data, static_cast<int>(size));
}

bool TlsSession::has_output() const { return BIO_ctrl_pending(impl_->outgoing) > 0; }

Bytes TlsSession::take_output() {
    // The buffer is sized to the pending bytes and then cut to what BIO_read returned, or to empty
    // if it returned nothing.
    Bytes out(BIO_ctrl_pending(impl_->outgoing));
    if (!out.empty()) {
        const int got = BIO_read(impl_->outgoing, out.data(), static_cast<int>(out.size()));
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    return out;
}

Result<void> TlsSession::write(const std::uint8_t* data, std::size_t size) {
    ERR_clear_error();
    std::size_t done = 0;
    // Loops until SSL_write has taken every byte. Any return of 0 or less ends with an error and
    // no retry.
    while (done < size) {
        const int rc = SSL_write(impl_->ssl, data + done, static_cast<int>(size - done));
        if (rc <= 0) return Error("TLS write failed: " + openssl_errors("the session is closed"));
        done += static_cast<std::size_t>(rc);
    }
    return success();
}

Result<std::size_t> TlsSession::read(std::uint8_t* out, std::size_t capacity) {
    ERR_clear_error();
    const int rc = SSL_read(impl_->ssl, out, static_cast<int>(capacity));
    if (rc > 0) return static_cast<std::size_t>(rc);
    const int reason = SSL_get_error(impl_->ssl, rc);
    // WANT_READ and WANT_WRITE map to 0, so a zero result means feed more records, not end of
    // stream. A clean close by the peer is reported as an error instead.
    if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return std::size_t{0};
    if (reason == SSL_ERROR_ZERO_RETURN) return Error("the server closed the TLS session");
    return Error("TLS read failed: " + openssl_errors("the session failed"));
}

}  // namespace vantrel::platform::tds
