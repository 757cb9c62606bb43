#pragma once
// Where the export lives on the server, named once for every query and
// message: its database, schema and tables, and the listings of their columns.
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "sql_cases/quote.hpp"

namespace vantrel {

inline constexpr std::string_view EXPORT_DATABASE = "Halvex";
inline constexpr std::string_view EXPORT_SCHEMA = "raw";
inline constexpr std::string_view CASE_SUMMARY_TABLE_NAME = "maxient_allcasesummary";
inline constexpr std::string_view MILESTONES_TABLE_NAME = "maxient_milestones";

// The two column listings; @P1 is the schema, @P2 the table.
// The export's columns, in the server's own order: the projected query
// selects them as listed.
inline constexpr std::string_view EXPORT_COLUMNS_QUERY =
    "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2";
// The milestones table's columns, in ordinal order: where several columns
// match a candidate, the first listed wins.
inline constexpr std::string_view MILESTONES_COLUMNS_QUERY =
    "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2 "
    "ORDER BY ORDINAL_POSITION";

// "[Halvex].[raw].[name]": an export table as a query names it.
inline std::string export_table_name(std::string_view table) {
    return fmt::format("{}.{}.{}", quote_identifier(EXPORT_DATABASE), quote_identifier(EXPORT_SCHEMA),
                       quote_identifier(table));
}

// "raw.name": an export table as a diagnostic line names it.
inline std::string export_table_label(std::string_view table) { return fmt::format("{}.{}", EXPORT_SCHEMA, table); }

inline std::string milestones_table_name() { return export_table_name(MILESTONES_TABLE_NAME); }

}  // namespace vantrel
