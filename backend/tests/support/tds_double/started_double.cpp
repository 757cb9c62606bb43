/*
 * Wraps TdsDouble startup for tests: TLS options always point at one certificate pair made lazily
 * in a process-wide temporary folder, and startup errors become exceptions carrying the error
 * chain.
 */
#include "tds_double/started_double.hpp"

#include <stdexcept>

namespace vantrel::tds_double {

const TestCertificates& shared_certificates() {
    // Constructed before the certificates, so as a function-local static it is destroyed after
    // them and the files stay in place while the certificates object lives.
    static const OwnedFolder folder("vantrel-tds-double-certs");
    static const TestCertificates certificates = [] {
        auto made = make_test_certificates(folder.path());
        if (!made) throw std::runtime_error(made.error().chain_text());
        return made.value();
    }();
    return certificates;
}

DoubleOptions tls_options(Encryption encryption, DoubleOptions options) {
    options.encryption = encryption;
    options.certificate_file = shared_certificates().certificate_file;
    options.key_file = shared_certificates().key_file;
    return options;
}

std::unique_ptr<TdsDouble> start_double(Fixture fixture, DoubleOptions options) {
    auto started = TdsDouble::start(std::move(fixture), std::move(options));
    if (!started) throw std::runtime_error(started.error().chain_text());
    return std::move(started).value();
}

}  // namespace vantrel::tds_double
