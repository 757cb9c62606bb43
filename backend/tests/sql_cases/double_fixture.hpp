#pragma once
// The case export and milestones tables served by the TDS double, with TLS
// from a throw-away certificate, for the load tests and the benchmark.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tds_double/fixture.hpp"
#include "tds_double/tds_double.hpp"
#include "tds_double/test_certificates.hpp"

namespace vantrel::testing_support {

inline const tds_double::TestCertificates& shared_certificates() {
    static const tds_double::OwnedFolder folder("vantrel-sql-cases-certs");
    static const tds_double::TestCertificates certificates = [] {
        auto made = tds_double::make_test_certificates(folder.path());
        if (!made) throw std::runtime_error(made.error().chain_text());
        return made.value();
    }();
    return certificates;
}

inline std::unique_ptr<tds_double::TdsDouble> start_double(tds_double::Fixture fixture,
                                                           tds_double::DoubleOptions options = {}) {
    const auto& certificates = shared_certificates();
    options.encryption = tds_double::Encryption::required;
    options.certificate_file = certificates.certificate_file;
    options.key_file = certificates.key_file;
    auto started = tds_double::TdsDouble::start(std::move(fixture), std::move(options));
    if (!started) throw std::runtime_error(started.error().chain_text());
    return std::move(started).value();
}

}  // namespace vantrel::testing_support
