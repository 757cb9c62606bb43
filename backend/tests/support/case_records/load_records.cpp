/*
 * Runs the real case load into a fresh memory, passes any load error on unchanged, and copies the
 * folded cases out as records.
 */
#include "case_records/load_records.hpp"

#include "case_records/case_records.hpp"

namespace vantrel {

Result<std::vector<CaseSummary>> load_sql_cases(const LoadOptions& options) {
    CaseLoadMemory memory;
    if (auto loaded = load_case_table(memory, options); !loaded) return std::move(loaded).error();
    return case_summaries(memory.table, memory.fold);
}

}  // namespace vantrel
