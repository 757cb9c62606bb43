#pragma once
// The load_cases answer written straight to JSON text: the same document as
// cases_to_json(...).dump(), without building a JSON tree of every row first
// (for a large export the tree is several times the size of the text).
#include <string>
#include <vector>

#include "sql_cases/case_summary.hpp"

namespace vantrel {

std::string cases_to_json_text(const std::vector<CaseSummary>& cases);

}  // namespace vantrel
