/*
 * Runs the SQL Server case load end to end against an in-process TLS server double and checks its
 * results, its logged lines and the statements the server receives. Fixtures describe the tables
 * and rows the double serves. LoadTest points environment variables at the double's port, runs one
 * load while capturing standard error, and masks durations so each logged line can be compared
 * exactly. The tests cover the successful path, column projection, missing tables, faults at each
 * stage (lookup, connect, login, query, read), connection-string mode, concurrent loads, keeping
 * the password out of the log, the JSON answer whole and in runs, and the row memory cost.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "isolated_env.hpp"
#include "sql_cases/case_row.hpp"
#include "case_records/load_records.hpp"
#include "sql_cases/load.hpp"
#include "sql_cases/export_tables.hpp"
#include "sql_cases/quote.hpp"
#include "stderr_capture.hpp"
#include "tds_double/started_double.hpp"

namespace vantrel {
namespace {

using testing_support::IsolatedEnvironment;
using testing_support::StderrCapture;
using Lines = std::vector<std::string>;
using Cells = std::vector<std::optional<std::string>>;

// Its 23 characters are what the settings line reports as the password length, so a run using
// another password must keep that length for settings_lines to match. No captured standard error
// may contain this text.
constexpr const char* PASSWORD = "Kx9!known-test-password";

// Only the credentials the double accepts; each test adds the tables it needs, and a fixture with
// no tables serves no export table at all.
tds_double::Fixture base_fixture() {
    tds_double::Fixture fixture;
    fixture.user = "maxient_reader";
    fixture.password = PASSWORD;
    return fixture;
}

// Adds the export table under schema raw and returns a reference into the fixture, so rows must be
// added before the fixture is moved into a server.
tds_double::FixtureTable& export_table(tds_double::Fixture& fixture, std::vector<std::string> columns) {
    return fixture.add_table("raw", "maxient_allcasesummary", std::move(columns));
}

// Two cases: 2024-17 (A01 with two notes, A02) and 31 (Z07 only).
tds_double::Fixture cases_fixture() {
    // Rows in this fixture fold into case 2024-17 (main file A01 with two rows, attached A02) and
    // case 31 (Z07), four source rows in all.
    auto fixture = base_fixture();
    // unknown_column is not an expected column, so only the other 8 are projected; the success
    // test's "selecting 8 projected columns" line depends on this.
    auto& cases = export_table(fixture, {"case_number", "file_id", "first_name", "last_name", "status",
                                         "notes_file_history", "milestones", "email_address", "unknown_column"});
    // A02 comes first in the table yet A01 is still expected as the main file, so source row order
    // does not choose the main person. Its email of one space is expected to come out with no
    // value.
    cases.add_row({"2024-17", "A02", "Bo", "Lind", std::nullopt, std::nullopt, "own", " ", "x"});
    // The notes cell's first line becomes the note category ("Intake call"). "[A; B]" is this
    // row's own milestones cell, which the case keeps when the milestones query fails.
    cases.add_row({"2024-17", "A01", "Ann", "Lee", "Open", "Intake call\nDetails", "[A; B]", "ann@example.org", "x"});
    cases.add_row({"2024-17", "A01", "Ann", "Lee", "Open", "Second note", std::nullopt, std::nullopt, "x"});
    // No milestones row names Z07, so case 31 keeps its own cell "kept as is; raw" unchanged.
    cases.add_row({"31", "Z07", std::nullopt, "Ng", "Closed", std::nullopt, "kept as is; raw", std::nullopt, "x"});
    // The extra "File ID" column is listed but never selected; the loader reads only file_id and
    // milestones, as the statements test expects.
    auto& milestones = fixture.add_table("raw", "maxient_milestones", {"File ID", "file_id", "milestones"});
    // The quoted, bracketed list and the separate "Hearing set" row merge into "Intake
    // complete\nHearing set": brackets and quotes are dropped, "; " splits items, and the repeated
    // item appears once.
    milestones.add_row({"ignored", "A01", "\"[Intake complete; Hearing set]\""});
    milestones.add_row({"ignored", "A01", "Hearing set"});
    // "|" also splits items, giving "Filed\nReviewed" for the attached person.
    milestones.add_row({"ignored", "A02", "Filed | Reviewed"});
    // A blank file id is not counted, so the log reports milestones for 2 file IDs (A01 and A02).
    milestones.add_row({"ignored", " ", "Lost"});
    return fixture;
}

struct LoadRun {
    // Starts as an error so a LoadRun that was never filled reads as a failure rather than as an
    // empty success.
    Result<std::vector<CaseSummary>> result = Error("not run");
    Lines lines;
    std::string stderr_text;
};

// Durations vary from run to run; lines are compared with "{d}" in their place.
std::string mask_durations(const std::string& line) {
    // Matches a number, optionally with a fraction, followed by one of the listed units and then
    // ':' or the end of the line. "$4" puts the colon back, so "failed after 12.5ms: x" becomes
    // "failed after {d}: x" and "in 3s" at line end becomes "in {d}". A bare number such as a port
    // has no unit and is left alone. Static, so it is compiled once.
    static const std::regex duration(R"((\d+(\.\d+)?(s|ms|\xC2\xB5s|ns))(:|$))");
    return std::regex_replace(line, duration, "{d}$4");
}

class LoadTest : public ::testing::Test {
protected:
    // Sets only host, port and password; the database and user in settings_lines are never set
    // here, so they come from the loader's own values.
    void point_at(const tds_double::TdsDouble& server, const std::string& password = PASSWORD) {
        ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_HOST", "127.0.0.1").ok());
        ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PORT", std::to_string(server.port())).ok());
        ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PASSWORD", password).ok());
    }
    // The capture lives only for the call to load_sql_cases, so standard error written before or
    // after is not included.
    LoadRun run(LoadOptions options = trusting()) {
        LoadRun out;
        StderrCapture capture;
        out.result = load_sql_cases(options);
        out.stderr_text = capture.text();
        std::size_t start = 0;
        // Each '\n' closes one line; any text after the last newline stays in stderr_text but is
        // not added to lines.
        for (std::size_t end; (end = out.stderr_text.find('\n', start)) != std::string::npos; start = end + 1) {
            out.lines.push_back(mask_durations(out.stderr_text.substr(start, end - start)));
        }
        return out;
    }
    // The double's certificate is accepted only with this flag; UntrustedCertificateFailsTheLogin
    // shows that default LoadOptions fail the login.
    static LoadOptions trusting() {
        LoadOptions options;
        options.settings.trust_server_certificate = true;
        return options;
    }
    std::string port_text(const tds_double::TdsDouble& server) { return std::to_string(server.port()); }

    IsolatedEnvironment env_;
};

Lines prefixed(const Lines& texts) {
    Lines lines;
    for (const auto& text : texts) lines.push_back("[maxient-sql] " + text);
    return lines;
}

// The three .env lookups fail because the isolated environment has no such files; the password
// appears only as its length.
Lines settings_lines(const std::string& port) {
    return {"no env loaded from .env: No such file or directory",
            "no env loaded from ../.env: No such file or directory",
            "no env loaded from backend/.env: No such file or directory",
            "using split SQL Server env vars",
            "connection MAXIENT_SQLSERVER_HOST=127.0.0.1",
            "connection MAXIENT_SQLSERVER_PORT=" + port,
            "connection MAXIENT_SQLSERVER_DATABASE=Halvex",
            "connection MAXIENT_SQLSERVER_USER=maxient_reader",
            "connection MAXIENT_SQLSERVER_PASSWORD=<set, length=23 chars>"};
}

// The order is fixed: the table being loaded, then the settings, then connect, TCP connected and
// login. That is 1 + 9 + 3 = 13 lines before the login result.
Lines until_login(const std::string& port) {
    Lines lines = {"loading cases from [Halvex].[raw].[maxient_allcasesummary]"};
    for (auto& line : settings_lines(port)) lines.push_back(line);
    lines.push_back("connecting to SQL Server at 127.0.0.1:" + port);
    lines.push_back("TCP connected to 127.0.0.1:" + port + " in {d}");
    lines.push_back("logging in to SQL Server");
    return lines;
}

TEST_F(LoadTest, SuccessfulLoadWritesEveryLineInOrder) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();

    Lines expected = until_login(port_text(*server));
    // These 8 lines follow the 13 from until_login, giving the 21 lines per successful load that
    // TwoLoadsAtOnceEachAnswerTheFullList counts twice.
    for (const char* line : {
             "SQL login succeeded in {d}",
             "selecting 8 projected columns from schema raw.maxient_allcasesummary",
             "connected; querying projected columns from [Halvex].[raw].[maxient_allcasesummary]",
             "query returned 4 source rows in {d}",
             "raw.maxient_milestones columns: File ID, file_id, milestones",
             "loading milestones from raw.maxient_milestones",
             "loaded milestones for 2 file IDs",
             "grouped into 2 cases in {d}"}) {
        expected.push_back(line);
    }
    EXPECT_EQ(run.lines, prefixed(expected));

    const auto& cases = run.result.value();
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[1].case_number, "31");  // "fid:A" sorts before "fid:Z"
    EXPECT_EQ(cases[1].milestones, "kept as is; raw");
    const CaseSummary& a = cases[0];
    EXPECT_EQ(a.case_number, "2024-17");
    EXPECT_EQ(a.main_file_id, "A01");
    EXPECT_EQ(a.main_person.full_name, "Ann Lee");
    EXPECT_EQ(a.main_person.email, "ann@example.org");
    EXPECT_EQ(a.status, "Open");
    EXPECT_EQ(a.milestones, "Intake complete\nHearing set");
    // A01's two rows fold into the main person, so A02 is the only attached person.
    EXPECT_EQ(a.attached_people_count, 1u);
    EXPECT_EQ(a.attached_people[0].milestones, "Filed\nReviewed");
    EXPECT_FALSE(a.attached_people[0].email.has_value());
    ASSERT_EQ(a.imported_history_notes.size(), 2u);
    EXPECT_EQ(a.imported_history_notes[0].category, "Intake call");
    // All three source rows of case 2024-17 (A01 twice, A02) appear in the JSON, even though A01's
    // rows were folded into one person.
    EXPECT_EQ(cases_to_json(cases)[0]["sourceRows"].size(), 3u);
}

// Every projected column is cast to nvarchar(max) with TRY_CONVERT and aliased to its own name, so
// each cell arrives as text or NULL and is read back under the same name.
std::string as_text(const std::string& column) {
    return "TRY_CONVERT(nvarchar(max), [" + column + "]) AS [" + column + "]";
}

TEST_F(LoadTest, SendsTheExportListingUnorderedAndTheMilestonesListingInOrdinalOrder) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();

    std::string projected = "SELECT ";
    for (const char* column : {"case_number", "file_id", "first_name", "last_name", "status", "notes_file_history",
                               "milestones", "email_address"}) {
        // "SELECT " is 7 characters, so a comma is added only before the second and later items.
        if (projected.size() > 7) projected += ", ";
        projected += as_text(column);
    }
    projected += " FROM [Halvex].[raw].[maxient_allcasesummary]";
    const std::string listing =
        "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2";
    // The order matters: list the export table's columns, select the projected ones, then list the
    // milestones columns by ordinal position and select only file_id and milestones. Schema and
    // table go in @P1 and @P2, never in the text.
    const std::vector<tds_double::ReceivedStatement> expected = {
        {listing, {{"@P1", "raw"}, {"@P2", "maxient_allcasesummary"}}},
        {projected, {}},
        {listing + " ORDER BY ORDINAL_POSITION", {{"@P1", "raw"}, {"@P2", "maxient_milestones"}}},
        {"SELECT " + as_text("file_id") + ", " + as_text("milestones") + " FROM [Halvex].[raw].[maxient_milestones]",
         {}},
    };
    EXPECT_EQ(server->statements(), expected);
}

TEST_F(LoadTest, SubsetOfColumnsLeavesTheRestEmpty) {
    auto fixture = base_fixture();
    // CASE_NUMBER differs from case_number only in case and is not projected, so "77" rather than
    // "ignored" is read. Only file_id and case_number are selected, hence 2 projected columns.
    export_table(fixture, {"file_id", "CASE_NUMBER", "case_number"}).add_row({"Q01", "ignored", "77"});
    auto server = tds_double::start_tls_double(std::move(fixture));
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(),
                        "[maxient-sql] selecting 2 projected columns from schema raw.maxient_allcasesummary"),
              run.lines.end());
    ASSERT_EQ(run.result.value().size(), 1u);
    const CaseRow& row = run.result.value()[0].main_person;
    EXPECT_EQ(row.case_number, "77");
    EXPECT_EQ(row.file_id, "Q01");
    // A column absent from the export table leaves status as an empty string and phone with no
    // value.
    EXPECT_EQ(row.status, "");
    EXPECT_FALSE(row.phone.has_value());
}

TEST_F(LoadTest, OddColumnNamesAreQuotedAndReadByTrimmedName) {
    auto fixture = base_fixture();
    // "status " with a trailing space is expected to be read as status, showing that names are
    // matched after trimming.
    export_table(fixture, {"case_number", "status ", "odd]name", "tags"}).add_row({"5", "Open", "x", "t"});
    auto server = tds_double::start_tls_double(std::move(fixture));
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();
    ASSERT_EQ(run.result.value().size(), 1u);
    EXPECT_EQ(run.result.value()[0].status, "Open");
    EXPECT_EQ(run.result.value()[0].tags, "t");
}

TEST_F(LoadTest, NoRowsAnswersAnEmptyList) {
    auto fixture = base_fixture();
    export_table(fixture, {"case_number", "file_id"});
    fixture.add_table("raw", "maxient_milestones", {"file_id", "milestones"});
    auto server = tds_double::start_tls_double(std::move(fixture));
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();
    EXPECT_TRUE(run.result.value().empty());
    EXPECT_EQ(cases_to_json(run.result.value()).dump(), "[]");
    // The last five lines show that an empty result still runs the milestones step and reports
    // zero file IDs and zero cases.
    const Lines tail(run.lines.end() - 5, run.lines.end());
    EXPECT_EQ(tail, prefixed({"query returned 0 source rows in {d}", "raw.maxient_milestones columns: file_id, milestones",
                              "loading milestones from raw.maxient_milestones", "loaded milestones for 0 file IDs",
                              "grouped into 0 cases in {d}"}));
}

TEST_F(LoadTest, MissingExportTableIsNoExpectedColumns) {
    auto server = tds_double::start_tls_double(base_fixture());
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_FALSE(run.result.ok());
    // With no export table the column listing is empty, and the load fails before any query. The
    // last logged line is the login, so nothing after it is written.
    EXPECT_EQ(run.result.error().outermost(),
              "No expected columns were found in [Halvex].[raw].[maxient_allcasesummary].");
    EXPECT_EQ(run.lines.back(), "[maxient-sql] SQL login succeeded in {d}");
}

TEST_F(LoadTest, MissingMilestonesTableKeepsTheRowsOwnCells) {
    auto fixture = base_fixture();
    export_table(fixture, {"case_number", "file_id", "milestones"}).add_row({"5", "A01", "[own; cell]"});
    auto server = tds_double::start_tls_double(std::move(fixture));
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();
    EXPECT_EQ(run.result.value()[0].milestones, "[own; cell]");
    const Lines tail(run.lines.end() - 3, run.lines.end());
    // The milestones listing is empty (the line ends at ": "); the failure is logged and the load
    // goes on, keeping each row's own milestones cell.
    EXPECT_EQ(tail, prefixed({"raw.maxient_milestones columns: ",
                              "milestone load failed; continuing without milestones: "
                              "Maxient milestones table is missing a file_id column.",
                              "grouped into 1 cases in {d}"}));
}

TEST_F(LoadTest, MilestonesQueryErrorShowsItsCauses) {
    auto fixture = cases_fixture();
    tds_double::DoubleOptions options;
    options.query_error_table = "maxient_milestones";
    auto server = tds_double::start_tls_double(std::move(fixture), options);
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();
    // The logged failure includes its cause chain after "Caused by:", and case 2024-17 keeps A01's
    // own "[A; B]" cell.
    EXPECT_NE(run.stderr_text.find("[maxient-sql] milestone load failed; continuing without milestones: "
                                   "Unable to query Maxient milestones table.\n\nCaused by:\n    "),
              std::string::npos)
        << run.stderr_text;
    EXPECT_EQ(run.result.value()[0].milestones, "[A; B]");
}

TEST_F(LoadTest, WrongPasswordFailsTheLogin) {
    auto server = tds_double::start_tls_double(cases_fixture());
    // Same 23-character length as PASSWORD, so the logged settings differ only in the value the
    // server rejects.
    point_at(*server, "wrong-password-here-23c");
    const LoadRun run = this->run();
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(), "Unable to log in to SQL Server.");
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines.back().rfind("[maxient-sql] SQL login failed after {d}: ", 0), 0u) << run.lines.back();
    // The last line must carry the server's own error number, which is how the login failure
    // reaches the log.
    EXPECT_NE(run.lines.back().find("18456"), std::string::npos) << run.lines.back();
}

TEST_F(LoadTest, UntrustedCertificateFailsTheLogin) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    const LoadRun run = this->run(LoadOptions{});
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(), "Unable to log in to SQL Server.");
}

TEST_F(LoadTest, ConnectTimeLimit) {
    tds_double::DoubleOptions options;
    // The double never accepts, so only connect_timeout can end the attempt. The chain has one
    // entry and no "TCP connected" line follows.
    options.fault = tds_double::Fault::no_accept;
    auto server = tds_double::start_tls_double(cases_fixture(), options);
    point_at(*server);
    LoadOptions limits = trusting();
    limits.connect_timeout = std::chrono::milliseconds(300);
    const LoadRun run = this->run(limits);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(), "Timed out connecting to SQL Server at 127.0.0.1:" +
                                                  port_text(*server) + ". Connect to the Norvale VPN and try again.");
    EXPECT_EQ(run.result.error().chain().size(), 1u);
    EXPECT_EQ(run.lines.back(), "[maxient-sql] connecting to SQL Server at 127.0.0.1:" + port_text(*server));
}

// A lookup that never ends (a name server that stays silent) counts against
// the connect limit; the load does not wait for it.
TEST_F(LoadTest, ConnectTimeLimitIncludesTheNameLookup) {
    // No port is set, so the logged address shows the default 1433.
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_HOST", "sql.silent-lookup.test").ok());
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PASSWORD", PASSWORD).ok());
    // The resolver blocks on released until set_value runs after the load has returned. The load
    // therefore finished without waiting for the lookup, and the blocked lookup is let go
    // afterwards. The shared state stays alive through the future that the lambda copies.
    auto never = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = never->get_future().share();
    LoadOptions limits = trusting();
    limits.connect_timeout = std::chrono::milliseconds(300);
    limits.resolver = [released](const std::string&, const std::string&) -> Result<std::vector<platform::ResolvedAddress>> {
        released.wait();
        return Error("released");
    };
    const LoadRun run = this->run(limits);
    never->set_value();
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(),
              "Timed out connecting to SQL Server at sql.silent-lookup.test:1433. Connect to the Norvale VPN and try "
              "again.");
    EXPECT_EQ(run.result.error().chain().size(), 1u);
    EXPECT_EQ(run.lines.back(), "[maxient-sql] connecting to SQL Server at sql.silent-lookup.test:1433");
}

TEST_F(LoadTest, TheLookupsAnswerIsWhatTheLoadConnectsTo) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_HOST", "sql.slow-lookup.test").ok());
    LoadOptions options = trusting();
    // Sleeps 100 ms and answers only for sql.slow-lookup.test, mapping it to the double's address;
    // the port string from the settings is parsed with stoi.
    options.resolver = [](const std::string& host, const std::string& port) -> Result<std::vector<platform::ResolvedAddress>> {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (host != "sql.slow-lookup.test") return Error("Name or service not known");
        return std::vector<platform::ResolvedAddress>{{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(port))}};
    };
    const LoadRun found = this->run(options);
    ASSERT_TRUE(found.result.ok()) << found.result.error().chain_text();
    EXPECT_EQ(found.result.value().size(), 2u);

    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_HOST", "sql.unknown.test").ok());
    const LoadRun unknown = this->run(options);
    ASSERT_FALSE(unknown.result.ok());
    // A failed lookup is reported as unreachable, with the resolver's own message kept in the
    // cause chain.
    EXPECT_EQ(unknown.result.error().outermost(), "Unable to reach SQL Server at sql.unknown.test:" +
                                                      port_text(*server) + ". Connect to the Norvale VPN and try again.");
    EXPECT_NE(unknown.result.error().chain_text().find("Name or service not known"), std::string::npos);
}

TEST_F(LoadTest, LoginTimeLimit) {
    tds_double::DoubleOptions options;
    // The double accepts the TCP connection and then says nothing, so the load gets past
    // connecting and only login_timeout ends it.
    options.fault = tds_double::Fault::silent_after_accept;
    auto server = tds_double::start_tls_double(cases_fixture(), options);
    point_at(*server);
    LoadOptions limits = trusting();
    limits.login_timeout = std::chrono::milliseconds(300);
    const LoadRun run = this->run(limits);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(),
              "Timed out logging in to SQL Server. Connect to the Norvale VPN and try again.");
    EXPECT_EQ(run.result.error().chain().size(), 1u);
    EXPECT_EQ(run.lines.back().rfind("[maxient-sql] SQL login timed out after {d}: ", 0), 0u) << run.lines.back();
}

TEST_F(LoadTest, ServerSilentMidResultEndsTheReadAfterTheIdleLimit) {
    tds_double::DoubleOptions stall;
    // The double sends one row of the export result and then stalls. read_idle_timeout ends the
    // read, and the chain is exactly the read failure over the timeout.
    stall.stall_table = "maxient_allcasesummary";
    stall.cut_after_rows = 1;
    auto server = tds_double::start_tls_double(cases_fixture(), stall);
    point_at(*server);
    LoadOptions limits = trusting();
    limits.read_idle_timeout = std::chrono::milliseconds(300);
    const LoadRun run = this->run(limits);
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().chain(),
              (Lines{"Unable to read Maxient all case summary rows.", "Timed out reading from SQL Server."}));
    EXPECT_EQ(run.lines.back(), "[maxient-sql] reading query rows failed: Timed out reading from SQL Server.");
}

TEST_F(LoadTest, RoutingLoginAnswerFailsTheLoginNamingTheTarget) {
    tds_double::DoubleOptions routing;
    routing.fault = tds_double::Fault::routing_login;
    // The login answer asks the client to reconnect elsewhere. The load refuses to follow and
    // names the target in its log line.
    routing.route_to_host = "db2.elsewhere.example";
    routing.route_to_port = 1533;
    auto server = tds_double::start_tls_double(cases_fixture(), routing);
    point_at(*server);
    const LoadRun run = this->run();
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(), "Unable to log in to SQL Server.");
    EXPECT_EQ(run.lines.back(),
              "[maxient-sql] SQL login failed after {d}: the server routed the connection to "
              "db2.elsewhere.example:1533, which this client does not follow");
}

TEST_F(LoadTest, RefusedConnectionIsUnreachable) {
    std::uint16_t port;
    {
        auto server = tds_double::start_tls_double(base_fixture());
        port = server->port();
    }
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_HOST", "127.0.0.1").ok());
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PORT", std::to_string(port)).ok());
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_PASSWORD", PASSWORD).ok());
    const LoadRun run = this->run();
    ASSERT_FALSE(run.result.ok());
    EXPECT_EQ(run.result.error().outermost(), "Unable to reach SQL Server at 127.0.0.1:" + std::to_string(port) +
                                                  ". Connect to the Norvale VPN and try again.");
    // At least two entries: the unreachable message and the connection error beneath it.
    EXPECT_GE(run.result.error().chain().size(), 2u);
}

TEST_F(LoadTest, ProjectedQueryErrorAndCutConnection) {
    struct Case {
        tds_double::DoubleOptions options;
        const char* error;
        const char* line;
    };
    tds_double::DoubleOptions query_error;
    query_error.query_error_table = "maxient_allcasesummary";
    tds_double::DoubleOptions cut;
    cut.cut_table = "maxient_allcasesummary";
    cut.cut_after_rows = 1;
    // A query error fails at "query failed", while a connection cut after one row fails while
    // reading rows; each has its own outer message and log prefix.
    for (const auto& c : {Case{query_error, "Unable to query Maxient all case summary table.", "query failed: "},
                          Case{cut, "Unable to read Maxient all case summary rows.", "reading query rows failed: "}}) {
        auto server = tds_double::start_tls_double(cases_fixture(), c.options);
        point_at(*server);
        const LoadRun run = this->run();
        ASSERT_FALSE(run.result.ok());
        EXPECT_EQ(run.result.error().outermost(), c.error);
        EXPECT_EQ(run.lines.back().rfind(std::string("[maxient-sql] ") + c.line, 0), 0u) << run.lines.back();
    }
}

TEST_F(LoadTest, ConnectionStringMode) {
    auto server = tds_double::start_tls_double(cases_fixture());
    // Database, user and password come from the string, and TrustServerCertificate=true inside it
    // lets default LoadOptions log in.
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_CONNECTION_STRING",
                            "Server=127.0.0.1," + port_text(*server) +
                                ";Database=Halvex;User Id=maxient_reader;Password=\"" + PASSWORD +
                                "\";Encrypt=true;TrustServerCertificate=true")
                    .ok());
    const LoadRun run = this->run(LoadOptions{});
    ASSERT_TRUE(run.result.ok()) << run.result.error().chain_text();
    EXPECT_EQ(run.result.value().size(), 2u);
}

TEST_F(LoadTest, TwoLoadsAtOnceEachAnswerTheFullList) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    // One capture covers both threads, so both loads' lines are mixed in it.
    StderrCapture capture;
    Result<std::vector<CaseSummary>> first = Error("not run"), second = Error("not run");
    std::thread a([&] { first = load_sql_cases(trusting()); });
    std::thread b([&] { second = load_sql_cases(trusting()); });
    a.join();
    b.join();
    const auto lines = capture.lines();
    ASSERT_TRUE(first.ok()) << first.error().chain_text();
    ASSERT_TRUE(second.ok()) << second.error().chain_text();
    EXPECT_EQ(cases_to_json(first.value()), cases_to_json(second.value()));
    EXPECT_EQ(first.value().size(), 2u);
    // 42 is two loads of 21 lines. Every line starting with the prefix shows no line was split by
    // the other thread's writes.
    EXPECT_EQ(lines.size(), 2 * 21u);
    for (const auto& line : lines) EXPECT_EQ(line.rfind("[maxient-sql] ", 0), 0u) << line;
}

TEST_F(LoadTest, StandardErrorNeverHoldsThePassword) {
    auto server = tds_double::start_tls_double(cases_fixture());
    std::string all;
    point_at(*server);
    all += run().stderr_text;
    point_at(*server, std::string(PASSWORD) + "-but-wrong");
    all += run().stderr_text;
    // The split variables set by point_at are cleared before the connection string is set.
    IsolatedEnvironment::clear_maxient();
    // The quoted Pwd value itself contains ";uid=" followed by the password again, so the whole
    // quoted text is one value, and no part of it may reach the log.
    ASSERT_TRUE(set_env_var("MAXIENT_SQLSERVER_CONNECTION_STRING",
                            "Server=127.0.0.1," + port_text(*server) + ";uid=maxient_reader;Pwd=\"" + PASSWORD +
                                ";uid=" + PASSWORD + "\";TrustServerCertificate=true")
                    .ok());
    all += run(LoadOptions{}).stderr_text;
    EXPECT_FALSE(all.empty());
    EXPECT_EQ(all.find(PASSWORD), std::string::npos) << all;
}

TEST_F(LoadTest, TheAnswerTextIsTheTreeOfTheLoadedCases) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    StderrCapture capture;
    CaseLoadMemory memory;
    // load_case_list writes the answer text and one span per case into memory; load_sql_cases then
    // loads the same cases as values to compare against.
    ASSERT_TRUE(load_case_list(memory, trusting()).ok());
    const auto cases = load_sql_cases(trusting());
    ASSERT_TRUE(cases.ok());
    // As parsed values: the answer writes non-ASCII characters as escapes.
    EXPECT_EQ(Json::parse(memory.json), cases_to_json(cases.value()));
    ASSERT_EQ(memory.spans.size(), 2u);
    // Each span is the byte range of one case's JSON inside memory.json; here the second span
    // parses to the second case.
    EXPECT_EQ(Json::parse(memory.json.substr(memory.spans[1].begin, memory.spans[1].end - memory.spans[1].begin)),
              cases_to_json(cases.value())[1]);
}

// A load handed over in runs, as the page reads a large one, answers the same
// cases once each person is put back from its position in the source rows.
TEST_F(LoadTest, TheAnswerInRunsHoldsTheSameCases) {
    auto server = tds_double::start_tls_double(cases_fixture());
    point_at(*server);
    StderrCapture capture;
    // A run size of 1 byte closes a run after each whole case, so the two cases come back as two
    // runs.
    const auto whole = load_case_answer(trusting());
    ASSERT_TRUE(whole.ok());
    std::vector<std::string> runs;
    auto last = load_case_answer(trusting(), 1, [&runs](std::string run) { runs.push_back(std::move(run)); });
    ASSERT_TRUE(last.ok());
    runs.push_back(std::move(last).value());
    ASSERT_EQ(runs.size(), 2u);
    Json cases = Json::array();
    for (const auto& run : runs) {
        for (const auto& element : with_people_put_back(Json::parse(run))) cases.push_back(element);
    }
    EXPECT_EQ(cases, Json::parse(whole.value()));
    // In runs, people are written as numbers (their positions in the source rows) rather than
    // objects, so the two runs together are shorter than the whole answer.
    EXPECT_LT(runs[0].size() + runs[1].size(), whole.value().size());
}

// The row path keeps a small multiple of what the rows cost on the wire: a
// cell is its text and 8 bytes, a row 12 bytes, a row without a group key
// nothing once read. The wire figure here is the least any encoding of these
// rows takes (a NULL one bit, a text two bytes of length and two per unit).
TEST_F(LoadTest, RowsCostASmallMultipleOfTheirWireBytes) {
    auto fixture = base_fixture();
    std::vector<std::string> columns(CASE_ROW_COLUMNS.begin(), CASE_ROW_COLUMNS.end());
    auto& table = export_table(fixture, columns);
    std::size_t wire = 0;
    // Each row adds 1 byte plus one NULL bit per column rounded up to bytes; a 28-column row costs
    // 1 + 4 = 5 bytes. Each non-NULL cell adds 2 bytes plus 2 per character, so the cell "0" adds
    // 4.
    auto add = [&](Cells cells) {
        cells.resize(columns.size());
        wire += 1 + (columns.size() + 7) / 8;
        for (const auto& cell : cells) {
            if (cell) wire += 2 + 2 * cell->size();
        }
        table.add_row(cells);
    };
    for (int i = 0; i < 30000; ++i) {
        switch (i % 3) {
            case 0: add({std::to_string(i)}); break;                     // only a case number
            case 1: add({std::nullopt, "F" + std::to_string(i) + "01", "R", "A", "B", "C", "D", "e@x", "1", "2",
                         "r", "s", "t", "d", "note", "au", "su", "st", "d1", "d2", "m", "tg", "ms", "dl", "l",
                         "ls", "rb", "rd"});
                    break;                                                // every cell, short texts
            // A blank case number with no file id gives no group key, so one row in three is
            // dropped; 30000 rows leave 20000 held.
            default: add({" ", std::nullopt, "no key, dropped"});
        }
    }
    auto server = tds_double::start_tls_double(std::move(fixture));
    point_at(*server);
    StderrCapture capture;
    CaseLoadMemory memory;
    ASSERT_TRUE(load_case_table(memory, trusting()).ok());
    EXPECT_EQ(memory.table.rows(), 20000u);
    const double ratio = static_cast<double>(memory.table.bytes_held()) / static_cast<double>(wire);
    // The bound is held memory over the least wire size computed in add, so it does not depend on
    // how the double actually encodes the rows.
    EXPECT_LT(ratio, 4.0) << memory.table.bytes_held() << " bytes held for " << wire << " wire bytes";
}

TEST(QuoteIdentifier, DoublesClosingBrackets) {
    // Each ']' is doubled and the whole name is wrapped in brackets, so "a]b]" becomes "[a]]b]]]".
    EXPECT_EQ(quote_identifier("a]b]"), "[a]]b]]]");
    EXPECT_EQ(milestones_table_name(), "[Halvex].[raw].[maxient_milestones]");
}

TEST(ProjectedSelectItem, KnownTrimmedNamesOnlyUnderTheirListedName) {
    auto columns = std::make_shared<const std::vector<platform::SqlColumn>>(
        std::vector<platform::SqlColumn>{{"COLUMN_NAME", 0xE7}});
    auto row = [&](platform::SqlValue value) { return platform::SqlRow(columns, {std::move(value)}); };
    // Only "status " (trimmed to a known name) and "status" become select items, each under its
    // listed name. CASE_NUMBER differs in case, and the NULL and the non-text value are not names,
    // so all three are skipped.
    const std::vector<platform::SqlRow> rows = {row(platform::SqlValue::text("status ")),
                                                row(platform::SqlValue::text("CASE_NUMBER")),
                                                row(platform::SqlValue::null()),
                                                row(platform::SqlValue::other("17")),
                                                row(platform::SqlValue::text("status"))};
    EXPECT_EQ(collect_projected_items(rows, expected_columns()),
              (std::vector<std::string>{"TRY_CONVERT(nvarchar(max), [status ]) AS [status ]",
                                        "TRY_CONVERT(nvarchar(max), [status]) AS [status]"}));
    EXPECT_EQ(expected_columns().size(), 28u);
}

}  // namespace
}  // namespace vantrel
