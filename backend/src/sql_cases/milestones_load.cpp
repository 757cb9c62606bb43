/*
 * Reads the milestones table over an open connection into a map keyed by file id. The column list
 * is read first, so the file id and milestones columns can be found under any listed spelling. One
 * SELECT then reads both as text, and each row is normalized and merged per file id.
 * load_milestones turns any failure into an empty map, so a missing or unreadable table only costs
 * the milestones.
 */
#include "sql_cases/milestones_load.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "sql_cases/diagnostics.hpp"
#include "sql_cases/export_tables.hpp"
#include "sql_cases/quote.hpp"
#include "sql_cases/sql_row_reader.hpp"

namespace vantrel {
namespace {

// Every row is read into memory before any is normalized. A row with an empty id or empty
// normalized text adds nothing.
Result<MilestoneMap> read_milestones(platform::Connection& connection) {
    const std::string label = export_table_label(MILESTONES_TABLE_NAME);
    auto columns = table_columns(connection, std::string(EXPORT_SCHEMA), std::string(MILESTONES_TABLE_NAME));
    if (!columns) return std::move(columns).error();
    write_diagnostic_line(fmt::format("{} columns: {}", label, fmt::join(columns.value(), ", ")));

    // Candidate order decides which column wins when several spellings are present.
    const auto file_id_column = find_column(columns.value(), FILE_ID_COLUMN_CANDIDATES);
    if (!file_id_column) return Error("Maxient milestones table is missing a file_id column.");
    const auto milestones_column = find_column(columns.value(), MILESTONE_COLUMN_CANDIDATES);
    if (!milestones_column) return Error("Maxient milestones table is missing a milestones column.");

    const std::string file_id = quote_identifier(*file_id_column);
    const std::string milestones = quote_identifier(*milestones_column);
    const std::string sql =
        fmt::format("SELECT TRY_CONVERT(nvarchar(max), {0}) AS {0}, TRY_CONVERT(nvarchar(max), {1}) AS {1} FROM {2}",
                    file_id, milestones, milestones_table_name());
    write_diagnostic_line(fmt::format("loading milestones from {}", label));

    auto stream = connection.batch(sql);
    if (!stream) return std::move(stream).error().context("Unable to query Maxient milestones table.");
    auto rows = stream.value().read_all();
    if (!rows) return std::move(rows).error().context("Unable to read Maxient milestones rows.");

    MilestoneMap map;
    for (const auto& row : rows.value()) {
        add_milestone_row(map, cell_text(row, *file_id_column),
                          normalize_milestones(cell_text(row, *milestones_column)));
    }
    write_diagnostic_line(fmt::format("loaded milestones for {} file IDs", map.size()));
    return map;
}

}  // namespace

// Rows without a text COLUMN_NAME are skipped. Names stay untrimmed so they can be quoted and read
// back exactly as the server lists them.
Result<std::vector<std::string>> table_columns(platform::Connection& connection, const std::string& schema,
                                               const std::string& table) {
    auto stream = connection.query(MILESTONES_COLUMNS_QUERY, {schema, table});
    if (!stream) return std::move(stream).error().context("Unable to read Maxient table columns.");
    auto rows = stream.value().read_all();
    if (!rows) return std::move(rows).error().context("Unable to load Maxient table column rows.");
    std::vector<std::string> names;
    for (const auto& row : rows.value()) {
        const platform::SqlValue* value = row.get("COLUMN_NAME");
        if (value != nullptr && value->as_text() != nullptr) names.push_back(*value->as_text());
    }
    return names;
}

// Never fails: the error goes to the diagnostics, and an empty map is answered.
MilestoneMap load_milestones(platform::Connection& connection) {
    auto map = read_milestones(connection);
    if (map) return std::move(map).value();
    write_diagnostic_line(
        fmt::format("milestone load failed; continuing without milestones: {}", error_full_text(map.error())));
    return {};
}

}  // namespace vantrel
