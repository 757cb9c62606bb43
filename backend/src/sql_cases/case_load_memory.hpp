#pragma once
// What one case load fills: the text arena with its cells, the fold, the
// JSON writer's scratch and the answer's buffer. It lives for one load
// only; loads that overlap each have their own.
#include <string>
#include <vector>

#include "sql_cases/case_fold.hpp"
#include "sql_cases/case_table.hpp"
#include "sql_cases/json_text.hpp"

namespace vantrel {

struct CaseLoadMemory {
    CaseTable table;
    CaseFold fold;
    CaseListWriter writer;
    std::string json;              // the answer
    std::vector<CaseSpan> spans;  // each case's place in `json`
};

}  // namespace vantrel
