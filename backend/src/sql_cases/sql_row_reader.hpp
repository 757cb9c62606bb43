#pragma once
// Reading the SQL Server client's result rows into case rows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/tds/sql_value.hpp"
#include "sql_cases/case_row.hpp"
#include "sql_cases/milestones.hpp"

namespace vantrel {

// The cell-text rule on one result row.
std::string cell_text(const platform::SqlRow& row, std::string_view name);
CaseRow case_row_from_sql_row(const platform::SqlRow& row);
CaseRow case_row_with_milestones(const platform::SqlRow& row, const MilestoneMap& milestones);
// One CaseRow per result row, in result order; the result rows are released.
std::vector<CaseRow> build_case_rows(std::vector<platform::SqlRow>&& rows, const MilestoneMap& milestones);

}  // namespace vantrel
