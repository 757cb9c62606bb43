/*
 * Runs one case load from start to finish. It resolves the settings, opens TCP and logs in to SQL
 * Server under separate time limits, and reads the export table's column list to build a SELECT of
 * only the known columns as text. It then streams the rows into the table's arena, lays the
 * milestones table over them and folds the rows into cases. load_case_table must finish before the
 * fold or the writer is used. load_case_list then writes the whole answer, and load_case_answer
 * chooses between that and runs handed over as they are written. A failed read or an arena
 * overflow clears the table, so no half-filled rows remain.
 */
#include "sql_cases/load.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <utility>

#include "platform/free_memory.hpp"
#include "platform/net/tcp.hpp"
#include "sql_cases/case_row.hpp"
#include "sql_cases/diagnostics.hpp"
#include "sql_cases/duration.hpp"
#include "sql_cases/milestones_load.hpp"
#include "sql_cases/sql_row_reader.hpp"
#include "text/trim.hpp"

namespace vantrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* VPN_HINT = "Connect to the Norvale VPN and try again.";
constexpr const char* TOO_LARGE = "the export's text passes the 4 GiB a load can hold";

// Elapsed time on the steady clock, which system clock changes do not move, as text for the
// diagnostic lines.
std::string since(Clock::time_point start) { return duration_text(Clock::now() - start); }

}  // namespace

// Built once, on the first call, from CASE_ROW_COLUMNS. The transparent std::less<> comparator
// lets callers look up a string_view without building a std::string.
const std::set<std::string, std::less<>>& expected_columns() {
    static const std::set<std::string, std::less<>> columns(CASE_ROW_COLUMNS.begin(), CASE_ROW_COLUMNS.end());
    return columns;
}

// Answers nothing for a schema row without a text COLUMN_NAME, or whose trimmed name is not
// expected. The match uses the trimmed name, but the quoted identifier keeps the name as listed,
// so the column is still addressed by its real name. TRY_CONVERT yields NULL for a value that
// cannot become nvarchar instead of failing the query. The alias keeps the column's name.
std::optional<std::string> projected_select_item(const platform::SqlRow& schema_row,
                                                 const std::set<std::string, std::less<>>& expected) {
    const platform::SqlValue* value = schema_row.get("COLUMN_NAME");
    if (value == nullptr || value->as_text() == nullptr) return std::nullopt;
    const std::string& name = *value->as_text();
    if (expected.find(trim_view(name)) == expected.end()) return std::nullopt;
    const std::string quoted = quote_identifier(name);
    return fmt::format("TRY_CONVERT(nvarchar(max), {0}) AS {0}", quoted);
}

// Keeps the schema's order and drops unknown columns, so the SELECT lists columns in the order the
// server listed them.
std::vector<std::string> collect_projected_items(const std::vector<platform::SqlRow>& schema_rows,
                                                 const std::set<std::string, std::less<>>& expected) {
    std::vector<std::string> items;
    for (const auto& row : schema_rows) {
        if (auto item = projected_select_item(row, expected)) items.push_back(std::move(*item));
    }
    return items;
}

// The read idle limit is set on the config before connecting, so it holds for every query on the
// returned connection. A TCP timeout and a login timeout each give a short message with the hint.
// Other failures keep the underlying error beneath the added context.
Result<platform::Connection> connect_sql_server(const SqlServerSettings& settings, const LoadOptions& options) {
    platform::ClientConfig config = settings.client_config();
    config.read_idle_limit = options.read_idle_timeout;
    const std::string address = platform::server_address(config);
    write_diagnostic_line(fmt::format("connecting to SQL Server at {}", address));

    const auto connect_started = Clock::now();
    platform::ConnectResult connected = platform::tcp_connect(address, options.connect_timeout, options.resolver);
    if (!connected.ok()) {
        if (connected.failure().timed_out) {
            return Error(fmt::format("Timed out connecting to SQL Server at {}. {}", address, VPN_HINT));
        }
        return connected.failure().error.context(
            fmt::format("Unable to reach SQL Server at {}. {}", address, VPN_HINT));
    }
    write_diagnostic_line(fmt::format("TCP connected to {} in {}", address, since(connect_started)));

    platform::TcpStream stream = connected.take_stream();
    // Failing to set no-delay ends the connect with that error before any login is tried.
    if (auto no_delay = platform::set_no_delay(stream); !no_delay) return std::move(no_delay).error();

    write_diagnostic_line("logging in to SQL Server");
    const auto login_started = Clock::now();
    platform::LoginResult login = platform::Connection::login(std::move(stream), config, options.login_timeout);
    if (login.ok()) {
        write_diagnostic_line(fmt::format("SQL login succeeded in {}", since(login_started)));
        return login.take_connection();
    }
    // The failure's diagnostic goes only to the diagnostic line. A timed-out login returns the
    // hint instead, and other failures wrap the login error.
    const platform::LoginFailure& failure = login.failure();
    if (failure.timed_out) {
        write_diagnostic_line(
            fmt::format("SQL login timed out after {}: {}", since(login_started), failure.diagnostic()));
        return Error(fmt::format("Timed out logging in to SQL Server. {}", VPN_HINT));
    }
    write_diagnostic_line(fmt::format("SQL login failed after {}: {}", since(login_started), failure.diagnostic()));
    return failure.error.context("Unable to log in to SQL Server.");
}

// Runs only the schema query and answers the SELECT text for the caller to run. It fails when no
// expected column exists, since an empty select list would not be valid SQL.
Result<std::string> query_case_rows(platform::Connection& connection) {
    auto schema = connection.query(EXPORT_COLUMNS_QUERY,
                                   {std::string(EXPORT_SCHEMA), std::string(CASE_SUMMARY_TABLE_NAME)});
    if (!schema) return std::move(schema).error().context("Unable to read Maxient table schema.");
    auto schema_rows = schema.value().read_all();
    if (!schema_rows) return std::move(schema_rows).error().context("Unable to load Maxient table schema rows.");

    const auto items = collect_projected_items(schema_rows.value(), expected_columns());
    if (items.empty()) return Error(fmt::format("No expected columns were found in {}.", CASE_SUMMARY_TABLE));
    write_diagnostic_line(fmt::format("selecting {} projected columns from schema {}", items.size(),
                                      export_table_label(CASE_SUMMARY_TABLE_NAME)));
    return fmt::format("SELECT {} FROM {}", fmt::join(items, ", "), CASE_SUMMARY_TABLE);
}

// Order matters: settings, connection, projected SELECT, row stream, milestones, then the fold.
// Each step returns the first error it meets.
Result<void> load_case_table(CaseLoadMemory& memory, const LoadOptions& options) {
    write_diagnostic_line(fmt::format("loading cases from {}", CASE_SUMMARY_TABLE));
    const auto started = Clock::now();

    auto settings = resolve_sql_server_settings(options.settings);
    if (!settings) return std::move(settings).error();

    auto connection = connect_sql_server(settings.value(), options);
    if (!connection) return std::move(connection).error();
    platform::Connection& sql = connection.value();

    auto projected = query_case_rows(sql);
    if (!projected) return std::move(projected).error();

    write_diagnostic_line(fmt::format("connected; querying projected columns from {}", CASE_SUMMARY_TABLE));
    auto stream = sql.batch(projected.value());
    if (!stream) {
        write_diagnostic_line(fmt::format("query failed: {}", stream.error().chain_text()));
        return std::move(stream).error().context("Unable to query Maxient all case summary table.");
    }
    // Rows go into the table's arena as they arrive; no list of rows is kept.
    memory.table.clear();
    CaseTableSink sink(memory.table, stream.value().columns());
    Result<void> read = stream.value().read_rows(sink);
    // A read can end without a transport error yet still have overflowed the arena. sink.fits()
    // turns that into the size error, so the clearing path below handles both.
    if (read && !sink.fits()) read = Error(TOO_LARGE);
    if (!read) {
        memory.table.clear();
        write_diagnostic_line(fmt::format("reading query rows failed: {}", read.error().chain_text()));
        return std::move(read).error().context("Unable to read Maxient all case summary rows.");
    }
    write_diagnostic_line(fmt::format("query returned {} source rows in {}", sink.rows_read(), since(started)));

    // load_milestones never fails the load, because on any error it answers an empty map and
    // apply_milestones then changes nothing. Only running out of arena room fails here, and that
    // clears the table like a failed read.
    const MilestoneMap milestones = load_milestones(sql);
    if (!apply_milestones(memory.table, milestones)) {
        memory.table.clear();
        return Error(TOO_LARGE).context("Unable to read Maxient all case summary rows.");
    }
    // The fold runs after the milestones are laid over, so each case's first milestones cell is
    // the replaced one.
    memory.fold.fold_all(memory.table);
    write_diagnostic_line(fmt::format("grouped into {} cases in {}", memory.fold.cases.size(), since(started)));
    return success();
}

Result<void> load_case_list(CaseLoadMemory& memory, const LoadOptions& options) {
    if (auto loaded = load_case_table(memory, options); !loaded) return loaded;
    memory.writer.write(memory.table, memory.fold, memory.json, &memory.spans);
    return success();
}

// Without hand_over, the whole answer is written into memory.json and moved out. With it, runs go
// out through hand_over and the last one is answered. With run_bytes 0, every case except the last
// is handed over as a run of its own. The memory lives only inside the lambda, so its table and
// fold are destroyed before free memory is returned to the system.
Result<std::string> load_case_answer(const LoadOptions& options, std::size_t run_bytes,
                                     const std::function<void(std::string run)>& hand_over) {
    Result<std::string> answer = [&]() -> Result<std::string> {
        CaseLoadMemory memory;
        if (!hand_over) {
            if (auto loaded = load_case_list(memory, options); !loaded) return std::move(loaded).error();
            return std::move(memory.json);
        }
        // The page reads the first runs while the last are written.
        if (auto loaded = load_case_table(memory, options); !loaded) return std::move(loaded).error();
        return memory.writer.write_runs(memory.table, memory.fold, run_bytes, hand_over);
    }();
    // Runs on success and failure alike, once the load's memory is gone.
    platform::return_free_memory_to_system();
    return answer;
}

}  // namespace vantrel
