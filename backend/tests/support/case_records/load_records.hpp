#pragma once
// The whole case load, answered as records: what the load tests compare.
#include <vector>

#include "case_records/case_summary.hpp"
#include "core/error.hpp"
#include "sql_cases/load.hpp"

namespace vantrel {

Result<std::vector<CaseSummary>> load_sql_cases(const LoadOptions& options = {});

}  // namespace vantrel
