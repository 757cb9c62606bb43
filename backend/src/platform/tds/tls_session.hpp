#pragma once
// A TLS session over memory buffers: the caller moves the records, so TLS can
// ride inside TDS pre-login packets during the handshake and on the raw
// stream afterwards.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/error.hpp"
#include "platform/tds/wire.hpp"

namespace vantrel::platform::tds {

struct TlsClientOptions {
    std::string host;  // checked against the certificate unless trusted
    bool trust_server_certificate = false;
    std::string extra_ca_file;  // beside the system's authorities
};

struct TlsServerOptions {
    std::string certificate_file;  // PEM chain
    std::string private_key_file;  // PEM
    bool tls12_only = true;        // what SQL Server speaks inside TDS 7.x
};

class TlsSession {
public:
    static Result<std::unique_ptr<TlsSession>> client(const TlsClientOptions& options);
    static Result<std::unique_ptr<TlsSession>> server(const TlsServerOptions& options);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // One handshake step: true when done; false when it needs more input.
    Result<bool> handshake();
    // Records received from the peer.
    void feed(const std::uint8_t* data, std::size_t size);
    // Records to send to the peer.
    Bytes take_output();
    bool has_output() const;
    // Plaintext in, records out (collect with take_output).
    Result<void> write(const std::uint8_t* data, std::size_t size);
    // Plaintext out of the records fed so far; 0 means more input is needed.
    Result<std::size_t> read(std::uint8_t* out, std::size_t capacity);

    struct Impl;

private:
    explicit TlsSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantrel::platform::tds
