#pragma once
// The case load: settings, one SQL Server connection, the export and
// milestones tables, the fold. Every call starts afresh and keeps nothing:
// its rows, cases and connection live only until its answer is made.
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/json.hpp"
#include "platform/tds/client.hpp"
#include "platform/tds/sql_value.hpp"
#include "sql_cases/case_load_memory.hpp"
#include "sql_cases/export_tables.hpp"
#include "sql_cases/settings.hpp"

namespace vantrel {

inline const std::string CASE_SUMMARY_TABLE = export_table_name(CASE_SUMMARY_TABLE_NAME);
inline constexpr std::chrono::milliseconds TCP_CONNECT_TIMEOUT{6000};
inline constexpr std::chrono::milliseconds LOGIN_TIMEOUT{15000};

struct LoadOptions {
    SettingsOptions settings;
    std::chrono::milliseconds connect_timeout = TCP_CONNECT_TIMEOUT;
    std::chrono::milliseconds login_timeout = LOGIN_TIMEOUT;
    // Once logged in: how long the server may stay silent during a query.
    std::chrono::milliseconds read_idle_timeout = platform::limits::read_idle;
    // How the server's name becomes addresses (within the connect limit).
    platform::Resolver resolver = platform::system_resolve;
};

// The whole load into `memory`: its table holds the rows, its fold the cases.
Result<void> load_case_table(CaseLoadMemory& memory, const LoadOptions& options = {});
// The same, then the answer's JSON text into memory.json (each case's place in memory.spans).
Result<void> load_case_list(CaseLoadMemory& memory, const LoadOptions& options = {});
// The answer's JSON text of a whole load; everything else the load held is
// released before this returns.
// With `hand_over`, the answer comes in runs of whole cases of about
// `run_bytes`, each a JSON array of its own: each is handed over as soon as it
// is written, and the last one is answered.
Result<std::string> load_case_answer(const LoadOptions& options = {}, std::size_t run_bytes = 0,
                                     const std::function<void(std::string run)>& hand_over = {});

// Opens TCP within the connect limit and logs in within the login limit.
Result<platform::Connection> connect_sql_server(const SqlServerSettings& settings, const LoadOptions& options);
// Lists the export's columns and answers the projected SELECT of the known ones.
Result<std::string> query_case_rows(platform::Connection& connection);

const std::set<std::string, std::less<>>& expected_columns();
// "TRY_CONVERT(nvarchar(max), [name]) AS [name]" for a known (trimmed) name.
std::optional<std::string> projected_select_item(const platform::SqlRow& schema_row,
                                                 const std::set<std::string, std::less<>>& expected);
std::vector<std::string> collect_projected_items(const std::vector<platform::SqlRow>& schema_rows,
                                                 const std::set<std::string, std::less<>>& expected);

}  // namespace vantrel
