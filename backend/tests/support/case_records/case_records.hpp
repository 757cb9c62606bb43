#pragma once
// The record path, the tests' reference for the one-pass writer: the cases
// folded by the program's own fold, copied out into records of their own.
#include <optional>
#include <string>
#include <vector>

#include "case_records/case_summary.hpp"
#include "case_rows/case_row.hpp"
#include "sql_cases/case_fold.hpp"
#include "sql_cases/case_table.hpp"

namespace vantrel {

// "fid:" + base, else "case:" + the case number's digits; none drops the row.
std::optional<std::string> group_key(const CaseRow& row);

// The rows of one group, in result order; never empty.
CaseSummary build_case_summary(std::vector<CaseRow> rows);
// The whole fold: cases in ascending byte order of their group keys.
std::vector<CaseSummary> group_case_rows(std::vector<CaseRow> rows);

// The folded cases as records of their own, copied out of the table.
std::vector<CaseSummary> case_summaries(const CaseTable& table, const CaseFold& fold);

}  // namespace vantrel
