// Loads a fixture's export through the TDS double twice and writes, as one
// JSON object, what the page's interface is held against:
// {"cases": the record path's JSON of the cases, "runs": [the texts of the
// answer in runs of about run_bytes, as the page is handed them]}.
//
// case_runs_dump <fixture.json> <run_bytes>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "case_records/load_records.hpp"
#include "isolated_env.hpp"
#include "sql_cases/env.hpp"
#include "sql_cases/load.hpp"
#include "tds_double/started_double.hpp"

namespace {

using namespace vantrel;

int fail(const std::string& what) {
    std::cerr << "case_runs_dump: " << what << '\n';
    return 2;
}

int dump(const std::string& fixture_path, std::size_t run_bytes) {
    auto fixture = tds_double::load_fixture(fixture_path);
    if (!fixture) return fail(fixture.error().chain_text());
    const std::string user = fixture.value().user;
    const std::string password = fixture.value().password;
    const std::string database = fixture.value().database;
    testing_support::IsolatedEnvironment env;
    auto server = tds_double::start_tls_double(std::move(fixture).value());
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"MAXIENT_SQLSERVER_HOST", "127.0.0.1"},
                                      {"MAXIENT_SQLSERVER_PORT", std::to_string(server->port())},
                                      {"MAXIENT_SQLSERVER_USER", user},
                                      {"MAXIENT_SQLSERVER_PASSWORD", password},
                                      {"MAXIENT_SQLSERVER_DATABASE", database}}) {
        if (!set_env_var(name, value)) return fail(std::string("cannot set ") + name);
    }
    LoadOptions options;
    options.settings.trust_server_certificate = true;

    auto cases = load_sql_cases(options);
    if (!cases) return fail(cases.error().chain_text());
    Json runs = Json::array();
    auto last = load_case_answer(options, run_bytes, [&runs](std::string run) { runs.push_back(std::move(run)); });
    if (!last) return fail(last.error().chain_text());
    runs.push_back(std::move(last).value());

    Json out = Json::object();
    out["cases"] = cases_to_json(cases.value());
    out["runs"] = std::move(runs);
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: case_runs_dump <fixture.json> <run_bytes>");
    return dump(argv[1], std::strtoull(argv[2], nullptr, 10));
}
