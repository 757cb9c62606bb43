#pragma once
// A TDS double started for a test, over TLS from one throw-away certificate
// per test process: what the client, load and interop tests and the benches share.
#include <memory>

#include "tds_double/fixture.hpp"
#include "tds_double/tds_double.hpp"
#include "tds_double/test_certificates.hpp"

namespace vantrel::tds_double {

// One CA and server certificate per process, removed when it ends.
const TestCertificates& shared_certificates();

// The options with the shared certificate and the given encryption.
DoubleOptions tls_options(Encryption encryption = Encryption::required, DoubleOptions options = {});

// Starts the double on a loopback port, or throws with the reason.
std::unique_ptr<TdsDouble> start_double(Fixture fixture, DoubleOptions options);

// The same with TLS required over the shared certificate.
inline std::unique_ptr<TdsDouble> start_tls_double(Fixture fixture, DoubleOptions options = {}) {
    return start_double(std::move(fixture), tls_options(Encryption::required, std::move(options)));
}

}  // namespace vantrel::tds_double
