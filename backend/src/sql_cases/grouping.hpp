#pragma once
// Folding the export's rows (one per person per case) into cases.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sql_cases/case_row.hpp"
#include "sql_cases/case_summary.hpp"

namespace vantrel {

// The number spelled by the last two ASCII digits of the trimmed file id.
std::optional<int> file_id_suffix(std::string_view file_id);
// The trimmed file id without its two final digits, when a byte precedes them.
std::optional<std::string_view> file_id_base(std::string_view file_id);
// "fid:" + base, else "case:" + the case number's digits; none drops the row.
std::optional<std::string> group_key(const CaseRow& row);
// True when a sorts before b within one group.
bool file_id_order(const CaseRow& a, const CaseRow& b);

// The rows of one group, in result order; never empty.
CaseSummary build_case_summary(std::vector<CaseRow> rows);
// The whole fold: cases in ascending byte order of their group keys.
std::vector<CaseSummary> group_case_rows(std::vector<CaseRow> rows);

class CaseTable;
class CaseFold;
// The folded cases as records of their own, copied out of the table.
std::vector<CaseSummary> case_summaries(const CaseTable& table, const CaseFold& fold);

}  // namespace vantrel
