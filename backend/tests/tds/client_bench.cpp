// Prints how fast our client reads a projected export from the double, and
// the same query read by FreeTDS's tsql as the floor. Not a test.
// usage: tds_client_bench [rows]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "double_helpers.hpp"

using namespace vantrel;
using Clock = std::chrono::steady_clock;

namespace {

// 28 column names. Each becomes a text column of the fixture and one projected column of the
// SELECT.
const char* const columns[] = {"case_number", "file_id", "report_number", "assigned_to_name", "first_name",
                               "last_name", "full_name", "email_address", "phone", "mobile_phone", "role", "status",
                               "type", "case_created_date", "notes_file_history", "author_name", "note_subject",
                               "note_status", "date_created_utc", "last_edited_utc", "msg_id", "tags", "milestones",
                               "deadline", "incident_location", "incident_location_specific", "referred_by",
                               "reported_date"};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // The row count defaults to 100000. atol yields 0 for a non-numeric argument.
    const long rows = argc > 1 ? std::atol(argv[1]) : 100000;
    tds_double::Fixture fixture;
    fixture.user = "reader";
    fixture.password = "bench";
    auto& table = fixture.add_table("raw", "maxient_allcasesummary", {std::begin(columns), std::end(columns)});
    for (long i = 0; i < rows; ++i) {
        std::vector<std::optional<std::string>> row;
        for (std::size_t c = 0; c < std::size(columns); ++c) {
            // (i + c) % 9 == 0 makes about one value in nine NULL, spread diagonally. For example,
            // row 0 column 0 and row 1 column 8 are both NULL.
            if ((i + c) % 9 == 0) {
                row.push_back(std::nullopt);
            } else {
                // i / 3 makes three consecutive rows share text, and the trailing é adds a
                // non-ASCII character. For example, row 4 of column "tags" holds "tags value 1 é".
                row.push_back(std::string(columns[c]) + " value " + std::to_string(i / 3) + " é");
            }
        }
        table.add_row(row);
    }
    std::string sql = "SELECT ";
    for (std::size_t c = 0; c < std::size(columns); ++c) {
        if (c) sql += ", ";
        // Each column is read as TRY_CONVERT(nvarchar(max), [col]) AS [col], the same projected
        // shape the client tests use.
        sql += std::string("TRY_CONVERT(nvarchar(max), [") + columns[c] + "]) AS [" + columns[c] + "]";
    }
    sql += " FROM [Halvex].[raw].[maxient_allcasesummary]";

    auto server = tds_test::start_double(std::move(fixture), tds_test::tls_options());
    auto config = tds_test::config_for(*server, "bench");

    // Timing starts after the fixture is built and the double is running, so it covers only login,
    // query and reading every row.
    const auto started = Clock::now();
    auto login = tds_test::connect_and_login(config);
    if (!login.ok()) {
        std::cerr << "login failed: " << login.failure().diagnostic() << "\n";
        return 1;
    }
    auto query = login.connection().batch(sql);
    // A failed batch is turned into a failed Result carrying its error, so one check covers both
    // steps.
    auto result = query.ok() ? query->read_all() : vantrel::Result<std::vector<platform::SqlRow>>(query.error());
    if (!result.ok()) {
        std::cerr << "query failed: " << result.error().chain_text() << "\n";
        return 1;
    }
    const double ours = seconds_since(started);
    rusage usage{};
    // ru_maxrss is read as KiB and divided by 1024 to get MiB. It covers the whole process, which
    // includes the in-process double.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("our client: %zu rows in %.3f s (%.0f rows/s), peak RSS %ld MiB (double included)\n",
                result->size(), ours, result->size() / ours, usage.ru_maxrss / 1024);

    // command -v exits non-zero when tsql is not on PATH, so the floor measurement is skipped and
    // the run still succeeds.
    if (std::system("command -v tsql >/dev/null 2>&1") != 0) {
        std::printf("tsql floor: skipped (tsql is not installed)\n");
        return 0;
    }
    const tds_double::OwnedFolder folder("tds-bench");
    const std::string& dir = folder.path();
    // FREETDSCONF below points tsql at this file instead of any system configuration.
    std::ofstream(dir + "/freetds.conf") << "[global]\n\ttds version = 7.4\n\tencryption = require\n";
    // "go" ends the batch so tsql runs it, and "exit" ends the session.
    std::ofstream(dir + "/input.sql") << sql << "\ngo\nexit\n";
    const auto floor_started = Clock::now();
    // tsql's output is thrown away, so the floor measures its connect, login and read, plus its
    // process startup.
    const std::string command = "FREETDSCONF=" + dir + "/freetds.conf TDSVER=7.4 tsql -H 127.0.0.1 -p " +
                                std::to_string(server->port()) + " -U reader -P bench -D Halvex < " + dir +
                                "/input.sql > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    const double floor = seconds_since(floor_started);
    // The floor's rate uses the requested row count, not a count reported by tsql. An ours/floor
    // ratio above 1 means our client was slower.
    std::printf("tsql floor: %ld rows in %.3f s (%.0f rows/s)%s; ours/floor = %.2f\n", rows, floor, rows / floor,
                status == 0 ? "" : " (tsql failed)", ours / floor);
    return 0;
}
